// The client and supplier invoice histories driven from the keyboard against the
// stand-in server: the party picked in the autocomplete, its invoices, the
// invoice dialog's totals, and the refusals.
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "screens/admin/clients/client_historique.h"
#include "screens/admin/fournisseurs/fournisseurs_historique.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "support/amount_text.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

enum class HistoryKind { Clients, Fournisseurs };

} // namespace

// Registering the enum lets it travel as a QTest data column.
Q_DECLARE_METATYPE(HistoryKind)

class TestPartyHistory : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;
    // Guarded pointer that turns null when window is destroyed in cleanup().
    QPointer<PartyHistoryPage> page;

    template <class T> T *child(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    Kit::AutocompleteField *field() const { return child<Kit::AutocompleteField>("partyEdit"); }
    Kit::RecordTable *table() const { return child<Kit::RecordTable>("facturesTable"); }

    // The window is activated so keyboard focus can land in it. The loaded predicate waits until
    // the party list has loaded, and focus is polled because it arrives through the event loop.
    void open(HistoryKind kind)
    {
        const TestEnv::Show how{.activate = true};
        const auto loaded = [](auto *p) { return !p->isLoadingParties(); };
        if (kind == HistoryKind::Clients)
            page = TestEnv::show<ClientHistoriquePage>(QSize(1280, 900), window, how, loaded);
        else
            page = TestEnv::show<FournisseursHistoriquePage>(QSize(1280, 900), window, how, loaded);
        field()->setFocus();
        QTRY_VERIFY(field()->hasFocus());
    }

    void search() { QTest::mouseClick(child<QPushButton>("rechercherButton"), Qt::LeftButton); }

    // Finds the total row by object name inside the dialog and returns the text of its
    // totalValueLabel.
    static QString totalOf(QDialog *dialog, const char *row)
    {
        return dialog->findChild<QWidget *>(QString::fromLatin1(row))->findChild<QLabel *>("totalValueLabel")->text();
    }

private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void init()
    {
        // Each case starts from reset server data and a fresh sign-in, so request counts begin at
        // zero.
        env->reset();
        env->signIn();
    }

    void cleanup()
    {
        TestEnv::closeToasts();
        ToastHost::instance().setHost(nullptr);
        window.reset();
    }

    void pickedFromKeyboard_data()
    {
        QTest::addColumn<HistoryKind>("kind");
        QTest::addColumn<QString>("pageClass");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("netText");
        QTest::addColumn<QString>("party");
        // Each row gives the text typed, the option to pick, the invoice path of the picked party,
        // one invoice number and its net amount; the supplier is reached by typing part of its
        // address.
        QTest::newRow("client") << HistoryKind::Clients << "ClientHistoriquePage"
                                << "i"
                                << "IBRAHIMA SOW"
                                << "facture-clients/2"
                                << "FV-2026-0004"
                                << "52" + kNnbsp + "000"
                                << "IBRAHIMA SOW";
        QTest::newRow("supplier, found by its address") << HistoryKind::Fournisseurs << "FournisseursHistoriquePage"
                                                        << "mata"
                                                        << "PHARMAGUI DISTRIBUTION MATAM"
                                                        << "facture-fournisseurs/2"
                                                        << "CA-2026-0004"
                                                        << "454" + kNnbsp + "000"
                                                        << "PHARMAGUI DISTRIBUTION MATAM";
    }
    void pickedFromKeyboard()
    {
        QFETCH(HistoryKind, kind);
        QFETCH(QString, pageClass);
        QFETCH(QString, typed);
        QFETCH(QString, picked);
        QFETCH(QString, path);
        QFETCH(QString, number);
        QFETCH(QString, netText);
        QFETCH(QString, party);
        open(kind);
        // Opening sends exactly one GET for the party list, with a JSON Accept header and the
        // signed-in token as a bearer.
        const auto partiesSent =
            env->server().requestsTo("GET", kind == HistoryKind::Clients ? "clients" : "fournisseurs");
        QCOMPARE(partiesSent.size(), 1);
        QCOMPARE(partiesSent.first().header("Accept"), QByteArray("application/json"));
        QCOMPARE(partiesSent.first().header("Authorization"), "Bearer " + env->token().toUtf8());

        QTest::keyClicks(field(), typed);
        QTRY_VERIFY(field()->isOffering());
        const int n = int(field()->options().size());
        int target = -1;
        // Finds the index of the wanted option by its text; if several options match, the last one
        // wins.
        for (int i = 0; i < n; ++i)
            if (field()->options().at(i).text == picked)
                target = i;
        QVERIFY(target >= 0);
        QTest::keyClick(field(), Qt::Key_Up); // wraps to the last
        QCOMPARE(field()->highlight(), n - 1);
        // From the last option, (target + 1) % n Down presses wrap round to the target; with n =
        // 3, target 0 takes one press (2 → 0) and target 2 takes 3 % 3 = 0 presses.
        for (int i = 0; i < (target + 1) % n; ++i)
            QTest::keyClick(field(), Qt::Key_Down);
        QCOMPARE(field()->highlight(), target);
        // Tab accepts the highlighted option and leaves focus in the field, setting the page's
        // selected id.
        QTest::keyClick(field(), Qt::Key_Tab);
        QCOMPARE(field()->text(), picked);
        QVERIFY(field()->hasFocus());
        QVERIFY(page->selectedId());

        search();
        // The button is disabled as soon as it is clicked, while the invoices load.
        QVERIFY(!child<QPushButton>("rechercherButton")->isEnabled());
        QTRY_VERIFY(!page->isLoadingInvoices());
        QCOMPARE(env->server().countTo("GET", path), 1);
        QVERIFY(table()->isVisible());
        int row = -1;
        for (int r = 0; r < table()->model()->rowCount(); ++r)
            if (table()->actionButton(r, QStringLiteral("factureButton"))->text() == number)
                row = r;
        QVERIFY(row >= 0);
        QCOMPARE(table()->cellText(row, 5), netText);
        QVERIFY(TestEnv::pagePicture(window, pageClass));

        // The dialog's totals come from the lines; the party as the invoice names it.
        QTest::mouseClick(table()->actionButton(row, QStringLiteral("factureButton")), Qt::LeftButton);
        QDialog *dialog = nullptr;
        // Assignment inside the check, polled until the dialog exists; the double parentheses mark
        // the assignment as intended.
        QTRY_VERIFY((dialog = window->findChild<QDialog *>("invoiceDialog")));
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(totalOf(dialog, "montantNetRow"), netText);
        QCOMPARE(dialog->findChild<QLabel *>("partyNameLabel")->text(), party);
        QCOMPARE(dialog->findChild<QPushButton *>("actionButton")->text().trimmed(), QStringLiteral("Imprimer"));
        QVERIFY(!dialog->findChild<QPushButton *>("actionButton")->isEnabled()); // it has no action
        QVERIFY(TestEnv::savePicture(dialog, TestEnv::outputPath(pageClass + "_facture.png")));
        QTest::mouseClick(dialog->findChild<QPushButton *>("quitterButton"), Qt::LeftButton);
        // Passes whether quitting removed the dialog from the window or only hid it.
        QTRY_VERIFY(!window->findChild<QDialog *>("invoiceDialog") || !dialog->isVisible());
    }

    // Decision 16: two clients of one name are both reachable, each with its own record.
    void namesakesKeepTheirRecords()
    {
        QJsonArray clients = env->server().table("clients");
        clients.append(QJsonObject{{"id", 20}, {"prenom", "AWA"}, {"nom", "DIALLO"}, {"telephone", "601"}});
        // Two clients with the same first and last names, told apart only by id and phone.
        clients.append(QJsonObject{{"id", 21}, {"prenom", "AWA"}, {"nom", "DIALLO"}, {"telephone", "602"}});
        env->server().setTable("clients", clients);
        open(HistoryKind::Clients);
        QTest::keyClicks(field(), "awa");
        QTRY_COMPARE(field()->options().size(), 2);
        // One Down then Tab picks the namesake with id 21, and the search asks for that id's
        // invoices, which are none.
        QTest::keyClick(field(), Qt::Key_Down);
        QTest::keyClick(field(), Qt::Key_Tab);
        QCOMPARE(page->selectedId(), std::optional<qint64>(21));
        search();
        QTRY_VERIFY(!page->isLoadingInvoices());
        QCOMPARE(env->server().countTo("GET", "facture-clients/21"), 1);
        QVERIFY(child<QWidget>("emptyState")->isVisible());
    }

    void searchNeedsAPick()
    {
        open(HistoryKind::Clients);
        // Typing a full name without picking an option leaves no selection, so the search is
        // refused with a toast and no invoice request.
        QTest::keyClicks(field(), "IBRAHIMA SOW"); // typed whole, not picked
        search();
        QVERIFY(TestEnv::hasToast("Sélectionnez d'abord un client dans la liste", false));
        // The single recorded request is the party list sent when the page opened.
        QCOMPARE(env->server().requests().size(), 1); // the client list only
        QVERIFY(!child<QWidget>("resultCard")->isVisible());

        // A pick that the text no longer names is dropped.
        field()->setFocus();
        field()->clear();
        QTest::keyClicks(field(), "ibra");
        QTRY_VERIFY(field()->isOffering());
        QTest::keyClick(field(), Qt::Key_Tab);
        QVERIFY(page->selectedId());
        // Appending a letter means the text no longer names the pick, so the selection is dropped.
        QTest::keyClicks(field(), "x");
        QVERIFY(!page->selectedId());
    }

    // Rows match the field: once it names no client, a search refused for that
    // clears the invoices of the client it named before.
    void refusedSearchClearsTheRows()
    {
        open(HistoryKind::Clients);
        // Picks the client with id 4, whose invoices then fill the table.
        TestEnv::typeText(field(), QStringLiteral("SÉK"));
        QTRY_VERIFY(field()->isOffering());
        QTest::keyClick(field(), Qt::Key_Tab);
        QCOMPARE(page->selectedId(), std::optional<qint64>(4));
        search();
        QTRY_VERIFY(!page->isLoadingInvoices());
        QTRY_VERIFY(table()->isVisible());
        QVERIFY(!page->invoices().isEmpty());

        field()->setFocus();
        // Select all then typing replaces the whole text, which drops the pick.
        field()->selectAll();
        QTest::keyClicks(field(), "FAT");
        QVERIFY(!page->selectedId());
        // Requests are cleared so the empty log afterwards proves the refused search sent nothing.
        env->server().clearRequests();
        search();
        QVERIFY(TestEnv::hasToast("Sélectionnez d'abord un client dans la liste", false));
        QVERIFY(page->invoices().isEmpty());
        QCOMPARE(table()->model()->rowCount(), 0);
        QVERIFY(!child<QWidget>("resultCard")->isVisible());
        QVERIFY(env->server().requests().isEmpty());
    }

    // While the clients load again, "Réessayer" shows the spinner and the field the
    // kit's spinner, even when it holds text (its loading hint is then hidden).
    void partiesRetryShowsItsWork()
    {
        // The first party load fails once with an HTML body, so the picker shows its failure
        // state.
        env->server().setOverride("GET", "clients", DevOverride{500, "<html>", "text/html", 0, false, 1});
        open(HistoryKind::Clients);
        Kit::FailureState *failure = nullptr; // the picker's, not the invoices'
        for (Kit::FailureState *f : page->findChildren<Kit::FailureState *>())
            if (!child<QWidget>("resultCard")->isAncestorOf(f))
                failure = f;
        QVERIFY(failure);
        QTRY_VERIFY(failure->isVisible());
        QVERIFY(!page->partiesLoadingSign()->isVisible());
        // Text is typed into the field to check that the field's spinner shows even when it holds
        // text.
        QTest::keyClicks(field(), "sek");

        // The retry's reply is held, answers 500 with a JSON message and applies to one request
        // only.
        DevOverride held;
        held.status = 500;
        held.body = "{\"message\":\"panne\"}";
        held.held = true;
        held.times = 1;
        env->server().setOverride("GET", "clients", held);
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(env->server().heldReplies(), 1);
        QVERIFY(failure->isVisible());
        QVERIFY(failure->isRetrying());
        QVERIFY(!failure->retryButton()->isEnabled());
        QVERIFY(page->partiesLoadingSign()->isVisible());
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton); // taken by nothing
        // Two GETs in all, the first load and one retry; the second click sent nothing.
        QCOMPARE(env->server().countTo("GET", "clients"), 2);

        // A second failure: the state says it, "Réessayer" ready again.
        env->server().releaseHeld();
        // The message from the JSON body becomes the failure text.
        QTRY_COMPARE(failure->text(), QStringLiteral("panne"));
        QVERIFY(!failure->isRetrying());
        QVERIFY(failure->retryButton()->isEnabled());
        QVERIFY(!page->partiesLoadingSign()->isVisible());

        // Then the list: the state goes.
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(!failure->isVisible());
        QTRY_VERIFY(!page->parties().isEmpty());
        QVERIFY(!page->partiesLoadingSign()->isVisible());
    }

    void refusals_data()
    {
        QTest::addColumn<HistoryKind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        // The server's message, else the one text of the kind of failure.
        QTest::newRow("client 500") << HistoryKind::Clients << 500 << QByteArray("{\"message\":\"panne\"}") << "panne";
        QTest::newRow("client 500 without message")
            << HistoryKind::Clients << 500 << QByteArray("<html>") << "Erreur serveur 500";
        // A 200 answer whose body is an object rather than an array is still a failure.
        QTest::newRow("client, not an array")
            << HistoryKind::Clients << 200 << QByteArray("{}") << "Réponse inattendue du serveur";
        QTest::newRow("supplier 500 logs the body")
            << HistoryKind::Fournisseurs << 500 << QByteArray("{\"message\":\"panne\"}") << "panne";
    }
    void refusals()
    {
        QFETCH(HistoryKind, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        open(kind);
        env->server().setOverride("GET", kind == HistoryKind::Clients ? "facture-clients/2" : "facture-fournisseurs/2",
                                  DevOverride{status, body});
        if (kind == HistoryKind::Fournisseurs)
            QTest::ignoreMessage(QtDebugMsg, body.constData());
        QTest::keyClicks(field(), kind == HistoryKind::Clients ? "ibra" : "pharm");
        QTRY_VERIFY(field()->isOffering());
        QTest::keyClick(field(), Qt::Key_Tab);
        search();
        // Not "no invoice": the failure state, with the failure's text and "Réessayer".
        auto *failure = child<QWidget>("resultCard")->findChild<Kit::FailureState *>("failureState");
        QTRY_VERIFY(failure->isVisible());
        QCOMPARE(failure->text(), toast);
        QVERIFY(!child<QWidget>("emptyState")->isVisible());
        QVERIFY(!table()->isVisible());
        // The failure is shown in the card, so no toast appears.
        QVERIFY(TestEnv::toastTexts().isEmpty());
        QVERIFY(child<QPushButton>("rechercherButton")->isEnabled());

        // "Réessayer" once the server answers shows the party's invoices.
        env->server().clearOverrides();
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(!failure->isVisible() && !page->isLoadingInvoices());
        // Either the table or the empty state counts, depending on whether the party has invoices.
        QVERIFY(table()->isVisible() || child<QWidget>("emptyState")->isVisible());
        QCOMPARE(
            env->server().countTo("GET", kind == HistoryKind::Clients ? "facture-clients/2" : "facture-fournisseurs/2"),
            2);
    }
};

MIRVOLA_TEST_MAIN(TestPartyHistory)
#include "tst_party_history.moc"
