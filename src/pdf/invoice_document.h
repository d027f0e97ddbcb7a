#pragma once

// What an invoice prints, for the sale and the purchase invoices alike. Every member
// has an initialiser, so a caller names only what it has ({.invoiceId = ...}).

#include <QJsonArray>
#include <QString>

struct InvoiceDocument
{
    QString addressLine{}; // the pharmacy's address, "street , town , country"
    QString partyName{};   // the client or the supplier; empty prints "Client au comptant"
    QString partyTelephone{};
    QString invoiceDate{};
    QString invoiceId{};
    QJsonArray lines{}; // `SaleInvoiceLine` or `PurchaseInvoiceLine` records
    double discount = 0;
    QString pharmacyName{};
    QString pharmacyTelephone{};
};
