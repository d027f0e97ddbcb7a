#pragma once

#include <QJsonArray>
#include <QJsonObject>

class DevServer;

// The sale cart is one per signed-in user and shared by the counter sale and the
// credit sale; these let the credit sale's routes work on the same lines.

// The user's lines as `paniers` answers them.
QJsonArray cartLinesOf(const DevServer &server, qint64 userId);
// Drops every line of the user.
void clearCartOf(DevServer &server, qint64 userId);
// Checks every line against the stock; empty when the cart can be sold, else the
// refusal's message.
QString cartStockProblem(const DevServer &server, qint64 userId);
// A validation's total is that of the lines it records: a total sent for other
// lines (a cart the client had not read again) is refused with this message,
// empty when `sent` is the cart's total to the franc.
QString cartTotalProblem(double sent, double cartTotal);
// The total of the user's sale lines.
double cartTotalOf(const DevServer &server, qint64 userId);
// Takes the quantities of the user's lines out of the stock and returns the sale
// lines (`ligne_vente`) they make.
QJsonArray sellCartOf(DevServer &server, qint64 userId);
