#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class DevServer;

// The figures that more than one route shows (the dashboard's cards beside the
// journal, the accounts, the best sellers and the losses), each computed once,
// from the same records the lists read, so that every screen tells the same story.
namespace Figures {

// The server's own day: closings, withdrawals and the "today" of the figures.
QDate today();
// A record's day, from the date or time stamp it carries.
QDate dayOf(const QString &stamp);
// A time stamp on the given day, as the records carry them.
QString stampOn(const QDate &day);

struct Period
{
    QDate from;
    QDate to;
    bool contains(const QDate &d) const { return d.isValid() && d >= from && d <= to; }
    static Period day(const QDate &d) { return Period{d, d}; }
    static Period yearOf(const QDate &d) { return Period{QDate(d.year(), 1, 1), QDate(d.year(), 12, 31)}; }
};

// ------------------------------------------------------------ invoices

// Pending sales and orders are not invoices yet: they count nowhere.
bool isInvoice(const QJsonObject &saleOrOrder);
// Total less discount.
double net(const QJsonObject &invoice);
double paid(const QJsonObject &invoice);
// What remains to be paid: the net less what was paid.
double due(const QJsonObject &invoice);
// A settlement is at most what remains to be paid, in whole francs, as a real
// server checks it: a dialog opened before another workstation's payment must
// not overpay. The refusal's words, or none when `montant` may be paid.
std::optional<QString> settlementRefusal(const QJsonObject &invoice, double montant);

struct Account
{
    double invoiced = 0;
    double paid = 0;
    double due() const { return invoiced - paid; }
};
Account accountOf(const QList<QJsonObject> &invoices);
// Every confirmed purchase order: the dashboard's purchase total and what is owed.
QList<QJsonObject> purchaseInvoices(const DevServer &server);

// ------------------------------------------------------------ sales

// The journal of a period: the lines of its validated sales, then its returns as
// negative lines, priced at what the client paid.
struct Journal
{
    QJsonArray lines;
    double total = 0;
    double remise = 0;
    double net() const { return total - remise; }
};
Journal journal(const DevServer &server, const Period &period, const QString &search = QString());

// What the sales of a period earned over the purchase price of what left the shelves.
double profit(const DevServer &server, const Period &period);

struct Sold
{
    qint64 productId = 0;
    double quantity = 0;
    double amount = 0;
};
// Units sold per product over the validated sales, net of the returns, most sold
// first (ties by product); products with nothing left sold are not listed.
QList<Sold> bestSellers(const DevServer &server);

// The unit price a return is credited at (the selling price when it was recorded).
double returnPrice(const DevServer &server, const QJsonObject &ret);

// ------------------------------------------------------------ closings

std::optional<QJsonObject> closingOf(const DevServer &server, const QDate &day);

// ------------------------------------------------------------ losses

// Purchase price times quantity.
double lossValue(const QJsonObject &loss);
double losses(const DevServer &server, const Period &period);
// Records the loss of a quantity of a product today, at its purchase price.
void recordLoss(DevServer &server, const QJsonObject &product, double quantity);

} // namespace Figures
