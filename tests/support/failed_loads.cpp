/*
 * Builds a QtTest data table of the ways a load can fail, and replays the current row against a
 * page's product search. addColumns declares the five columns in the order that addRows feeds each
 * row and that current() reads them back. current() must run inside a test function whose `_data`
 * function called both. checkFailedSearch sets up the failure, either a closed base URL or a
 * server override on the GET route. It then types, checks the field and the toasts, and puts the
 * server and base URL back.
 */
#include "support/failed_loads.h"

#include "core/config.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "support/fixture.h"

#include <QTest>

namespace FailedLoads {

void addColumns()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("toast");
}

void addRows(const QString &prefix, bool withRefused, const QByteArray &wrongShape)
{
    const QByteArray json("application/json");
    // Each row name starts with `prefix`, so the rows of several loads can share one table without
    // clashing names.
    const auto row = [&prefix](const char *name) -> QTestData & {
        return QTest::newRow(qPrintable(prefix + QLatin1String(name)));
    };
    // The server's own message, else one text for each kind of failure.
    row("500 with a message") << false << 500 << QByteArray(R"({"message":"Panne"})") << json
                              << QStringLiteral("Panne");
    row("HTML with 200") << false << 200 << QByteArray("<html><body>Maintenance</body></html>")
                         << QByteArray("text/html") << QStringLiteral("Réponse illisible du serveur");
    // Without a caller's body, the wrong-shape row answers an object holding an empty `data` list
    // where a list was expected.
    if (wrongShape.isEmpty())
        row("an object, not a list") << false << 200 << QByteArray(R"({"data":[]})") << json
                                     << QStringLiteral("Réponse inattendue du serveur");
    else
        row("another shape") << false << 200 << wrongShape << json << QStringLiteral("Réponse inattendue du serveur");
    // The refused row's status 0 and empty body are never sent: no server answers at all.
    if (withRefused)
        row("refused") << true << 0 << QByteArray() << QByteArray()
                       << QStringLiteral("Connexion au serveur impossible");
}

Row current()
{
    QFETCH(bool, refused);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, type);
    QFETCH(QString, toast);
    Row r;
    r.refused = refused;
    // Status, body and content type come from the row; the other DevOverride fields are the same
    // for every row.
    r.reply = DevOverride{status, body, type, 0, false, 1};
    r.toast = toast;
    return r;
}

void checkFailedSearch(const Row &failure, const SearchProbe &probe)
{
    // Earlier toasts are closed so the checks below see only the ones this failure raises.
    TestEnv::closeToasts();
    if (failure.refused)
        AppConfig::setBaseUrl(TestEnv::closedBaseUrl());
    else
        probe.server->setOverride("GET", QString::fromLatin1(probe.route),
                                  DevOverride{failure.reply.status, failure.reply.body, failure.reply.contentType});
    probe.type(QStringLiteral("amox"));
    QTRY_VERIFY(!TestEnv::toastTexts().isEmpty());
    if (!failure.refused) { // the last search sent is for the whole text
        QTRY_VERIFY(!probe.searchesSent().isEmpty() && probe.searchesSent().last() == QStringLiteral("amox"));
    }
    // Both the page's own busy state and the field's must clear before the field's text, options
    // and list are checked.
    QTRY_VERIFY(!probe.searching() && !probe.field->isSearching());
    QCOMPARE(probe.field->text(), QStringLiteral("amox"));
    QVERIFY(probe.field->options().isEmpty());
    QVERIFY(!probe.field->isPopupVisible());
    // The same failure toast may show more than once, but no other text may appear.
    for (const QString &toast : TestEnv::toastTexts())
        QCOMPARE(toast, failure.toast);
    QVERIFY(TestEnv::hasToast(failure.toast, false));
    // The server's overrides are cleared and the base URL is restored, which undoes the refused
    // case as well.
    probe.server->clearOverrides();
    AppConfig::setBaseUrl(probe.server->baseUrl());
    TestEnv::closeToasts();
}

} // namespace FailedLoads
