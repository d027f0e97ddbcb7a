/*
 * Turns a route's real reply into one of the bad replies a test asks for by Hostile::Kind.
 * entries() is the one table that pairs each kind with its name, and parse and name read it in
 * both directions. transform parses the real body once. It then either builds a fixed raw reply
 * (HTML, cut-off body, bad UTF-8, deep nesting, huge body, bare status codes) or rewrites the
 * parsed JSON with a recursive walker (walk, eachObject, manyRows, junkLists, junkRecords,
 * nullRecords) and sends the result with the real status. The real reply is taken by const
 * reference and a new one is returned; only Slow returns it as it came.
 */
#include "hostile.h"

#include "devserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Hostile {

const QList<Entry> &entries()
{
    // The list is a function-local static, built on the first call. Each name must appear once,
    // since parse and name both stop at the first match.
    static const QList<Entry> list = {
        {Kind::Html, QStringLiteral("html")},
        {Kind::Truncated, QStringLiteral("truncated")},
        {Kind::BadUtf8, QStringLiteral("utf8")},
        {Kind::NumbersAsText, QStringLiteral("numbers-as-text")},
        {Kind::TextAsNumbers, QStringLiteral("text-as-numbers")},
        {Kind::ObjectsForArrays, QStringLiteral("objects-for-arrays")},
        {Kind::Nulls, QStringLiteral("nulls")},
        {Kind::ManyRows, QStringLiteral("rows")},
        {Kind::DeepNesting, QStringLiteral("nested")},
        {Kind::Slow, QStringLiteral("slow")},
        {Kind::Huge, QStringLiteral("huge")},
        {Kind::Status204, QStringLiteral("204")},
        {Kind::Status301, QStringLiteral("301")},
        {Kind::Status404, QStringLiteral("404")},
        {Kind::Status418, QStringLiteral("418")},
        {Kind::Status500, QStringLiteral("500")},
        {Kind::Status503, QStringLiteral("503")},
        {Kind::Status401, QStringLiteral("401")},
        {Kind::MissingList, QStringLiteral("missing-list")},
        {Kind::EmptyObjects, QStringLiteral("empty-object")},
        {Kind::NoIds, QStringLiteral("no-ids")},
        {Kind::OutOfRange, QStringLiteral("out-of-range")},
        {Kind::Bidi, QStringLiteral("bidi")},
        {Kind::LongText, QStringLiteral("long-text")},
        {Kind::JunkList, QStringLiteral("junk-list")},
        {Kind::JunkRecords, QStringLiteral("junk-records")},
        {Kind::NullRecord, QStringLiteral("null-record")},
    };
    return list;
}

std::optional<Kind> parse(const QString &name)
{
    // The name must match exactly, case included. An unknown name gives nullopt.
    for (const Entry &e : entries())
        if (e.name == name)
            return e.kind;
    return std::nullopt;
}

QString name(Kind kind)
{
    for (const Entry &e : entries())
        if (e.kind == kind)
            return e.name;
    return QString();
}

namespace {

QJsonValue parseBody(const QByteArray &body)
{
    // Wrapping the body in brackets lets a top-level scalar come back as the array's one element.
    // An empty body gives "[]", and a body holding several comma-separated values gives more than
    // one element; both, like a body that is not JSON, yield Undefined.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]");
    if (!doc.isArray() || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}

// Applies `leaf` to every value that is neither an object nor an array, and
// `array` to every array after its elements were transformed.
template <class Leaf, class Array> QJsonValue walk(const QJsonValue &v, const Leaf &leaf, const Array &array)
{
    // Objects are rebuilt member by member. The array callback runs only after the array's
    // elements were walked, and every scalar, null included, goes to the leaf callback.
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = walk(it.value(), leaf, array);
        return o;
    }
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue &e : v.toArray())
            a.append(walk(e, leaf, array));
        return array(a);
    }
    return leaf(v);
}

QJsonValue same(const QJsonValue &v)
{
    return v;
}

QJsonValue sameArray(const QJsonArray &a)
{
    return a;
}

QJsonValue manyRows(const QJsonValue &v)
{
    // Every array at any depth is replaced by kManyRows copies of its first element. Objects are
    // searched for arrays, but the copied element is not, so arrays nested inside it keep their
    // length.
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = manyRows(it.value());
        return o;
    }
    if (!v.isArray())
        return v;
    const QJsonArray in = v.toArray();
    // An empty list gets product-like rows, so that every page has rows to draw.
    const QJsonValue first = in.isEmpty()
                                 ? QJsonValue(QJsonObject{{QStringLiteral("id"), 1},
                                                          {QStringLiteral("designation"), QStringLiteral("Ligne")},
                                                          {QStringLiteral("quantite"), 1},
                                                          {QStringLiteral("prix_public"), 100}})
                                 : in.first();
    QJsonArray out;
    // Each object copy gets the id i + 1, so the rows stay distinct from 1 to kManyRows. Elements
    // that are not objects are copied as they are.
    for (int i = 0; i < kManyRows; ++i) {
        QJsonValue row = first;
        if (row.isObject()) {
            QJsonObject o = row.toObject();
            o.insert(QStringLiteral("id"), i + 1);
            row = o;
        }
        out.append(row);
    }
    return out;
}

// ------------------------------------------------------------- wrong shapes

// Applies `object` to every object, innermost first.
template <class Object> QJsonValue eachObject(const QJsonValue &v, const Object &object)
{
    // Arrays are rebuilt and scalars are kept. An object's callback runs after its members were
    // transformed, so a parent sees its children already changed.
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue &e : v.toArray())
            a.append(eachObject(e, object));
        return a;
    }
    if (!v.isObject())
        return v;
    QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        it.value() = eachObject(it.value(), object);
    return object(o);
}

QJsonValue outOfRange(const QJsonValue &json)
{
    // One counter serves every object in the reply, so quantity fields alternate across records:
    // the first gets -5, the next 1e308, then -5 again. An object that has both keys uses two
    // turns.
    int n = 0;
    return eachObject(json, [&n](QJsonObject o) {
        for (const char *key : {"quantite", "qte"})
            if (o.contains(QLatin1String(key)))
                o.insert(QLatin1String(key), n++ % 2 == 0 ? QJsonValue(-5) : QJsonValue(1e308));
        if (o.contains(QLatin1String("remise")))
            o.insert(QStringLiteral("remise"), -50);
        if (o.contains(QLatin1String("last_page")))
            o.insert(QStringLiteral("last_page"), double(kHugeLastPage));
        return o;
    });
}

// A text that reverses what follows it, an isolate left open and marks.
QString bidi(const QString &text)
{
    return QStringLiteral("\u202E") + text + QStringLiteral("\u202C\u2067\u200F\u061C\u2066\u202A\u202B\u202D");
}

QString longText(const QString &text)
{
    // An empty text would never grow by doubling, so it starts as "X". A text of 3 characters
    // doubles to 6, 12 and so on until it reaches kLongTextLength, then it is cut to exactly that
    // length.
    QString out = text.isEmpty() ? QStringLiteral("X") : text;
    while (out.size() < kLongTextLength)
        out += out;
    return out.left(kLongTextLength);
}

// ------------------------------------------------------------- junk

// What a list holds in place of its records: nothing that is one.
QJsonArray junkList()
{
    // The list mixes empty and blank texts, marks, numbers, null, a boolean, an empty array, an
    // empty object, objects whose ids are 0, negative or a text, and objects whose id looks usable
    // but whose fields are empty or blank.
    return QJsonArray{QString(),
                      QStringLiteral("   "),
                      QStringLiteral("\u202E\u200F"),
                      0,
                      -1,
                      2.5,
                      QJsonValue(QJsonValue::Null),
                      true,
                      QJsonArray(),
                      QJsonObject(),
                      QJsonObject{{QStringLiteral("id"), 0}},
                      QJsonObject{{QStringLiteral("id"), -4}},
                      QJsonObject{{QStringLiteral("id"), QStringLiteral("abc")}},
                      QJsonObject{{QStringLiteral("id"), 7}},
                      QJsonObject{{QStringLiteral("id"), 8},
                                  {QStringLiteral("designation"), QStringLiteral(" ")},
                                  {QStringLiteral("nom"), QString()},
                                  {QStringLiteral("mode_paiements"), QString()}}};
}

QJsonValue junkLists(const QJsonValue &v)
{
    // Every array at any depth becomes the same junk list, nested lists included. Objects are
    // searched member by member, and other values are kept.
    if (v.isArray())
        return junkList();
    if (!v.isObject())
        return v;
    QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        it.value() = junkLists(it.value());
    return o;
}

bool isDateKey(const QString &key)
{
    // Both tests go by the key's text alone: a key is a date when it contains "date" or ends in
    // "_at", and an id when it is "id" or ends in "_id".
    return key.contains(QLatin1String("date")) || key.endsWith(QLatin1String("_at"));
}

bool isIdKey(const QString &key)
{
    return key == QLatin1String("id") || key.endsWith(QLatin1String("_id"));
}

// A record whose texts say nothing, whose amounts are below 0 or beyond any
// number and whose dates are lists.
QJsonObject blankContent(QJsonObject o, int n)
{
    // Id keys are skipped so the record keeps what identifies it. Strings in date keys become an
    // empty array on even n and an empty object on odd n; other strings become two spaces. Numbers
    // become -1 on even n, or on odd n the text "1e9999", which is beyond the double range.
    // Booleans and nulls stay as they are.
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString key = it.key();
        if (isIdKey(key))
            continue;
        if (it.value().isString())
            it.value() = isDateKey(key) ? (n % 2 == 0 ? QJsonValue(QJsonArray()) : QJsonValue(QJsonObject()))
                                        : QJsonValue(QStringLiteral("  "));
        else if (it.value().isDouble())
            it.value() = n % 2 == 0 ? QJsonValue(-1) : QJsonValue(QStringLiteral("1e9999"));
    }
    return o;
}

// One record made unreadable: its id on one record, what it shows on the next.
QJsonObject spoiled(QJsonObject o, int n)
{
    // On even n, a record with an id gets a bad id that changes every two records: n 0 gives 0, 2
    // gives -1, 4 gives 2.5, 6 gives "x", and 8 starts over at 0. On odd n, or when there is no
    // id, the content is blanked instead.
    if (n % 2 == 0 && o.contains(QLatin1String("id"))) {
        static const QJsonValue badIds[] = {0, -1, 2.5, QStringLiteral("x")};
        o.insert(QStringLiteral("id"), badIds[(n / 2) % 4]);
        return o;
    }
    return blankContent(o, n);
}

QJsonValue junkRecords(const QJsonValue &v, bool element, int &n)
{
    // element is true only for a direct member of an array, so only list entries are spoiled.
    // Their inner lists are spoiled first, so they use the lower values of n.
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue &e : v.toArray())
            a.append(junkRecords(e, true, n));
        // An empty list gets one such record: every list holds junk.
        if (a.isEmpty())
            a.append(spoiled(QJsonObject{{QStringLiteral("id"), 0},
                                         {QStringLiteral("designation"), QStringLiteral(" ")},
                                         {QStringLiteral("quantite"), -1}},
                             0));
        return a;
    }
    if (!v.isObject())
        return v;
    QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        it.value() = junkRecords(it.value(), false, n);
    if (o.contains(QLatin1String("last_page")))
        o.insert(QStringLiteral("last_page"), double(kHugeLastPage));
    // n advances once for each spoiled entry, and the count runs across the whole reply, not per
    // list.
    return element ? spoiled(o, n++) : o;
}

// A record reply (an object with an id, not a list's envelope): id 0, blank texts, no telephone.
QJsonValue junkRecordReply(const QJsonValue &json)
{
    int n = 0;
    // Lists are spoiled first. An envelope without an id, such as a paged list, is then returned
    // as it is. A record reply is also blanked with n 0, which turns its date texts into empty
    // arrays and its numbers into -1, and its id becomes 0.
    QJsonValue out = junkRecords(json, false, n);
    if (!out.isObject() || !out.toObject().contains(QLatin1String("id")))
        return out;
    QJsonObject o = blankContent(out.toObject(), 0);
    o.insert(QStringLiteral("id"), 0);
    if (o.contains(QLatin1String("telephone")))
        o.insert(QStringLiteral("telephone"), QJsonValue(QJsonValue::Null));
    return o;
}

// Every record of a list null, and a record reply (an object with an id) null.
QJsonValue nullRecords(const QJsonValue &v, bool top)
{
    // Objects that are list entries become null, and nested lists are searched. An empty list gets
    // one null so that every list still holds a null record.
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue &e : v.toArray())
            a.append(e.isObject() ? QJsonValue(QJsonValue::Null) : nullRecords(e, false));
        if (a.isEmpty())
            a.append(QJsonValue(QJsonValue::Null));
        return a;
    }
    if (!v.isObject())
        return v;
    QJsonObject o = v.toObject();
    // Only a top-level object with an id is nulled. Objects below it are searched with top false,
    // so a nested object with an id stays unless it is a list entry.
    if (top && o.contains(QLatin1String("id")))
        return QJsonValue(QJsonValue::Null);
    for (auto it = o.begin(); it != o.end(); ++it)
        it.value() = nullRecords(it.value(), false);
    return o;
}

DevReply html(int status)
{
    return DevReply::raw(status, "<!DOCTYPE html><html><body><h1>Service indisponible</h1></body></html>",
                         "text/html; charset=utf-8");
}

// What is left of a reply that lost its list or record: a paged list keeps its
// page numbers (so that only the missing `data` fails it), anything else is `{}`.
DevReply withoutItsList(const QJsonValue &json)
{
    // Only current_page and last_page are kept. A record reply, or a body that is not an object,
    // becomes {}. The status is always 200, whatever the real one was.
    QJsonObject left;
    const QJsonObject o = json.toObject();
    for (const QLatin1String key : {QLatin1String("current_page"), QLatin1String("last_page")})
        if (o.contains(key))
            left.insert(key, o.value(key));
    return DevReply::json(left, 200);
}

} // namespace

DevReply transform(Kind kind, const DevReply &real, const QString &requestPath)
{
    const QJsonValue json = parseBody(real.body);
    const auto jsonReply = [&real](const QJsonValue &v) { return DevReply::json(v, real.status); };
    switch (kind) {
    case Kind::Html:
        return html(200);
    case Kind::Truncated:
        // Half the body is kept, at least one byte: a 10-byte body keeps 5. An empty body stays
        // empty.
        return DevReply::raw(200, real.body.left(qMax<qsizetype>(1, real.body.size() / 2)), "application/json");
    case Kind::BadUtf8: {
        QByteArray body = real.body;
        // The bad bytes go right after the first quote, so they land inside a JSON string. A body
        // with no quote is first replaced by an object with an empty message.
        if (body.indexOf('"') < 0)
            body = "{\"message\":\"\"}";
        body.insert(body.indexOf('"') + 1, "\xC3\x28\xFF");
        return DevReply::raw(200, body, "application/json");
    }
    case Kind::NumbersAsText:
        return jsonReply(walk(
            json, [](const QJsonValue &v) { return v.isDouble() ? QJsonValue(QStringLiteral("beaucoup")) : v; },
            sameArray));
    case Kind::TextAsNumbers:
        return jsonReply(walk(
            json, [](const QJsonValue &v) { return v.isString() ? QJsonValue(1e308) : v; }, sameArray));
    case Kind::ObjectsForArrays:
        // Arrays become objects keyed "0", "1" and so on, in element order. Inner arrays are
        // converted first.
        return jsonReply(walk(json, same, [](const QJsonArray &a) {
            QJsonObject o;
            for (int i = 0; i < a.size(); ++i)
                o.insert(QString::number(i), a.at(i));
            return QJsonValue(o);
        }));
    case Kind::Nulls: {
        // A reply whose top level is not an object, such as a list, becomes a bare null. Otherwise
        // every scalar and array becomes null, while nested objects keep their keys.
        if (!json.isObject())
            return DevReply::raw(200, "null", "application/json");
        return jsonReply(walk(
            json, [](const QJsonValue &) { return QJsonValue(QJsonValue::Null); },
            [](const QJsonArray &) { return QJsonValue(QJsonValue::Null); }));
    }
    case Kind::ManyRows:
        return jsonReply(manyRows(json));
    case Kind::DeepNesting: {
        // kNestingDepth opening brackets, then as many closing ones, placed as the message value,
        // so the body stays balanced JSON.
        QByteArray body = "{\"message\":";
        body += QByteArray(kNestingDepth, '[');
        body += QByteArray(kNestingDepth, ']');
        body += "}";
        return DevReply::raw(200, body, "application/json");
    }
    case Kind::Slow:
        // The body is unchanged here; this function does not delay the reply.
        return real;
    case Kind::Huge: {
        QByteArray body = "{\"message\":\"";
        body += QByteArray(kHugeBytes, 'x');
        body += "\"}";
        return DevReply::raw(200, body, "application/json");
    }
    case Kind::Status204:
        return DevReply::raw(204, QByteArray(), "application/json");
    case Kind::Status301: {
        DevReply r = html(301);
        // Back to itself: a client that follows redirects meets the loop.
        r.headers.append({"Location", "/api/" + requestPath.toUtf8()});
        return r;
    }
    case Kind::Status404:
        return html(404);
    case Kind::Status418:
        return DevReply::raw(418, "{\"message\":\"I'm a teapot\"}", "application/json");
    case Kind::Status500:
        return html(500);
    case Kind::Status503:
        return html(503);
    case Kind::Status401:
        // The 401 comes even when the request carried a valid token.
        return DevReply::message(QStringLiteral("Unauthenticated."), 401);
    case Kind::MissingList:
        return withoutItsList(json);
    case Kind::EmptyObjects:
        return jsonReply(eachObject(json, [](const QJsonObject &) { return QJsonObject(); }));
    case Kind::NoIds:
        return jsonReply(eachObject(json, [](QJsonObject o) {
            o.remove(QStringLiteral("id"));
            return o;
        }));
    case Kind::OutOfRange:
        return jsonReply(outOfRange(json));
    case Kind::Bidi:
        return jsonReply(walk(
            json, [](const QJsonValue &v) { return v.isString() ? QJsonValue(bidi(v.toString())) : v; }, sameArray));
    case Kind::LongText:
        return jsonReply(walk(
            json, [](const QJsonValue &v) { return v.isString() ? QJsonValue(longText(v.toString())) : v; },
            sameArray));
    case Kind::JunkList:
        return jsonReply(junkLists(json));
    case Kind::JunkRecords:
        return jsonReply(junkRecordReply(json));
    case Kind::NullRecord: {
        const QJsonValue out = nullRecords(json, true);
        // A nulled record reply is sent as a bare null, and it keeps the real status.
        if (out.isNull())
            return DevReply::raw(real.status, "null", "application/json");
        return jsonReply(out);
    }
    }
    // Reached only for a kind value that no case of the switch covers.
    return real;
}

} // namespace Hostile
