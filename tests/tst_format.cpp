// Amount texts and lenient readers shared by every page.
#include "core/format.h"
#include "models/readable.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QTest>
#include <cmath>

// Qt Test cases that pin down how the Format and Readable helpers turn loosely typed JSON values
// into amounts, counts, quantities, display texts, dates and kept rows. Most checks are data
// driven: each *_data slot declares columns and named rows, and QtTest runs the matching slot once
// per row, where QFETCH pulls that row's values before a QCOMPARE or QVERIFY. The slots share no
// state, because every row builds its own inputs, so rows can be added or reordered without
// affecting others. Expected amount texts group thousands with U+202F, which each data slot builds
// once as g.
class TestFormat : public QObject
{
    Q_OBJECT
private slots:
    void money_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        // Amounts group digits in threes with U+202F (narrow no-break space), so expected texts
        // are joined from it; a plain space would not compare equal.
        const QString g(QChar(0x202F));
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QStringLiteral("0");
        // A partly numeric text is rejected whole: 12abc gives 0, not 12.
        QTest::newRow("not a number") << QJsonValue(QStringLiteral("12abc")) << QStringLiteral("0");
        QTest::newRow("millions") << QJsonValue(1234567) << (QStringLiteral("1") + g + "234" + g + "567");
        // Rounding to whole units happens before grouping: 999.5 rounds away from zero to 1000,
        // which then gains a separator.
        QTest::newRow("half rounds away") << QJsonValue(999.5) << (QStringLiteral("1") + g + "000");
        // Numeric text is read like a number; 2500.49 is below half and rounds down to 2500.
        QTest::newRow("text below half") << QJsonValue(QStringLiteral("2500.49")) << (QStringLiteral("2") + g + "500");
        QTest::newRow("negative") << QJsonValue(-1500) << (QStringLiteral("-1") + g + "500");
        // -2.5 gives -3, so ties round away from zero rather than to even, which would give -2.
        QTest::newRow("negative half") << QJsonValue(-2.5) << QStringLiteral("-3");
        // Three digits or fewer get no separator.
        QTest::newRow("small") << QJsonValue(950) << QStringLiteral("950");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QStringLiteral("0");
        // Beyond what an amount can be, the value is unreadable (no 300-digit text, no wrapped integer).
        QTest::newRow("1e308") << QJsonValue(1e308) << QStringLiteral("0");
        QTest::newRow("-1e308 as text") << QJsonValue(QStringLiteral("-1e308")) << QStringLiteral("0");
        QTest::newRow("infinite text") << QJsonValue(QStringLiteral("inf")) << QStringLiteral("0");
        QTest::newRow("nan text") << QJsonValue(QStringLiteral("nan")) << QStringLiteral("0");
        // 1e15 is still accepted and prints as 1 followed by five groups of 000, while
        // 1.0000001e15, just past it, reads as 0.
        QTest::newRow("just beyond the limit") << QJsonValue(1.0000001e15) << QStringLiteral("0");
        QTest::newRow("at the limit") << QJsonValue(1e15)
                                      << (QStringLiteral("1") + g + "000" + g + "000" + g + "000" + g + "000" + g +
                                          "000");
    }
    void money()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        // This calls the QJsonValue overload, which applies the amount limit; moneyOfSums calls
        // the double overload, which still prints 2e15 and -3e16 in full.
        QCOMPARE(Format::money(value), expected);
    }

    // A total the client adds up is shown whole, however large: never as 0.
    void moneyOfSums_data()
    {
        QTest::addColumn<double>("sum");
        QTest::addColumn<QString>("expected");
        const QString g(QChar(0x202F));
        // 3 × 999999999999 = 2999999999997, exactly representable as a double, so the expected
        // text involves no rounding.
        QTest::newRow("three of the largest amounts")
            << 3 * 999999999999.0 << (QStringLiteral("2") + g + "999" + g + "999" + g + "999" + g + "997");
        // 2e15 is twice the value at which a single server amount becomes unreadable, yet a sum
        // this large is printed in full.
        QTest::newRow("beyond one server number")
            << 2e15 << (QStringLiteral("2") + g + "000" + g + "000" + g + "000" + g + "000" + g + "000");
        QTest::newRow("negative, beyond")
            << -3e16 << (QStringLiteral("-30") + g + "000" + g + "000" + g + "000" + g + "000" + g + "000");
        // A NaN sum prints 0.
        QTest::newRow("not a number") << std::nan("") << QStringLiteral("0");
    }
    void moneyOfSums()
    {
        QFETCH(double, sum);
        QFETCH(QString, expected);
        QCOMPARE(Format::money(sum), expected);
    }

    void counts_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QJsonValue(3) << qint64(3);
        // Counts read text as a number, so 2.0 counts 2; fractions are truncated toward zero, as
        // -2.7 giving -2 in the next row shows.
        QTest::newRow("text with a decimal point counts whole") << QJsonValue(QStringLiteral("2.0")) << qint64(2);
        QTest::newRow("truncated toward zero") << QJsonValue(-2.7) << qint64(-2);
        QTest::newRow("unreadable") << QJsonValue(QStringLiteral("deux")) << qint64(0);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(0);
        // 1e19 exceeds the qint64 maximum of about 9.22e18, so it reads as 0 instead of an
        // overflowed integer.
        QTest::newRow("beyond range") << QJsonValue(1e19) << qint64(0);
        QTest::newRow("infinite text") << QJsonValue(QStringLiteral("-inf")) << qint64(0);
    }
    void counts()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, expected);
        QCOMPARE(Format::readCount(value), expected);
    }

    // Where an unreadable count must not pass for 0; null and missing count 0.
    void strictCounts_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("expected"); // -1: unreadable
        QTest::newRow("integer") << QJsonValue(4) << qint64(4);
        QTest::newRow("decimal text") << QJsonValue(QStringLiteral("2.0")) << qint64(2);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(0);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(0);
        QTest::newRow("letters") << QJsonValue(QStringLiteral("abc")) << qint64(-1);
        QTest::newRow("empty text") << QJsonValue(QString()) << qint64(-1);
        // Booleans and objects are not taken as numbers here; both read as unreadable rather than
        // 1 or 0.
        QTest::newRow("boolean") << QJsonValue(true) << qint64(-1);
        QTest::newRow("object") << QJsonValue(QJsonObject()) << qint64(-1);
        QTest::newRow("beyond range") << QJsonValue(1e308) << qint64(-1);
    }
    void strictCounts()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, expected);
        // value_or(-1) maps std::nullopt to -1 so one qint64 column holds both outcomes; no
        // readable row in the table expects -1 itself.
        QCOMPARE(Format::readCountStrict(value).value_or(-1), expected);
    }

    void integerConversionsCheckTheirRange()
    {
        // Truncation goes toward zero and yields a value only when the double is finite and fits a
        // qint64.
        QCOMPARE(Format::truncatedInteger(-2.7), std::optional<qint64>(-2));
        // 1e300 cannot fit a qint64, so no value is returned.
        QCOMPARE(Format::truncatedInteger(1e300), std::nullopt);
        QCOMPARE(Format::truncatedInteger(std::nan("")), std::nullopt);
        // -9.3e18 is below the qint64 minimum of about -9.22e18, so rounding gives 0.
        QCOMPARE(Format::roundHalfAway(-9.3e18), qint64(0));
        // fixed2 falls back to 0.00 for an out-of-range value, while text still prints it in
        // exponent form.
        QCOMPARE(Format::fixed2(1e308), QStringLiteral("0.00"));
        QCOMPARE(Format::text(QJsonValue(1e308)), QStringLiteral("1e+308"));
    }

    void amountsAndFixed()
    {
        // readAmount trims surrounding spaces before parsing, and a boolean reads as 0.0.
        QCOMPARE(Format::readAmount(QJsonValue(QStringLiteral(" 1500.5 "))), 1500.5);
        QCOMPARE(Format::readAmount(QJsonValue(true)), 0.0);
        // fixed2 prints two decimals with no digit grouping, unlike money.
        QCOMPARE(Format::fixed2(1500), QStringLiteral("1500.00"));
        QCOMPARE(Format::fixed2(12000), QStringLiteral("12000.00"));
        // text prints a whole number without a decimal part and keeps a fraction as 12.5.
        QCOMPARE(Format::text(QJsonValue(12500)), QStringLiteral("12500"));
        QCOMPARE(Format::text(QJsonValue(12.5)), QStringLiteral("12.5"));
        // groupDigits takes the separator as a parameter; a plain space is used here.
        QCOMPARE(Format::groupDigits(1250000, QLatin1Char(' ')), QStringLiteral("1 250 000"));
    }

    // Quantities and discounts out of their sense read as unreadable.
    void quantities_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("nonNegative");
        // readQuantity keeps only whole non-negative counts, quantityText shows the value as
        // written, and readNonNegative also keeps fractions.
        QTest::newRow("whole") << QJsonValue(12) << qint64(12) << "12" << 12.0;
        // After trimming, the shown text keeps its written form 2.0 while the count is 2.
        QTest::newRow("decimal text") << QJsonValue(QStringLiteral(" 2.0 ")) << qint64(2) << "2.0" << 2.0;
        // 0.5 is not a whole count, so readQuantity gives 0, but the text and non-negative readers
        // keep 0.5.
        QTest::newRow("half unit") << QJsonValue(0.5) << qint64(0) << "0.5" << 0.5;
        // A negative value, number or text, reads as 0 in all three readers and is shown as 0.
        QTest::newRow("negative") << QJsonValue(-5) << qint64(0) << "0" << 0.0;
        QTest::newRow("negative text") << QJsonValue(QStringLiteral("-50")) << qint64(0) << "0" << 0.0;
        QTest::newRow("1e308") << QJsonValue(1e308) << qint64(0) << "0" << 0.0;
        QTest::newRow("letters") << QJsonValue(QStringLiteral("beaucoup")) << qint64(0) << "0" << 0.0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(0) << "0" << 0.0;
        QTest::newRow("object") << QJsonValue(QJsonObject()) << qint64(0) << "0" << 0.0;
    }
    void quantities()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, count);
        QFETCH(QString, shown);
        QFETCH(double, nonNegative);
        QCOMPARE(Format::readQuantity(value), count);
        QCOMPARE(Format::quantityText(value), shown);
        QCOMPARE(Format::readNonNegative(value), nonNegative);
    }

    // Control characters and direction controls never reach a label or a page.
    void plainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("Pharmacie du Niger") << QStringLiteral("Pharmacie du Niger");
        QTest::newRow("accents and U+202F kept")
            << QStringLiteral("Éloïse 1\u202F500") << QStringLiteral("Éloïse 1\u202F500");
        // U+202E would reverse the display of the text after it; it is removed while the letters
        // around it keep their order.
        QTest::newRow("right-to-left override") << QStringLiteral("FV-\u202Egnp.exe") << QStringLiteral("FV-gnp.exe");
        QTest::newRow("embeddings and pop") << QStringLiteral("\u202A\u202Ba\u202C\u202Db") << QStringLiteral("ab");
        QTest::newRow("isolates") << QStringLiteral("\u2066\u2067\u2068622\u2069") << QStringLiteral("622");
        QTest::newRow("marks") << QStringLiteral("\u200Ea\u200F\u061Cb") << QStringLiteral("ab");
        // ESC, BEL, DEL and the C1 character U+0085 are all dropped.
        QTest::newRow("C0 and C1") << QStringLiteral("a\u001Bb\u0007c\u007Fd\u0085e") << QStringLiteral("abcde");
        // Line feed and tab survive, but the carriage return is dropped.
        QTest::newRow("line feed and tab kept") << QStringLiteral("a\nb\tc\r") << QStringLiteral("a\nb\tc");
        // Arabic letters are right-to-left by nature, not through a control character, so they are
        // kept; only the explicit controls are removed.
        QTest::newRow("Arabic letters kept") << QStringLiteral("\u0635\u064A\u062F\u0644\u064A\u0629")
                                             << QStringLiteral("\u0635\u064A\u062F\u0644\u064A\u0629");
    }
    void plainText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(Format::plainText(text), shown);
        QCOMPARE(Format::text(QJsonValue(text)), shown); // every reader of server text goes through it
    }

    // A record is a row only with the id its actions need, or the name it shows.
    void rowKeys_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("row");
        // Readable::id accepts an integer, an integer text or a whole double such as 2.0.
        QTest::newRow("id") << QJsonObject{{"id", 3}} << "id" << true;
        QTest::newRow("id as text") << QJsonObject{{"id", "3"}} << "id" << true;
        QTest::newRow("id 2.0") << QJsonObject{{"id", 2.0}} << "id" << true;
        QTest::newRow("no id") << QJsonObject{{"designation", "A"}} << "id" << false;
        QTest::newRow("empty record") << QJsonObject{} << "id" << false;
        QTest::newRow("null id") << QJsonObject{{"id", QJsonValue::Null}} << "id" << false;
        // 2.5 is not whole and 1e308 is out of range, so neither identifies a row.
        QTest::newRow("id 2.5") << QJsonObject{{"id", 2.5}} << "id" << false;
        QTest::newRow("id array") << QJsonObject{{"id", QJsonArray{}}} << "id" << false;
        QTest::newRow("id 1e308") << QJsonObject{{"id", 1e308}} << "id" << false;
        QTest::newRow("designation") << QJsonObject{{"designation", "A"}} << "designation" << true;
        // A name made only of spaces and a direction override is blank once cleaned, so it does
        // not make a row.
        QTest::newRow("blank designation") << QJsonObject{{"designation", " \u202E "}} << "designation" << false;
        QTest::newRow("designation array") << QJsonObject{{"designation", QJsonArray{}}} << "designation" << false;
    }
    void rowKeys()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, key);
        QFETCH(bool, row);
        // Readable::id and Readable::name are used as yes/no checks on one field value; the key
        // column picks which one applies.
        QCOMPARE(key == u"id" ? Readable::id(record.value(key)) : Readable::name(record.value(key)), row);
    }

    // Long lists are looked through in ranges at once: the rows come out in
    // their order, and a list of rows only is the list itself.
    void longListsKeepTheirRowsInOrder_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("every"); // one record in `every` is no row; 0: none
        QTest::newRow("one range, all rows") << 100 << 0;
        QTest::newRow("ranges, all rows") << 50000 << 0;
        QTest::newRow("ranges, a few not rows") << 50000 << 997;
        // With 20001 records and every 20000, indices 0 and 20000, the first and the last, are not
        // rows.
        QTest::newRow("ranges, the first and last not rows") << 20001 << 20000;
    }
    void longListsKeepTheirRowsInOrder()
    {
        QFETCH(int, size);
        QFETCH(int, every);
        QJsonArray list;
        QJsonArray expected;
        for (int i = 0; i < size; ++i) {
            // i % every is 0 at index 0 and at each multiple of every, so those records carry only
            // nom and must be dropped.
            const bool row = every == 0 || i % every != 0;
            const QJsonValue v =
                row ? QJsonValue(QJsonObject{{"id", i + 1}, {"rayons", "R"}}) : QJsonValue(QJsonObject{{"nom", "x"}});
            list.append(v);
            if (row)
                expected.append(v);
        }
        // keep applies Readable::shelf to each record; a record with id and rayons is expected to
        // pass, and one with only nom to be counted as unreadable.
        const Format::KeptRecords kept = Readable::keep(list, &Readable::shelf);
        QCOMPARE(kept.records.size(), expected.size());
        // For 50000 records and every 997, indices 0, 997, …, 49850 are dropped, so unreadable is
        // 51.
        QCOMPARE(kept.unreadable, list.size() - expected.size());
        // Comparing whole arrays checks order as well as content.
        QVERIFY(kept.records == expected);
    }

    // The last page cannot be past the page the reply's last row is on.
    void lastPage_data()
    {
        QTest::addColumn<qint64>("lastPage");
        QTest::addColumn<QJsonObject>("paging");
        QTest::addColumn<bool>("inSense");
        QTest::newRow("one page") << qint64(1) << QJsonObject{{"total", 3}, {"per_page", 50}} << true;
        // Zero rows still allow page 1.
        QTest::newRow("no rows, one page") << qint64(1) << QJsonObject{{"total", 0}, {"per_page", 50}} << true;
        // At 50 rows per page, 101 rows end on page ceil(101/50) = 3, so 3 is accepted and 4 is
        // not.
        QTest::newRow("last row on page 3") << qint64(3) << QJsonObject{{"total", 101}, {"per_page", 50}} << true;
        QTest::newRow("one page too many") << qint64(4) << QJsonObject{{"total", 101}, {"per_page", 50}} << false;
        QTest::newRow("a billion pages of 3 rows")
            << qint64(1000000000) << QJsonObject{{"total", 3}, {"per_page", 50}} << false;
        // Without a total there is no bound, so 7 is accepted, while 0 is rejected.
        QTest::newRow("no count of rows") << qint64(7) << QJsonObject{} << true;
        QTest::newRow("zero") << qint64(0) << QJsonObject{} << false;
        QTest::newRow("negative") << qint64(-2) << QJsonObject{{"total", 3}, {"per_page", 50}} << false;
    }
    void lastPage()
    {
        QFETCH(qint64, lastPage);
        QFETCH(QJsonObject, paging);
        QFETCH(bool, inSense);
        QCOMPARE(Format::lastPageInSense(lastPage, paging), inSense);
    }

    void isoDates_data()
    {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("shown");
        // Dates are shown as day/month/year.
        QTest::newRow("date") << "2026-03-05"
                              << "05/03/2026";
        // A UTC instant keeps its own date even late in the day, and microsecond fractions are
        // accepted.
        QTest::newRow("UTC instant") << "2026-03-05T23:30:00.000000Z"
                                     << "05/03/2026";
        // An instant with an offset is converted to UTC first, so half past midnight at +01:00
        // shows the previous day.
        QTest::newRow("offset gives the UTC date") << "2026-03-06T00:30:00+01:00"
                                                   << "05/03/2026";
        // Without a zone the time is not shifted, so a late hour keeps the date as written.
        QTest::newRow("no zone keeps the written date") << "2026-03-05T23:30:00"
                                                        << "05/03/2026";
        // Text that is not an ISO date is returned as given.
        QTest::newRow("unreadable unchanged") << "hier"
                                              << "hier";
    }
    void isoDates()
    {
        QFETCH(QString, iso);
        QFETCH(QString, shown);
        QCOMPARE(Format::isoToDisplayDate(iso), shown);
    }
};

// The generated moc file is included after this because TestFormat uses Q_OBJECT and is declared
// in this .cpp file.
MIRVOLA_TEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
