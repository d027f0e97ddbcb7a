#include "targets.h"

#include "core/format.h"
#include "core/http.h"
#include "core/json_writer.h"
#include "core/query.h"
#include "models/readable.h"
#include "models/sales.h"
#include "platform/escpos.h"
#include "platform/xlsx/xlsx_workbook.h"
#include "services/sale_receipt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

namespace {

// The failed check's line goes to the log, for the input's replay.
void requireAt(bool condition, int line)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: targets.cpp:%d\n", line);
        std::abort();
    }
}
#define require(condition) requireAt((condition), __LINE__)

// Qt 6.4's QJsonObject::value() misses some parsed keys of 17 or more non-ASCII
// characters that keys() still lists, so the check walks the members itself.
QJsonValue member(const QJsonObject &object, const QString &key)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == key)
            return it.value();
    }
    return QJsonValue(QJsonValue::Undefined);
}

QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Splits the input at its first zero bytes into up to `n` parts.
QList<QByteArray> parts(const QByteArray &input, int n)
{
    QList<QByteArray> out = input.split('\0');
    while (out.size() > n) {
        out[n - 1] += '\0' + out.takeLast();
    }
    while (out.size() < n)
        out.append(QByteArray());
    return out;
}

void checkNumberReaders(const QJsonValue &v)
{
    const double amount = Format::readAmount(v);
    require(std::isfinite(amount) && std::fabs(amount) <= Format::kMaxMagnitude);
    const qint64 count = Format::readCount(v);
    require(count >= -qint64(Format::kMaxMagnitude) && count <= qint64(Format::kMaxMagnitude));
    if (const std::optional<qint64> strict = Format::readCountStrict(v))
        require(*strict == count);
    const QString money = Format::money(amount);
    require(!money.isEmpty() && money.size() < 32);
    require(Format::fixed2(amount).size() < 32);
    (void)Format::money(v);
    (void)Format::text(v);
}

void walk(const QJsonValue &v, int depth)
{
    checkNumberReaders(v);
    if (v.isString())
        (void)Format::isoToDisplayDate(v.toString());
    if (depth > 64)
        return;
    if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            walk(e, depth + 1);
        // Modes of which none has a name are refused.
        try {
            (void)PaymentMode::labels(v.toArray());
        } catch (const ApiError &) {
        }
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (const Readable::Rule rule :
             {&Readable::product, &Readable::shelf, &Readable::saleCartLine, &Readable::purchaseCartLine,
              &Readable::sale, &Readable::order, &Readable::client, &Readable::supplier, &Readable::account,
              &Readable::user, &Readable::journalLine, &Readable::invoiceLine, &Readable::productReturn,
              &Readable::bestSeller, &Readable::dashboardBestSeller, &Readable::searchedProduct, &Readable::expense,
              &Readable::loss, &Readable::pharmacy})
            (void)rule(o);
        (void)Product::id(o);
        (void)Product::designation(o);
        (void)Product::prixPublic(o);
        (void)Product::prixCession(o);
        (void)Product::quantite(o);
        (void)Product::datePeremption(o);
        (void)Product::rayonId(o);
        (void)Product::optionText(o);
        (void)Shelf::ofProduct(o);
        for (auto it = o.begin(); it != o.end(); ++it)
            walk(it.value(), depth + 1);
    }
}

// The sheet part of a workbook our writer made: its local entries walked in order
// and the one named inflated.
QByteArray sheetXml(const QByteArray &zip)
{
    const auto at16 = [&zip](qsizetype i) { return quint32(quint8(zip[i])) | quint32(quint8(zip[i + 1])) << 8; };
    const auto at32 = [&](qsizetype i) { return at16(i) | at16(i + 2) << 16; };
    qsizetype i = 0;
    while (i + 30 <= zip.size() && at32(i) == 0x04034b50) {
        const qsizetype packed = at32(i + 18), plain = at32(i + 22), name = at16(i + 26), extra = at16(i + 28);
        const qsizetype data = i + 30 + name + extra;
        require(data + packed <= zip.size());
        if (zip.mid(i + 30, name) == "xl/worksheets/sheet1.xml") {
            // Kept from run to run: a fresh buffer this large costs its pages each time.
            static QByteArray buffer;
            buffer.resize(plain);
            QByteArray &out = buffer;
            z_stream z{};
            require(inflateInit2(&z, -MAX_WBITS) == Z_OK);
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + data));
            z.avail_in = uInt(packed);
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(plain);
            const int rc = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            require(rc == Z_STREAM_END && z.total_out == uLong(plain));
            require(crc32(0, reinterpret_cast<const Bytef *>(out.constData()), uInt(plain)) == at32(i + 14));
            return out;
        }
        i = data + packed;
    }
    require(false);
    return {};
}

// A cell's text as a spreadsheet shows it: the format's _xHHHH_ escapes decoded.
QString shownText(const QString &t)
{
    if (!t.contains(u'_'))
        return t;
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const auto hex = [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        };
        if (t[i] == u'_' && i + 6 < t.size() && t[i + 1] == u'x' && t[i + 6] == u'_' && hex(t[i + 2]) &&
            hex(t[i + 3]) && hex(t[i + 4]) && hex(t[i + 5])) {
            const uint code = t.mid(i + 2, 4).toUInt(nullptr, 16);
            {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += t[i];
    }
    return out;
}

// The texts of the sheet's cells, in order, and its numbers.
void readSheet(const QByteArray &xmlText, QStringList &texts, QStringList &numbers)
{
    QXmlStreamReader xml(xmlText);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (xml.name() == u"t")
                texts << shownText(xml.readElementText());
            else if (xml.name() == u"v")
                numbers << xml.readElementText();
        }
    }
    require(!xml.hasError());
}

// The input grown into a sheet of some 150 KB, so that its rows reach the compressor
// in three 64 KiB pieces, ending at places the input moves: row r holds the key and
// the value repeated to one to three kilobytes and its number; row 1 also holds the
// value repeated past a cell's 32,767 UTF-16 units, cut on a whole character. Rows of
// a few kilobytes, not many small ones, keep the run short. The rows after the first
// are written in two ranges at once, each past a piece, their streams joined after
// the first row's.
void largeSheet(const QString &key, const QString &value)
{
    constexpr qsizetype kCellLimit = 32767;
    constexpr qsizetype kTarget = (1 << 17) + (1 << 14);
    QString unit = key + value;
    if (unit.isEmpty())
        unit = QStringLiteral("_x0041_ é💊");
    const qsizetype unitBytes = unit.toUtf8().size();
    // Just past the limit: allocations past 128 KiB are mapped afresh on each run.
    const QString repeated = value.isEmpty() ? QString() : value.repeated(kCellLimit / value.size() + 1);
    QStringList firsts; // row r's first cell
    QStringList expected;
    qsizetype written = 0;
    qint64 rows = 0;
    for (; written < kTarget; ++rows) {
        const QString text = unit.repeated(std::max<qsizetype>(1, (1024 + 53 * (rows % 41)) / unitBytes));
        firsts << text;
        expected << text;
        written += text.size() + 40;
        if (rows == 1 && !repeated.isEmpty()) {
            expected << QString();
            written += kCellLimit;
        }
    }
    XlsxSheetWriter sheet(QStringLiteral("Produits"));
    const auto row = [&](qint64 r, auto &cells) {
        cells.text(firsts[r]);
        cells.integer(r);
        if (r == 1 && !repeated.isEmpty())
            cells.text(repeated);
    };
    row(0, sheet);
    sheet.endRow();
    sheet.rows(
        rows - 1, [&](qint64 i, XlsxRowWriter &cells) { row(i + 1, cells); }, 2);
    QStringList texts, numbers;
    readSheet(sheetXml(sheet.finish()), texts, numbers);
    require(texts.size() == expected.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (!expected[i].isNull()) {
            require(texts[i] == expected[i]);
            continue;
        }
        // The long cell: the most of it a cell holds, no pair split.
        const QString &cut = texts[i];
        require(repeated.startsWith(cut));
        require(cut.size() == kCellLimit ||
                (cut.size() == kCellLimit - 1 && repeated.at(kCellLimit - 1).isHighSurrogate()));
    }
    require(numbers.size() == rows);
    for (qint64 r = 0; r < rows; ++r)
        require(numbers[r] == QString::number(r));
}

} // namespace

namespace FuzzTargets {

void replies(const std::uint8_t *data, std::size_t size)
{
    static const QByteArray types[] = {"application/json", "application/json; charset=utf-8", "text/html",
                                       "text/plain; charset=iso-8859-1", ""};
    ApiReply reply;
    reply.status = 200;
    reply.body = bytes(data, size);
    reply.contentType = types[size % 5];
    QJsonValue value;
    try {
        value = Http::decodeJson(reply);
    } catch (const ApiError &) {
        return;
    }
    walk(value, 0);
    (void)Http::messageOr(value, QStringLiteral("x"));
    try {
        (void)Http::successMessage(value, QStringLiteral("x"));
    } catch (const ApiError &) {
    }
    for (bool bare : {false, true}) {
        try {
            const ProductSearchReply r = ProductSearchReply::read(value, bare);
            for (const QJsonObject &p : r.produits)
                walk(p, 0);
            if (r.modes) {
                // A mode without a name is left out; the others keep their place in the server's list.
                const QList<PaymentModeEntry> numbered = PaymentMode::numbered(*r.modes);
                require(numbered.size() <= r.modes->size());
                for (int i = 0; i < numbered.size(); ++i) {
                    require(numbered[i].id >= 1 && numbered[i].id <= r.modes->size());
                    require(i == 0 || numbered[i].id > numbered[i - 1].id);
                    require(r.modes->at(numbered[i].id - 1) == numbered[i].label);
                    require(!numbered[i].label.trimmed().isEmpty());
                }
            }
        } catch (const ApiError &) {
        }
    }
}

void numbers(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = bytes(data, size);
    const QString text = QString::fromUtf8(input);
    checkNumberReaders(QJsonValue(text));
    const double typed = Format::readAmountText(text);
    require(std::isfinite(typed) && std::fabs(typed) <= Format::kMaxMagnitude);
    // The field rules: one outcome each, a refusal says why, a value stays in its bounds.
    const Format::Typed francs = Format::readTypedFrancs(text);
    const Format::Typed units = Format::readTypedQuantity(text);
    for (const Format::Typed &t : {francs, units}) {
        require(int(t.isEmpty()) + int(t.hasValue()) + int(t.isRefused()) == 1);
        require(t.isRefused() != t.refusal.isEmpty());
        require(t.hasValue() || t.value == 0);
    }
    require(!francs.hasValue() || (francs.value >= 0 && francs.value <= Format::kMaxTypedFrancs));
    require(!units.hasValue() || (units.value >= 1 && units.value <= Format::kMaxTypedQuantity));
    (void)Format::isoToDisplayDate(text);
    (void)Format::isoToDisplayDate(text, QStringLiteral("dd/MM/yyyy HH:mm"));
    (void)SaleType::statuts(text);
    if (size >= sizeof(double)) {
        double d = 0;
        std::memcpy(&d, data, sizeof d);
        checkNumberReaders(QJsonValue(d));
        (void)Format::truncatedInteger(d);
        (void)Format::roundHalfAway(d);
        (void)SaleReceipt::formatAmount(d);
        (void)Format::fixed2(d);
        const QByteArray n = JsonWriter::number(d);
        const QJsonDocument doc = QJsonDocument::fromJson("[" + n + "]");
        require(doc.isArray() && doc.array().size() == 1 && doc.array().at(0).isDouble());
    }
}

void writers(const std::uint8_t *data, std::size_t size)
{
    const QList<QByteArray> p = parts(bytes(data, size), 3);
    // What the writers receive is a QString: compare with the text as UTF-8 makes it.
    const QString key = QString::fromUtf8(p[0]);
    const QString value = QString::fromUtf8(p[1]);
    const QString keyText = QString::fromUtf8(key.toUtf8());
    const QString valueText = QString::fromUtf8(value.toUtf8());

    // The query: only unreserved bytes, "+" and %XX; a standard reader gets the text back.
    const QString query = QueryBuilder().add(key, value).add(QStringLiteral("page"), qint64(size)).toString();
    for (QChar c : query)
        require(c.isLetterOrNumber() || QStringLiteral("-._~+%=&").contains(c));
    const QList<QByteArray> pairs = query.toLatin1().split('&');
    require(pairs.size() == 2);
    const auto decode = [](QByteArray raw) {
        raw.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
    };
    const qsizetype eq = pairs[0].indexOf('=');
    require(eq >= 0);
    require(decode(pairs[0].left(eq)) == keyText);
    require(decode(pairs[0].mid(eq + 1)) == valueText);
    const QByteArray segment = encodePathSegment(value);
    require(!segment.contains('/') && !segment.contains('?') && !segment.contains('#'));
    require(QString::fromUtf8(QByteArray::fromPercentEncoding(segment)) == valueText);

    // The JSON body: valid JSON, keys in the order given, values unchanged.
    double d = 0;
    if (p[2].size() >= qsizetype(sizeof d))
        std::memcpy(&d, p[2].constData(), sizeof d);
    const JsonWriter body = JsonWriter()
                                .add(key, value)
                                .add(QStringLiteral("n"), qint64(p[2].size()))
                                .add(QStringLiteral("d"), d)
                                .add(QStringLiteral("o"), JsonWriter().add(value, key));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body.toJson(), &error);
    require(error.error == QJsonParseError::NoError && doc.isObject());
    const QJsonObject o = doc.object();
    require(member(o, keyText).toString() == valueText || keyText == QStringLiteral("n") ||
            keyText == QStringLiteral("d") || keyText == QStringLiteral("o"));
    if (keyText != QStringLiteral("o"))
        require(member(o.value(QStringLiteral("o")).toObject(), valueText).toString() == keyText);
    // Decimals: positional with a point, never an exponent, and the same double read back.
    const QByteArray written = JsonWriter::number(d);
    require(written.contains('.') && !written.contains('e') && !written.contains('E'));
    if (std::isfinite(d))
        require(member(o, QStringLiteral("d")).toDouble() == d || keyText == QStringLiteral("d"));
    const FormBody form = FormBody().add(key, value);
    require(!form.toBytes().contains('&'));

    // The workbook: well-formed XML whatever the texts, each shown as written (cut
    // at a cell's 32,767 characters), the number read back.
    XlsxSheetWriter sheet(QStringLiteral("Produits"));
    sheet.text(key);
    sheet.decimal(d);
    sheet.endRow();
    sheet.text(value);
    sheet.endRow();
    QStringList texts, numbers;
    readSheet(sheetXml(sheet.finish()), texts, numbers);
    QStringList expected;
    for (const QString &t : {keyText, valueText})
        if (!t.isEmpty())
            expected << t.left(32767);
    require(texts == expected);
    require(numbers.size() == 1);
    bool read = false;
    const double back = numbers[0].toDouble(&read);
    require(read && (back == d || !std::isfinite(d)) && (std::isfinite(d) || back == 0.0));

    // One input in 128, chosen by its bytes alone: such a sheet costs fifty times
    // the rest of the run, most of it in the instrumented escaping of its bytes.
    if (crc32(0, data, uInt(size)) % 128 == 0)
        largeSheet(key, value);
}

void receipt(const std::uint8_t *data, std::size_t size)
{
    const QList<QByteArray> p = parts(bytes(data, size), 3);
    SaleReceipt r;
    r.date = QString::fromUtf8(p[0]);
    double price = 0;
    if (p[2].size() >= qsizetype(sizeof price))
        std::memcpy(&price, p[2].constData(), sizeof price);
    r.lines = {SaleReceiptLine{QString::fromUtf8(p[1]), price, qint64(p[2].size())},
               SaleReceiptLine{QString::fromLatin1(p[1]), 12500, 2}};
    r.remise = price;
    r.net = -price;
    const QByteArray out = r.toBytes();
    require(!out.isEmpty());

    // Server text never carries a control byte to the printer: only line feeds remain.
    for (const QByteArray &t : {p[0], p[1]}) {
        for (const QString &s : {QString::fromUtf8(t), QString::fromLatin1(t)}) {
            const QByteArray encoded = EscPos::encodeText(s);
            for (char c : encoded) {
                const auto u = static_cast<unsigned char>(c);
                require(u >= 0x20 || c == '\n');
            }
        }
    }
}

} // namespace FuzzTargets
