#pragma once

// The bodies of the fuzz targets, shared by the libFuzzer entry points and the
// regression test that replays the inputs which once failed. Each aborts on a
// broken property; a crash or a sanitizer report is a failure too.

#include <cstddef>
#include <cstdint>

namespace FuzzTargets {

// A reply body through the JSON reader, the envelopes and every record reader.
void replies(const std::uint8_t *data, std::size_t size);
// A text through the lenient number, count and date readers and the amount texts.
void numbers(const std::uint8_t *data, std::size_t size);
// Texts through the query and JSON writers, read back by a standard reader.
void writers(const std::uint8_t *data, std::size_t size);
// Server texts on a receipt: no control byte of theirs reaches the printer.
void receipt(const std::uint8_t *data, std::size_t size);

} // namespace FuzzTargets
