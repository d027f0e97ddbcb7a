#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct DevReply;

// A misbehaving server: every route answers with one kind of bad reply, so that
// the client can be tried against what a broken proxy or back end sends.
namespace Hostile {

enum class Kind {
    Html,             // an HTML page with status 200
    Truncated,        // the route's JSON cut in the middle
    BadUtf8,          // the route's JSON with a malformed UTF-8 sequence in a text
    NumbersAsText,    // every number becomes a text of letters
    TextAsNumbers,    // every text becomes a huge number
    ObjectsForArrays, // every array becomes an object
    Nulls,            // every value becomes null
    ManyRows,         // every top-level list holds 20,000 rows
    DeepNesting,      // a document nested deeper than a JSON reader allows
    Slow,             // the route's reply, trickling in a few bytes at a time
    Huge,             // a body of 40 MB
    Status204,
    Status301,
    Status404,
    Status418,
    Status500,
    Status503,
    Status401,   // the routes that need a token answer 401 {"message":"Unauthenticated."}: a session ended
    MissingList, // a 200 reply without its list or record: only the paging keys are left
    // Well-formed replies of the wrong shape and values out of their sense.
    EmptyObjects, // every object without any of its keys ({} for an object reply)
    NoIds,        // every record without its id
    OutOfRange,   // negative and 1e308 quantities, a negative discount, a last page of 1,000,000,000
    Bidi,         // every text wrapped in direction overrides, isolates and marks
    LongText,     // every text 300 characters long
    // Lists and records that hold nothing a page can show.
    JunkList,    // every list holds non-records only: blank texts, numbers, nulls, records without an id or a name
    JunkRecords, // well-formed envelopes of unreadable records (ids 0, -1, 2.5 or "x"; blank names, amounts of -1
                 // or "1e9999", dates [] or {}), a record reply with id 0 and a blank name, a last page of
                 // 1,000,000,000
    NullRecord,  // every record of a list null, a record reply (an object with an id) `null`
};

struct Entry
{
    Kind kind;
    QString name; // the --hostile argument
};

const QList<Entry> &entries();
std::optional<Kind> parse(const QString &name);
QString name(Kind kind);

inline constexpr int kManyRows = 20000;
inline constexpr int kNestingDepth = 5000;
inline constexpr qint64 kHugeBytes = 40LL * 1024 * 1024;
// The trickle: this many bytes every interval.
inline constexpr int kSlowChunkBytes = 8;
inline constexpr int kSlowIntervalMs = 200;
inline constexpr int kLongTextLength = 300;
inline constexpr qint64 kHugeLastPage = 1000000000;

// The bad reply in place of the route's own. Slow keeps the route's reply (the
// server sends it slowly); Status301 needs the request path for its Location.
DevReply transform(Kind kind, const DevReply &real, const QString &requestPath);

} // namespace Hostile
