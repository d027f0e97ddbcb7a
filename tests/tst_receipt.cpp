/*
 * Checks the exact bytes that `SaleReceipt::toBytes` produces for a sale, against receipts that
 * `receiptAround` and `productLine` assemble from the same EscPos helpers. These tests hold the
 * 48-column layout, row wrapping, character replacement and amount rounding fixed. `formatAmount`
 * is tested on its own by data-driven rows.
 */
#include "platform/escpos.h"
#include "services/sale_receipt.h"
#include "support/test_main.h"

#include "support/bytes.h"

#include <QtTest>

using namespace EscPos;

namespace {

QByteArray receiptLine(const QByteArray &text)
{
    return text + LF;
}

// One full-width rule of 48 dashes, built once and reused for every separator line in the expected
// receipts.
const QByteArray kRule = receiptLine(QByteArray(48, '-'));

// Product, quantity and total as the 6/2/4 row lays them out: 23 + 1, 7 + 1, 15.
QByteArray productLine(const QByteArray &name, const QByteArray &qty, const QByteArray &total)
{
    // Centres the quantity in a 7-column field, with one extra column to its right. For "2": left
    // = (7 - 1) / 2 = 3, giving "   2" padded to 8. For "12": left = 2.
    const int left = (7 - static_cast<int>(qty.size())) / 2;
    const QByteArray qtyCell = (QByteArray(left, ' ') + qty).leftJustified(8);
    return receiptLine(name.leftJustified(24) + qtyCell + total.rightJustified(15));
}

// The receipt around the product rows, one printed line per source line.
// clang-format off
QByteArray receiptAround(const QByteArray &date, const QByteArray &productRows, const QByteArray &remise,
                         const QByteArray &net)
{
    // Every escape sequence is compared byte for byte, so their order here must match `toBytes`
    // exactly. `feedLines(2)` and `feedLines(5)` are expected as two separate sequences, not one
    // feed of 7.
    return initialize() + selectCodePage(16)
        + justification(Align::Center) + emphasis(true) + characterSize(true, true) + receiptLine("MIRVOLA PHARMACIE")
        + emphasis(false) + characterSize(false, false) + receiptLine("Re\xe7u de vente")
        + justification(Align::Left) + kRule
        + receiptLine("Date : " + date)
        + kRule
        + emphasis(true) + receiptLine(QByteArray("Produit").leftJustified(24) + "  Qt\xe9   " + QByteArray("Total").rightJustified(15))
        + emphasis(false) + kRule
        + productRows
        + kRule
        + emphasis(true) + receiptLine(QByteArray("Remise").leftJustified(32) + remise.rightJustified(15))
        + characterSize(false, true) + receiptLine(QByteArray("Total net").leftJustified(32) + net.rightJustified(15))
        + feedLines(1)
        + justification(Align::Center) + emphasis(false) + characterSize(false, false)
        + receiptLine("Merci pour votre confiance !")
        + feedLines(2) + feedLines(5) + fullCut();
}
// clang-format on

} // namespace

// Each slot builds a `SaleReceipt` by hand and compares its whole byte output, so any change in a
// header, rule or footer breaks every test at once.
class TestReceipt : public QObject
{
    Q_OBJECT

private slots:
    void wholeReceipt();
    void productRows_data();
    void productRows();
    void linesInCartOrder();
    void amountFormat_data();
    void amountFormat();
};

void TestReceipt::wholeReceipt()
{
    SaleReceipt receipt;
    receipt.date = QStringLiteral("2024-05-14");
    receipt.lines = {SaleReceiptLine{QStringLiteral("Doliprane 1000 mg"), 12500, 2}};
    receipt.remise = 1000;
    receipt.net = 24000;
    // The line total is 12500 × 2 = 25000, shown as "25 000". The net is printed as given, not
    // recomputed from the lines and the remise.
    COMPARE_BYTES(receipt.toBytes(),
                  receiptAround("2024-05-14", productLine("Doliprane 1000 mg", "2", "25 000"), "1 000", "24 000"));
}

void TestReceipt::productRows_data()
{
    QTest::addColumn<QString>("designation");
    QTest::addColumn<double>("prix");
    QTest::addColumn<qint64>("quantite");
    QTest::addColumn<QByteArray>("rows");

    // A name longer than the 23-column cell continues on its own line below the row. Here the 30
    // characters split into 23 and 7.
    QTest::newRow("30 characters: 23 on the row, 7 below")
        << QStringLiteral("DOLIPRANE 1000MG COMPRIME BTE8") << 1500.0 << qint64(3)
        << productLine("DOLIPRANE 1000MG COMPRI", "3", "4 500") + receiptLine("ME BTE8");
    QTest::newRow("950") << QStringLiteral("Vitamine C") << 950.0 << qint64(1) << productLine("Vitamine C", "1", "950");
    QTest::newRow("0") << QStringLiteral("Echantillon") << 0.0 << qint64(4) << productLine("Echantillon", "4", "0");
    QTest::newRow("millions") << QStringLiteral("Lot") << 625000.0 << qint64(2) << productLine("Lot", "2", "1 250 000");
    // 2.5 × 1 rounds half away from zero to 3.
    QTest::newRow("rounded half away from zero")
        << QStringLiteral("Gel") << 2.5 << qint64(1) << productLine("Gel", "1", "3");
    QTest::newRow("typographic apostrophe")
        << QStringLiteral("HUILE D’ARNICA") << 3000.0 << qint64(1) << productLine("HUILE D'ARNICA", "1", "3 000");
    QTest::newRow("accented name") << QStringLiteral("Crème hydratante") << 4500.0 << qint64(1)
                                   << productLine("Cr\xe8me hydratante", "1", "4 500");
    // Prints "?" rather than failing the whole receipt.
    QTest::newRow("outside Latin-1") << QStringLiteral("Sirop — 125 ml") << 2000.0 << qint64(1)
                                     << productLine("Sirop ? 125 ml", "1", "2 000");
    // A name from the server must not cut the paper or reset the printer.
    QTest::newRow("ESC and GS in a name") << QStringLiteral("Aspirine\x1b@\x1dV") + QChar(0) + QStringLiteral("500")
                                          << 1000.0 << qint64(1) << productLine("Aspirine@V500", "1", "1 000");
    // A null designation prints an empty name cell. The total is still 500 × 12 = 6000.
    QTest::newRow("missing designation") << QString() << 500.0 << qint64(12) << productLine("", "12", "6 000");
}

void TestReceipt::productRows()
{
    QFETCH(QString, designation);
    QFETCH(double, prix);
    QFETCH(qint64, quantite);
    QFETCH(QByteArray, rows);

    SaleReceipt receipt;
    receipt.date = QStringLiteral("2024-01-02");
    receipt.lines = {SaleReceiptLine{designation, prix, quantite}};
    // The remise and net stay fixed so that only the product rows differ between data rows.
    receipt.remise = 0;
    receipt.net = 950;
    COMPARE_BYTES(receipt.toBytes(), receiptAround("2024-01-02", rows, "0", "950"));
}

void TestReceipt::linesInCartOrder()
{
    SaleReceipt receipt;
    receipt.date = QStringLiteral("2024-05-14");
    // The lines are deliberately out of alphabetical order, to show that the receipt keeps the
    // cart's order.
    receipt.lines = {
        SaleReceiptLine{QStringLiteral("Zinc"), 100, 1},
        SaleReceiptLine{QStringLiteral("Amoxicilline"), 2500, 10},
        SaleReceiptLine{QStringLiteral("Betadine"), 1200.4, 1},
    };
    // 1250.5 prints as "1 251" and 25049.5 as "25 050", both rounded half away from zero.
    // Betadine's 1200.4 drops to "1 200".
    receipt.remise = 1250.5;
    receipt.net = 25049.5;
    COMPARE_BYTES(receipt.toBytes(),
                  receiptAround("2024-05-14",
                                productLine("Zinc", "1", "100") + productLine("Amoxicilline", "10", "25 000") +
                                    productLine("Betadine", "1", "1 200"),
                                "1 251", "25 050"));
}

void TestReceipt::amountFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0.0 << QStringLiteral("0");
    QTest::newRow("950") << 950.0 << QStringLiteral("950");
    QTest::newRow("12 500") << 12500.0 << QStringLiteral("12 500");
    QTest::newRow("1 250 000") << 1250000.0 << QStringLiteral("1 250 000");
    QTest::newRow("half up") << 999.5 << QStringLiteral("1 000");
    QTest::newRow("below half") << 0.4 << QStringLiteral("0");
    // Negative halves round away from zero as well, so -1000.5 becomes "-1 001", not "-1 000".
    QTest::newRow("negative half") << -1000.5 << QStringLiteral("-1 001");
}

void TestReceipt::amountFormat()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // A plain space: the receipt is Latin-1 and has no narrow no-break space.
    QCOMPARE(SaleReceipt::formatAmount(value), text);
}

MIRVOLA_TEST_GUILESS_MAIN(TestReceipt)
#include "tst_receipt.moc"
