// Amount texts and lenient readers shared by every page.
#include "core/format.h"

#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <QTest>

class TestFormat : public QObject
{
    Q_OBJECT
private slots:
    void money_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        const QString g(QChar(0x202F));
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QStringLiteral("0");
        QTest::newRow("not a number") << QJsonValue(QStringLiteral("12abc")) << QStringLiteral("0");
        QTest::newRow("millions") << QJsonValue(1234567) << (QStringLiteral("1") + g + "234" + g + "567");
        QTest::newRow("half rounds away") << QJsonValue(999.5) << (QStringLiteral("1") + g + "000");
        QTest::newRow("text below half") << QJsonValue(QStringLiteral("2500.49")) << (QStringLiteral("2") + g + "500");
        QTest::newRow("negative") << QJsonValue(-1500) << (QStringLiteral("-1") + g + "500");
        QTest::newRow("negative half") << QJsonValue(-2.5) << QStringLiteral("-3");
        QTest::newRow("small") << QJsonValue(950) << QStringLiteral("950");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QStringLiteral("0");
        // Beyond what an amount can be, the value is unreadable (no 300-digit text, no wrapped integer).
        QTest::newRow("1e308") << QJsonValue(1e308) << QStringLiteral("0");
        QTest::newRow("-1e308 as text") << QJsonValue(QStringLiteral("-1e308")) << QStringLiteral("0");
        QTest::newRow("infinite text") << QJsonValue(QStringLiteral("inf")) << QStringLiteral("0");
        QTest::newRow("nan text") << QJsonValue(QStringLiteral("nan")) << QStringLiteral("0");
        QTest::newRow("just beyond the limit") << QJsonValue(1.0000001e15) << QStringLiteral("0");
        QTest::newRow("at the limit") << QJsonValue(1e15)
                                      << (QStringLiteral("1") + g + "000" + g + "000" + g + "000" + g + "000" + g + "000");
    }
    void money()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QCOMPARE(formatMoney(value), expected);
    }

    void counts_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QJsonValue(3) << qint64(3);
        QTest::newRow("text with a decimal point counts whole") << QJsonValue(QStringLiteral("2.0")) << qint64(2);
        QTest::newRow("truncated toward zero") << QJsonValue(-2.7) << qint64(-2);
        QTest::newRow("unreadable") << QJsonValue(QStringLiteral("deux")) << qint64(0);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(0);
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
        QTest::newRow("boolean") << QJsonValue(true) << qint64(-1);
        QTest::newRow("object") << QJsonValue(QJsonObject()) << qint64(-1);
        QTest::newRow("beyond range") << QJsonValue(1e308) << qint64(-1);
    }
    void strictCounts()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, expected);
        QCOMPARE(Format::readCountStrict(value).value_or(-1), expected);
    }

    void integerConversionsCheckTheirRange()
    {
        QCOMPARE(Format::truncatedInteger(-2.7), std::optional<qint64>(-2));
        QCOMPARE(Format::truncatedInteger(1e300), std::nullopt);
        QCOMPARE(Format::truncatedInteger(std::nan("")), std::nullopt);
        QCOMPARE(Format::roundHalfAway(-9.3e18), qint64(0));
        QCOMPARE(Format::fixed2(1e308), QStringLiteral("0.00"));
        QCOMPARE(Format::text(QJsonValue(1e308)), QStringLiteral("1e+308"));
    }

    void amountsAndFixed()
    {
        QCOMPARE(Format::readAmount(QJsonValue(QStringLiteral(" 1500.5 "))), 1500.5);
        QCOMPARE(Format::readAmount(QJsonValue(true)), 0.0);
        QCOMPARE(Format::fixed2(1500), QStringLiteral("1500.00"));
        QCOMPARE(Format::fixed2(12000), QStringLiteral("12000.00"));
        QCOMPARE(Format::text(QJsonValue(12500)), QStringLiteral("12500"));
        QCOMPARE(Format::text(QJsonValue(12.5)), QStringLiteral("12.5"));
        QCOMPARE(Format::groupDigits(1250000, QLatin1Char(' ')), QStringLiteral("1 250 000"));
    }

    void isoDates_data()
    {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << "2026-03-05"
                              << "05/03/2026";
        QTest::newRow("UTC instant") << "2026-03-05T23:30:00.000000Z"
                                     << "05/03/2026";
        QTest::newRow("offset gives the UTC date") << "2026-03-06T00:30:00+01:00"
                                                   << "05/03/2026";
        QTest::newRow("no zone keeps the written date") << "2026-03-05T23:30:00"
                                                        << "05/03/2026";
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

QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
