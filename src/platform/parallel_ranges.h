#pragma once

#include <QtGlobal>
#include <functional>

// Work on a long list split into contiguous ranges, each in a thread of its own.
namespace ParallelRanges {

// How many ranges `items` are worth: none smaller than `minimum` items (one range
// below twice that), no more than the threads the process may run at once.
qint64 count(qint64 items, qint64 minimum);

// The first item of range k of n; range n's first is one past the last item.
qint64 first(qint64 items, qint64 n, qint64 k);

// work(k) for every range k of n: range 0 in the calling thread, each other one in
// a thread of its own (or here, after range 0, when no thread can be started).
// Returns once all are done; then throws, as it was, what the first range in order
// that failed threw.
void run(qint64 n, const std::function<void(qint64 k)> &work);

} // namespace ParallelRanges
