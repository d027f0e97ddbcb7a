#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct SaleReceiptLine
{
    QString designation;
    double prixPublic = 0.0;
    qint64 quantite = 0;
};

// The thermal receipt of one sale, from the values the till shows when it prints.
struct SaleReceipt
{
    QString date; // as written in the till's date field (yyyy-MM-dd)
    QList<SaleReceiptLine> lines;
    double remise = 0.0;
    double net = 0.0;

    // ESC/POS bytes for an 80 mm printer.
    QByteArray toBytes() const;

    // "#,##0" with a plain space between thousands (the receipt is Latin-1):
    // 0, 950, 12 500, 1 250 000; rounded half away from zero.
    static QString formatAmount(double value);
};
