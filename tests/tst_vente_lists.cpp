// The pending, paid and unpaid sale lists against the stand-in server: their
// requests, search, empty and failed loads, validation and deletion, the
// settlement history and the payment dialog, and their pictures with demo data.
#include "core/config.h"
#include "core/format.h"
#include "core/http.h"
#include "core/store.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/notification.h"
#include "core/widgets/sidebar.h"
#include "core/widgets/theme.h"
#include "screens/admin/dashboard/dashboard.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "screens/admin/shared/settlement_dialogs.h"
#include "screens/admin/ventes/nouvelle_vente.h"
#include "screens/admin/ventes/vente_attente.h"
#include "screens/admin/ventes/vente_non_regler.h"
#include "screens/admin/ventes/vente_regler.h"
#include "support/amount_text.h"
#include "support/failed_loads.h"
#include "support/fault_proxy.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace Kit;

namespace {

// Bundles what the data-driven tests need to handle the three sale lists alike: how to build the
// page, how to reach its list frame, and the GET path that list loads from.
struct ListKind
{
    // Builds the page under the given parent, which then owns it through Qt parenting.
    std::function<QWidget *(QWidget *)> make;
    // Casts the widget back to the page type and returns its list. It must only be given a widget
    // built by the same ListKind's make, because static_cast checks nothing.
    std::function<PagedListFrame *(QWidget *)> frame;
    // Compared against the server's recorded requests, so it must match the path the page actually
    // calls.
    QString path;
};

// Maps a page class name to its ListKind. Any name other than the first two, an unknown one
// included, yields the unpaid list.
ListKind kind(const QString &name)
{
    if (name == "VenteAttentePage")
        return {[](QWidget *p) { return new VenteAttentePage(p); },
                [](QWidget *w) { return static_cast<VenteAttentePage *>(w)->list(); }, "ventes-en-attente-v02"};
    if (name == "VenteRegler")
        return {[](QWidget *p) { return new VenteRegler(p); },
                [](QWidget *w) { return static_cast<VenteRegler *>(w)->list(); }, "ventes-regler-v02"};
    return {[](QWidget *p) { return new VenteNonRegler(p); },
            [](QWidget *w) { return static_cast<VenteNonRegler *>(w)->list(); }, "ventes-non-regler-02"};
}

} // namespace

// Each private slot is a Qt Test function. init runs before each one and cleanup after it, so
// every test starts from a reset server and a fresh sign-in, and ends with no window or toast
// left.
class TestVenteLists : public QObject
{
    Q_OBJECT

private:
    // Created once for the whole case in initTestCase and reset before each test.
    std::unique_ptr<TestEnv> env;
    // Owns the shown top-level widget. Resetting it destroys the page and its list, and the two
    // QPointer fields below then become null rather than dangling.
    std::unique_ptr<QWidget> window;
    QPointer<QWidget> page;
    QPointer<PagedListFrame> list;

    // Shows the named page in a 1280x860 window. It returns only once the list has loaded at least
    // once and is no longer loading, so every check after it sees the first page of rows.
    void open(const QString &name)
    {
        const ListKind k = kind(name);
        TestEnv::show(
            QSize(1280, 860), window,
            [&](QWidget *parent) {
                // page and list are set inside the factory so that the ready predicate below can
                // read list.
                page = k.make(parent);
                list = k.frame(page);
                return page.data();
            },
            {}, [this] { return list->hasLoaded() && !list->isLoading(); });
    }

    // The object name of the panel in view: tablePanel, emptyPanel or failureState in these tests.
    QString panel() const { return list->visiblePanel()->objectName(); }
    // Reads the display text straight from the table model, not from a painted cell.
    QString cell(int row, int column) const { return list->table()->model()->index(row, column).data().toString(); }
    // The widget in a cell may itself be the named control or a container holding it. Its own name
    // is checked first, then its children are searched. A cell with no widget gives null.
    template <class T> T *inCell(int row, int column, const char *name) const
    {
        QWidget *w = list->cellWidget(row, column);
        if (w && w->objectName() == QLatin1String(name))
            return qobject_cast<T *>(w);
        return w ? w->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }
    // A painted piece of a cell (chips, the repayment date) by its name.
    const Kit::ListCell *piece(int row, int column, const char *name) const
    {
        // Returns null when the cell has no piece by that name; the tests use this to assert that
        // a chip is absent.
        return list->recordTable()->piece(row, column, QString::fromLatin1(name));
    }
    // Scans only the rows loaded on the current page. It returns -1 when the identifiant is not
    // among them, which the tests use to show that a sale left the list.
    int rowOf(const QString &identifiant) const
    {
        for (int i = 0; i < list->rows().size(); ++i)
            if (list->rows().at(i).value("identifiant").toString() == identifiant)
                return i;
        return -1;
    }
    // Returns the first visible top-level widget with the name. A hidden or closed dialog gives
    // null, which is how the tests check that a dialog has gone.
    template <class T> static T *dialogOf(const char *name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible())
                return qobject_cast<T *>(w);
        return nullptr;
    }
    // Reads the status from the server's own sale table rather than from the list. It dereferences
    // the lookup, so the sale must exist.
    QString saleStatut(int id) const { return env->server().findById("ventes", id)->value("statut").toString(); }

private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void init()
    {
        // The reset comes before the sign-in, so the session is made against the state this test
        // starts from.
        env->reset();
        env->signIn();
        Sidebar::setAvatarBaseForTesting(env->server().baseUrl().chopped(4)); // without "/api"
    }

    void cleanup()
    {
        // The toast host is cleared before window.reset() deletes its widgets, so no toast refers
        // to a destroyed host.
        TestEnv::closeToasts();
        ToastHost::instance().setHost(nullptr);
        window.reset();
    }

    // The row counts are the fixture's sales per list: 2 pending, 3 paid and 3 unpaid.
    void eachList_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        QTest::newRow("pending") << "VenteAttentePage" << 2;
        QTest::newRow("paid") << "VenteRegler" << 3;
        QTest::newRow("unpaid") << "VenteNonRegler" << 3;
    }
    // Walks one list through its first load, a search that matches nothing, a failed reload that
    // keeps its rows, a 200 reply carrying HTML, and a retry.
    void eachList()
    {
        QFETCH(QString, name);
        QFETCH(int, rows);
        const QString path = kind(name).path;
        open(name);
        // Re-queried on every call, so each use sees the requests recorded so far.
        auto loads = [&] { return env->server().requestsTo("GET", path); };
        QCOMPARE(loads().size(), 1);
        QCOMPARE(loads().first().rawQuery, QStringLiteral("page=1&search="));
        QCOMPARE(loads().first().header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(loads().first().header("Authorization"), "Bearer " + env->token().toUtf8());
        QCOMPARE(list->rows().size(), rows);
        // Column 0 is a running row number starting at 1, not the sale id.
        QCOMPARE(cell(0, 0), QStringLiteral("1"));
        const QStringList names{"VenteAttentePage", "VenteRegler", "VenteNonRegler"};
        const QStringList titles{"Ventes en attente", "Ventes payées", "Ventes impayées"};
        // The title is picked by the name's position in names, so the two lists must stay in the
        // same order.
        QCOMPARE(list->findChild<QLabel *>("breadTitleLabel")->text(), titles.at(names.indexOf(name)));
        QCOMPARE(list->searchEdit()->placeholderText(), QStringLiteral("Rechercher une facture..."));

        // A search that matches nothing: one debounced request, the empty panel.
        QTest::keyClicks(list->searchEdit(), "zz z");
        // Four keystrokes give a single request because the search is debounced.
        QTRY_COMPARE(loads().size(), 2);
        QTRY_VERIFY(!list->isLoading());
        // The space in "zz z" travels encoded as '+' in the query.
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=1&search=zz+z"));
        QCOMPARE(panel(), QStringLiteral("emptyPanel"));
        QCOMPARE(list->findChild<QLabel *>("emptyTitleLabel")->text(), QStringLiteral("Aucune facture trouvée"));

        // Back to all rows, then a failed load keeps them and comes as a toast.
        list->searchEdit()->clear();
        // Clearing the field and typing "FV" fall within one debounce, so only one more request
        // goes out.
        QTest::keyClicks(list->searchEdit(), "FV");
        QTRY_COMPARE(loads().size(), 3);
        QTRY_COMPARE(list->rows().size(), rows);
        env->server().setOverride("GET", path, DevOverride{500, "{}"});
        // Pressing page 1 reloads through the pager, which must carry the current search text.
        QTest::mouseClick(list->findChild<QPushButton *>("page1Button"), Qt::LeftButton);
        QTRY_COMPARE(loads().size(), 4);
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=1&search=FV")); // the pager sends the search
        QTRY_VERIFY(!list->isLoading());
        // With rows already shown, a 500 reply keeps the table and its rows. The error appears as
        // exactly one toast, not as a panel.
        QCOMPARE(panel(), QStringLiteral("tablePanel"));
        QCOMPARE(list->rows().size(), rows);
        QTRY_COMPARE(TestEnv::toastTexts().size(), 1);
        TestEnv::closeToasts();

        // A page of HTML with status 200 for another search is a failure, not "no invoice".
        env->server().setOverride("GET", path, DevOverride{200, "<html></html>", "text/html"});
        // "X" is appended to the "FV" left in the field, so the query becomes FVX.
        QTest::keyClicks(list->searchEdit(), "X");
        QTRY_COMPARE(loads().size(), 5);
        // Unlike the 500 case above, this failure shows the failure panel instead of a toast.
        QTRY_COMPARE(panel(), QStringLiteral("failureState"));
        QVERIFY(TestEnv::toastTexts().isEmpty());
        env->server().clearOverrides();
        // Overrides are cleared first, so the retry sends the same query and gets the real data
        // back.
        QTest::mouseClick(list->findChild<QPushButton *>("retryButton"), Qt::LeftButton);
        QTRY_COMPARE(loads().size(), 6);
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=1&search=FVX"));
        QTRY_VERIFY(!list->isLoading());
        QVERIFY(panel() != QStringLiteral("failureState"));
    }

    void pendingSaleValidated()
    {
        open("VenteAttentePage");
        const int row = rowOf("FV-2026-0003");
        // The separator in 15 000 is kNnbsp, a narrow no-break space, not a plain space.
        QCOMPARE(cell(row, 3), QStringLiteral(" ")); // a counter sale: no client names
        QCOMPARE(cell(row, 6), QStringLiteral("15") + kNnbsp + "000");
        // Column 7 holds the row's action buttons.
        auto *valider = inCell<QPushButton>(row, 7, "validerButton");
        auto *supprimer = inCell<QPushButton>(row, 7, "supprimerButton");

        // "Annuler" sends nothing and gives the buttons back.
        QTest::mouseClick(valider, Qt::LeftButton);
        auto *dialog = dialogOf<QDialog>("confirmDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>("confirmQuestionLabel")->text(),
                 QStringLiteral("Confirmer la vente FV-2026-0003 ?"));
        QTRY_VERIFY(dialog->isVisible());
        // An empty result means the layout check passed. Any other text becomes the failure
        // message.
        const QString layout = TestEnv::dialogPicture(dialog, QStringLiteral("ValiderVenteDialog"));
        QVERIFY2(layout.isEmpty(), qPrintable(layout));
        QCOMPARE(dialog->findChild<QLabel *>("confirmDetailLabel")->text(),
                 QStringLiteral("Cette vente sera validée et déplacée vers l'historique."));
        // While the confirm dialog is open, both row buttons are disabled, so a second press
        // cannot open another dialog.
        QVERIFY(!valider->isEnabled() && !supprimer->isEnabled());
        QTest::mouseClick(dialog->findChild<QPushButton *>("annulerButton"), Qt::LeftButton);
        QTRY_VERIFY(valider->isEnabled() && supprimer->isEnabled());
        // Validation goes out as GET ventes-en-attente/3. Cancelling sent none.
        QCOMPARE(env->server().countTo("GET", "ventes-en-attente/3"), 0);

        // "Confirmer": the buttons stay disabled while the request runs.
        list->searchEdit()->setText("FV"); // the reload keeps the search text
        // This override answers the validation with its own message, so the toast shows which
        // reply was used.
        env->server().setOverride(
            "GET", "ventes-en-attente/3",
            DevOverride{200, R"({"message":"Vente validée"})", "application/json", 300, false, 1});
        QTest::mouseClick(valider, Qt::LeftButton);
        QTest::mouseClick(dialogOf<QDialog>("confirmDialog")->findChild<QPushButton *>("confirmButton"),
                          Qt::LeftButton);
        // The button is still disabled right after confirming, before the reply arrives.
        QVERIFY(!valider->isEnabled());
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Vente validée"), true));
        const auto loads = env->server().requestsTo("GET", "ventes-en-attente-v02");
        // A successful validation triggers a second list load, and that load carries the search
        // text FV.
        QTRY_COMPARE(env->server().requestsTo("GET", "ventes-en-attente-v02").size(), 2);
        QCOMPARE(env->server().requestsTo("GET", "ventes-en-attente-v02").last().rawQuery,
                 QStringLiteral("page=1&search=FV"));
        Q_UNUSED(loads);

        // Now for real on the server: the sale leaves the pending list.
        const int other = rowOf("FV-2026-0007");
        QTest::mouseClick(inCell<QPushButton>(other, 7, "validerButton"), Qt::LeftButton);
        QTest::mouseClick(dialogOf<QDialog>("confirmDialog")->findChild<QPushButton *>("confirmButton"),
                          Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Vente validée avec succès"), true));
        QTRY_COMPARE(list->rows().size(), 1);
        // The server's handler marks the validated sale with the status regle.
        QCOMPARE(saleStatut(7), QStringLiteral("regle"));
    }

    void pendingSaleDeleted()
    {
        open("VenteAttentePage");
        // A refusal with a message: red toast, row kept, no reload.
        env->server().setOverride(
            "GET", "ventes-supprime/3",
            DevOverride{422, R"({"message":"Vente déjà facturée"})", "application/json", 0, false, 1});
        const int row = rowOf("FV-2026-0003");
        QTest::mouseClick(inCell<QPushButton>(row, 7, "supprimerButton"), Qt::LeftButton);
        auto *dialog = dialogOf<QDialog>("confirmDialog");
        QCOMPARE(dialog->findChild<QLabel *>("confirmQuestionLabel")->text(),
                 QStringLiteral("Supprimer la vente FV-2026-0003 ?"));
        QCOMPARE(dialog->findChild<QLabel *>("confirmDetailLabel")->text(),
                 QStringLiteral("Cette action est irréversible."));
        QTest::mouseClick(dialog->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Vente déjà facturée"), false));
        // After the refusal, the row's buttons come back enabled.
        QTRY_VERIFY(inCell<QPushButton>(row, 7, "supprimerButton")->isEnabled());
        // Still only the first list load: a refusal triggers no reload.
        QCOMPARE(env->server().countTo("GET", "ventes-en-attente-v02"), 1);

        // This second press reaches the server's own handler, which deletes the sale.
        QTest::mouseClick(inCell<QPushButton>(row, 7, "supprimerButton"), Qt::LeftButton);
        QTest::mouseClick(dialogOf<QDialog>("confirmDialog")->findChild<QPushButton *>("confirmButton"),
                          Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Vente supprimée avec succès"), true));
        QTRY_COMPARE(list->rows().size(), 1);
        QVERIFY(!env->server().findById("ventes", 3));
    }

    // The details button opens the settlement history. In each label's object name, the number is
    // the settlement's position in the list.
    void settlementHistory()
    {
        open("VenteRegler");
        const int row = rowOf("FV-2026-0006");
        QCOMPARE(cell(row, 6), QStringLiteral("42") + kNnbsp + "000");
        QTest::mouseClick(inCell<QPushButton>(row, 7, "detailsButton"), Qt::LeftButton);
        auto *d = dialogOf<QDialog>("settlementHistoryDialog");
        QVERIFY(d);
        auto text = [d](const QString &name) { return d->findChild<QLabel *>(name)->text(); };
        QCOMPARE(text("dialogTitleLabel"), QStringLiteral("Historique des règlements"));
        QCOMPARE(text("settlementUser0Label"), QStringLiteral("Aïssatou Diallo"));
        QCOMPARE(text("settlementMatricule0Label"), QStringLiteral("MRV000101"));
        QCOMPARE(text("settlementDate0Label"), QStringLiteral("25/11/2026"));
        QCOMPARE(text("settlementMode0Label"), QStringLiteral("Espèces"));
        QCOMPARE(text("settlementLibelle0Label"), QStringLiteral("Acompte à la commande"));
        QCOMPARE(text("settlementPrix0Label"), QStringLiteral("30") + kNnbsp + "000");
        // 22:30 in UTC stays on its own day; an empty label shows no line.
        QCOMPARE(text("settlementDate1Label"), QStringLiteral("25/11/2026"));
        // A settlement with an empty label gets no label widget at all, not an empty one.
        QVERIFY(!d->findChild<QLabel *>("settlementLibelle1Label"));
        QCOMPARE(text("settlementMode1Label"), QStringLiteral("Orange Money"));
        // One avatar per settlement. The second one's URL is built from the avatar base set in
        // init.
        const QList<QWidget *> avatars = d->findChildren<QWidget *>("settlementAvatar");
        QCOMPARE(avatars.size(), 2);
        QVERIFY(avatars.at(1)->property("avatarUrl").toString().endsWith("/avatar/camara.png"));
        // The avatar image is fetched from the server exactly once.
        QTRY_COMPARE(env->server().countTo("GET", "avatar/camara.png"), 1);
        QTest::mouseClick(d->findChild<QPushButton *>("fermerButton"), Qt::LeftButton);
        QTRY_VERIFY(!dialogOf<QDialog>("settlementHistoryDialog"));
    }

    // The rows expect the UTC calendar day in dd/MM/yyyy. For example, 01:00 at +02:00 is 23:00
    // UTC on the 5th, so it shows 05/03, while 23:30 at -01:00 is 00:30 UTC on the 6th, so it
    // shows 06/03. Text that does not parse, or is empty, shows nothing.
    void formatDate_data()
    {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("shown");
        QTest::newRow("utc late") << "2026-03-05T22:30:00.000000Z"
                                  << "05/03/2026";
        QTest::newRow("no zone") << "2024-03-05T10:20:00"
                                 << "05/03/2024";
        QTest::newRow("offset past midnight") << "2026-03-06T01:00:00+02:00"
                                              << "05/03/2026";
        QTest::newRow("negative offset") << "2026-03-05T23:30:00-01:00"
                                         << "06/03/2026";
        QTest::newRow("not a date") << "hier"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void formatDate()
    {
        QFETCH(QString, iso);
        QFETCH(QString, shown);
        QCOMPARE(Shared::_formatDate(iso), shown);
    }

    void unpaidSaleSettledInFull()
    {
        open("VenteNonRegler");
        auto *p = static_cast<VenteNonRegler *>(page.data());
        // The modes must be loaded before Régler is pressed, or the press only reloads them.
        QTRY_VERIFY(!p->modesLoading());
        const RecordedRequest modes = env->server().requestsTo("GET", "mode-paiements").first();
        // The modes request carries none of these headers, unlike the list load and the payment,
        // which carry Authorization.
        QVERIFY(!modes.hasHeader("Authorization") && !modes.hasHeader("Accept") && !modes.hasHeader("Content-Type"));
        QCOMPARE(p->modeLabels().size(), 5);

        const int row = rowOf("FV-2026-0005");
        // The remaining-amount chip reads 8 000 followed by a trailing space, as the amount format
        // writes it.
        QCOMPARE(piece(row, 5, "resteChip")->text, QStringLiteral("8") + kNnbsp + "000 ");
        // An overdue sale shows its repayment date as an ISO text in the danger colour.
        // FV-2026-0005 gets the repaid chip in dark green instead.
        QCOMPARE(piece(rowOf("FV-2026-0004"), 1, "overdueChip")->text, QStringLiteral("2026-12-30"));
        QCOMPARE(piece(rowOf("FV-2026-0004"), 1, "overdueChip")->colour, Theme::danger);
        QVERIFY(!piece(rowOf("FV-2026-0004"), 1, "repaidChip"));
        QVERIFY(piece(row, 1, "repaidChip"));
        QCOMPARE(piece(row, 1, "repaidChip")->colour, Theme::darkGreen);
        // No repayment date: the date alone, no chip under it.
        const int noDate = rowOf("FV-2026-0008");
        QVERIFY(!piece(noDate, 1, "overdueChip") && !piece(noDate, 1, "repaidChip"));
        // Without a repayment date, the date cell has no second line.
        QVERIFY(!list->cellText(noDate, 1).contains(QLatin1Char('\n')));

        QTest::mouseClick(inCell<QPushButton>(row, 6, "reglerButton"), Qt::LeftButton);
        auto *d = dialogOf<Shared::PaymentDialog>("paymentDialog");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel *>("resteLabel")->text(), QStringLiteral("Reste à payer : 8") + kNnbsp + "000 ");
        auto *mode = d->findChild<QComboBox *>("modeCombo");
        auto *montant = d->findChild<QLineEdit *>("montantEdit");
        auto *enregistrer = d->findChild<QPushButton *>("enregistrerButton");
        // No mode is preselected (index -1), so the empty-fields check is the first to fire.
        QCOMPARE(mode->currentIndex(), -1);

        // The checks, in order: fields, then the amount.
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        // Throughout these tests, the second argument of hasToast is false for error toasts and
        // true for success toasts.
        QVERIFY(TestEnv::hasToast(QStringLiteral("Veuillez remplir tous les champs"), false));
        mode->setCurrentIndex(1);
        // Above 0 and at most what remains; nothing is sent otherwise.
        QTest::keyClicks(montant, "-5000");
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        QVERIFY(TestEnv::hasToast(QStringLiteral("Montant invalide"), false));
        montant->clear();
        // Read as 20 000, which is more than the 8 000 remaining.
        QTest::keyClicks(montant, "20 000");
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        QVERIFY(TestEnv::hasToast(QStringLiteral("Le montant dépasse le reste à payer"), false));
        QVERIFY(d->isVisible());
        // None of the three refused presses sent a payment.
        QCOMPARE(env->server().countTo("POST", "ventes-payer/5"), 0);

        montant->clear();
        // The surrounding spaces are ignored, and 8000 equals what remains, so the amount is
        // accepted.
        QTest::keyClicks(montant, " 8000 ");
        // The search text is set before saving, so the reload after the payment must carry it.
        list->searchEdit()->setText("FV");
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        // The button is disabled at once, so a second press cannot send a second payment.
        QVERIFY(!enregistrer->isEnabled()); // one press, one settlement
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Paiement effectué avec succès"), true));
        QTRY_VERIFY(!dialogOf<Shared::PaymentDialog>("paymentDialog"));
        const QList<RecordedRequest> posts = env->server().requestsTo("POST", "ventes-payer/5");
        QCOMPARE(posts.size(), 1);
        const RecordedRequest &post = posts.first();
        // The body holds exactly these four keys, compared as an ordered list.
        QCOMPARE(post.jsonKeys(), (QStringList{"montant", "libelle", "mode_paiement_id", "date_reglements"}));
        QCOMPARE(post.json()["montant"].toDouble(), 8000.0);
        // Checked on the raw body: the amount is written as a JSON number with ".0", not as a
        // string.
        QVERIFY(post.body.contains("\"montant\":8000.0"));
        QCOMPARE(post.json()["libelle"].toString(), QString());
        // Combo index 1 corresponds to mode id 2, which the server records as Orange Money below.
        QCOMPARE(post.json()["mode_paiement_id"].toInt(), 2);
        // The settlement date has no zone, carries milliseconds, and may carry three more digits
        // after them.
        QVERIFY(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?$)")
                    .match(post.json()["date_reglements"].toString())
                    .hasMatch());
        QCOMPARE(post.header("Accept"), QByteArray("application/json"));
        QCOMPARE(post.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(post.header("Authorization"), "Bearer " + env->token().toUtf8());
        // Reloaded with the search text; the sale moved to the paid list.
        QTRY_COMPARE(env->server().requestsTo("GET", "ventes-non-regler-02").size(), 2);
        QCOMPARE(env->server().requestsTo("GET", "ventes-non-regler-02").last().rawQuery,
                 QStringLiteral("page=1&search=FV"));
        // Three unpaid sales become two once FV-2026-0005 is paid in full.
        QTRY_COMPARE(list->rows().size(), 2);
        QCOMPARE(rowOf("FV-2026-0005"), -1);
        QCOMPARE(saleStatut(5), QStringLiteral("regle"));
        // The server appended the settlement. The last one carries the chosen mode's name and the
        // signed-in user's matricule.
        const QJsonArray regs = env->server().findById("ventes", 5)->value("reglements").toArray();
        QCOMPARE(regs.last()["mode_paiement"]["mode_paiements"].toString(), QStringLiteral("Orange Money"));
        QCOMPARE(regs.last()["user"]["matricule"].toString(), QStringLiteral("MRV000101"));
    }

    // PAYÉ and RESTE come from the same whole francs: of 12 000, a fraction paid
    // earlier (5 501.5) shows 5 502 and 6 498, never 5 502 and 6 499, and the
    // 6 498 shown is what may be paid.
    void remainderInWholeFrancs()
    {
        // QJsonArray holds values, so the sale is edited on a copy, written back into the array,
        // and the table is set again.
        QJsonArray sales = env->server().table("ventes");
        for (qsizetype i = 0; i < sales.size(); ++i) {
            QJsonObject sale = sales[i].toObject();
            if (sale["id"].toInt() == 5) {
                sale["totalReglements"] = 5501.5;
                sales[i] = sale;
            }
        }
        env->server().setTable("ventes", sales);
        open("VenteNonRegler");
        QTRY_VERIFY(!static_cast<VenteNonRegler *>(page.data())->modesLoading());
        const int row = rowOf("FV-2026-0005");
        // 5 501.5 rounds to 5 502 paid, and what remains is 12 000 - 5 502 = 6 498.
        QCOMPARE(list->cellText(row, 3), QStringLiteral("12") + kNnbsp + "000 ");
        QCOMPARE(list->cellText(row, 4), QStringLiteral("5") + kNnbsp + "502 ");
        QCOMPARE(piece(row, 5, "resteChip")->text, QStringLiteral("6") + kNnbsp + "498 ");
        QTest::mouseClick(inCell<QPushButton>(row, 6, "reglerButton"), Qt::LeftButton);
        auto *d = dialogOf<Shared::PaymentDialog>("paymentDialog");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel *>("resteLabel")->text(), QStringLiteral("Reste à payer : 6") + kNnbsp + "498 ");
        d->findChild<QComboBox *>("modeCombo")->setCurrentIndex(0);
        auto *montant = d->findChild<QLineEdit *>("montantEdit");
        auto *enregistrer = d->findChild<QPushButton *>("enregistrerButton");
        // One franc above the 6 498 remaining, so it is refused.
        QTest::keyClicks(montant, "6 499");
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        QVERIFY(TestEnv::hasToast(QStringLiteral("Le montant dépasse le reste à payer"), false));
        QCOMPARE(env->server().countTo("POST", "ventes-payer/5"), 0);
        montant->clear();
        // The dot is read as a thousands separator, giving 6 498, which is sent as 6498.0.
        QTest::keyClicks(montant, "6.498");
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Paiement effectué avec succès"), true));
        const QList<RecordedRequest> posts = env->server().requestsTo("POST", "ventes-payer/5");
        QCOMPARE(posts.size(), 1);
        QVERIFY(posts.first().body.contains("\"montant\":6498.0"));
    }

    // What the payment refuses is outlined red as it is typed, with its reason, as
    // the return's quantity is: a 0 as much as a text the amount rule refuses, and
    // more than what remains; "Enregistrer" then sends nothing.
    void settlementAmountOutlined_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason"); // empty: accepted
        // "0" and "000" are both invalid, "1,5" is not a whole amount, and "8 001" is one more
        // than the 8 000 remaining.
        QTest::newRow("zero") << "0" << Format::amountInvalidText();
        QTest::newRow("zeros") << "000" << Format::amountInvalidText();
        QTest::newRow("decimal") << "1,5" << Format::amountNotWholeText();
        QTest::newRow("above what remains") << "8 001"
                                            << "Le montant dépasse le reste à payer";
        QTest::newRow("what remains") << "8 000" << QString();
    }
    void settlementAmountOutlined()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        open("VenteNonRegler");
        QTRY_VERIFY(!static_cast<VenteNonRegler *>(page.data())->modesLoading());
        QTest::mouseClick(inCell<QPushButton>(rowOf("FV-2026-0005"), 6, "reglerButton"), Qt::LeftButton);
        auto *d = dialogOf<Shared::PaymentDialog>("paymentDialog");
        QVERIFY(d);
        d->findChild<QComboBox *>("modeCombo")->setCurrentIndex(0);
        auto *montant = d->findChild<QLineEdit *>("montantEdit");
        QTest::keyClicks(montant, typed);
        // The error flag and the tooltip follow the text as it is typed, before any press.
        QCOMPARE(montant->property("fieldError").toBool(), !reason.isEmpty());
        QCOMPARE(montant->toolTip(), reason);
        // Only the zero row also saves a picture of the dialog.
        if (typed == "0")
            QVERIFY(TestEnv::savePicture(d, TestEnv::dialogPath(QStringLiteral("PaymentDialog-zero"))));
        // Emptied, the field is no longer refused.
        montant->clear();
        QVERIFY(!montant->property("fieldError").toBool());
        // An accepted amount stops here; the refused ones go on to check the press.
        if (reason.isEmpty())
            return;
        QTest::keyClicks(montant, typed);
        QTest::mouseClick(d->findChild<QPushButton *>("enregistrerButton"), Qt::LeftButton);
        // The press shows the same reason as a toast, and nothing is posted.
        QVERIFY(TestEnv::hasToast(reason, false));
        QCOMPARE(env->server().countTo("POST", "ventes-payer/5"), 0);
        // Closed so that no visible paymentDialog is left for dialogOf to find in the next row.
        d->close();
    }

    // Enter in a field does nothing; while the payment is being saved the dialog
    // stays (Esc, "Annuler"); its answer lost, the dialog says so and the list shows
    // what the server holds. One payment is stored.
    void lostSettlementAnswer()
    {
        open("VenteNonRegler");
        QTRY_VERIFY(!static_cast<VenteNonRegler *>(page.data())->modesLoading());
        // The proxy sits between the app and the server. Once the base URL points at it, every
        // later request passes through it.
        FaultProxy proxy(env->server().port());
        AppConfig::setBaseUrl(proxy.baseUrl());
        // A short write timeout turns the held reply into an unknown outcome quickly. It is set
        // back with setWriteTimeoutMs(0) at the end.
        Http::setWriteTimeoutMs(1500);
        const int row = rowOf("FV-2026-0005");
        QTest::mouseClick(inCell<QPushButton>(row, 6, "reglerButton"), Qt::LeftButton);
        auto *d = dialogOf<Shared::PaymentDialog>("paymentDialog");
        QVERIFY(d);
        QPointer<Shared::PaymentDialog> alive(d);
        d->findChild<QComboBox *>("modeCombo")->setCurrentIndex(0);
        auto *montant = d->findChild<QLineEdit *>("montantEdit");
        QTest::keyClicks(montant, "8000");
        // Return in the amount field neither submits nor closes the dialog.
        QTest::keyClick(montant, Qt::Key_Return);
        QVERIFY(alive && d->isVisible());
        QCOMPARE(env->server().countTo("POST", "ventes-payer/5"), 0);

        // The next payment reaches the server, but its reply is held back from the app.
        proxy.holdReplies("POST", QStringLiteral("ventes-payer"), 1);
        QTest::mouseClick(d->findChild<QPushButton *>("enregistrerButton"), Qt::LeftButton);
        // The server received the payment even though the app has no answer yet.
        QTRY_COMPARE(env->server().countTo("POST", "ventes-payer/5"), 1);
        // Escape, Annuler and close() are all refused while the payment is being saved.
        QTest::keyClick(d, Qt::Key_Escape);
        QTest::mouseClick(d->findChild<QPushButton *>("annulerButton"), Qt::LeftButton);
        d->close();
        QVERIFY(alive && d->isVisible());

        // With no answer in time, the dialog reports an unknown outcome and never a success.
        QTRY_VERIFY(TestEnv::hasToast(ErrorText::unknownOutcome(), false));
        QVERIFY(!TestEnv::hasToast(QStringLiteral("Paiement effectué avec succès"), true));
        QTRY_VERIFY(!alive || !alive->isVisible());
        // The list reloads anyway and shows what the server holds: the sale was paid in full, so
        // it is gone.
        QTRY_COMPARE(env->server().requestsTo("GET", "ventes-non-regler-02").size(), 2);
        QTRY_COMPARE(rowOf("FV-2026-0005"), -1); // paid in full: the server moved it
        QCOMPARE(env->server().countTo("POST", "ventes-payer/5"), 1);
        Http::setWriteTimeoutMs(0);
    }

    void settlementWithoutToken()
    {
        open("VenteNonRegler");
        auto *p = static_cast<VenteNonRegler *>(page.data());
        QTRY_VERIFY(!p->modesLoading());
        QTest::mouseClick(inCell<QPushButton>(0, 6, "reglerButton"), Qt::LeftButton);
        auto *d = dialogOf<Shared::PaymentDialog>("paymentDialog");
        d->findChild<QComboBox *>("modeCombo")->setCurrentIndex(0);
        QTest::keyClicks(d->findChild<QLineEdit *>("montantEdit"), "1000");
        bool removed = false;
        // The coroutine removes the stored token and sets the flag when done, and QTRY waits for
        // the flag before the press.
        [](bool *flag) -> QCoro::Task<> {
            co_await LocalStore::instance().removeToken();
            *flag = true;
        }(&removed);
        QTRY_VERIFY(removed);
        QTest::mouseClick(d->findChild<QPushButton *>("enregistrerButton"), Qt::LeftButton);
        // With no token, the dialog stays open with its button enabled, and the row's sale gets no
        // payment request.
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Token non trouvé"), false));
        QVERIFY(d->isVisible());
        QVERIFY(d->findChild<QPushButton *>("enregistrerButton")->isEnabled());
        QCOMPARE(env->server()
                     .requestsTo("POST", QStringLiteral("ventes-payer/%1").arg(list->rows().first()["id"].toInt()))
                     .size(),
                 0);
        d->close();
    }

    // A sale whose id is not a whole number is no row, so it is never settled as ventes-payer/0.
    void noSettlementWithoutAWholeId()
    {
        // The sale's id is replaced by a text. The other sales keep their whole ids and still
        // load.
        QJsonObject sale = env->server().findById("ventes", 5).value();
        QJsonArray sales = env->server().table("ventes");
        for (int i = 0; i < sales.size(); ++i)
            if (sales.at(i).toObject().value("id").toInt() == 5) {
                sale.insert("id", "cinq");
                sales.replace(i, sale);
            }
        env->server().setTable("ventes", sales);
        open("VenteNonRegler");
        auto *p = static_cast<VenteNonRegler *>(page.data());
        QTRY_VERIFY(!p->modesLoading());
        // The sale with a text id is dropped from the rows while the others remain.
        QCOMPARE(rowOf("FV-2026-0005"), -1);
        QVERIFY(!list->rows().isEmpty());
        // No request of any kind went to a ventes-payer path.
        for (const RecordedRequest &r : env->server().requests())
            QVERIFY2(!r.path.startsWith(QLatin1String("ventes-payer")), qPrintable(r.path));
    }

    // Modes that fail to load say why in a toast; "Régler" then loads them again
    // and says they are loading, and the next press opens the dialog.
    void modesFailedShowSnackBar_data()
    {
        // The rows come from the shared FailedLoads helper, each with the reply to fake and the
        // toast it should give.
        FailedLoads::addColumns();
        FailedLoads::addRows();
    }
    void modesFailedShowSnackBar()
    {
        const FailedLoads::Row failure = FailedLoads::current();
        const QString &toast = failure.toast;
        env->server().setOverride("GET", "mode-paiements", failure.reply);
        open("VenteNonRegler");
        auto *p = static_cast<VenteNonRegler *>(page.data());
        QTRY_VERIFY(!p->modesLoading());
        // Exactly one toast: the failure is said once.
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{toast});
        QVERIFY(TestEnv::hasToast(toast, false));
        // With no modes, Régler opens no dialog. It starts a new load and shows a loading message.
        QTest::mouseClick(inCell<QPushButton>(0, 6, "reglerButton"), Qt::LeftButton);
        QVERIFY(!dialogOf<Shared::PaymentDialog>("paymentDialog"));
        QTRY_VERIFY(window->findChild<QLabel *>() != nullptr);
        bool snack = false;
        for (QLabel *l : window->findChildren<QLabel *>())
            snack = snack || l->text() == QStringLiteral("Chargement des modes de paiement...");
        QVERIFY(snack);
        // The press sent the second modes request.
        QTRY_COMPARE(env->server().requestsTo("GET", "mode-paiements").size(), 2);
        QTRY_VERIFY(!p->modesLoading());
        QCOMPARE(p->modeLabels().size(), 5);
        QTest::mouseClick(inCell<QPushButton>(0, 6, "reglerButton"), Qt::LeftButton);
        QTRY_VERIFY(dialogOf<Shared::PaymentDialog>("paymentDialog"));
        // The third press uses the modes now loaded and sends no new request, and still only one
        // toast has been shown.
        QCOMPARE(env->server().requestsTo("GET", "mode-paiements").size(), 2);
        QCOMPARE(TestEnv::toastTexts().size(), 1);
    }

    // Modes that keep failing: a press says they load while they do, then the
    // failure alone, once; the loading bar goes with it.
    void modesThatKeepFailingSayItOnce()
    {
        env->server().setOverride("GET", "mode-paiements", DevOverride{500, "{}"});
        open("VenteNonRegler");
        auto *p = static_cast<VenteNonRegler *>(page.data());
        QTRY_VERIFY(!p->modesLoading());
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{QStringLiteral("Erreur serveur 500")});
        TestEnv::closeToasts();
        // This override keeps the next modes request unanswered until releaseHeld is called.
        DevOverride held{500, "{}"};
        held.held = true;
        held.times = 1;
        env->server().setOverride("GET", "mode-paiements", held);
        // Looks only at visible labels named snackBar that carry the loading text.
        const auto snackShown = [this] {
            for (QLabel *l : window->findChildren<QLabel *>(QStringLiteral("snackBar")))
                if (l->isVisible() && l->text() == QStringLiteral("Chargement des modes de paiement..."))
                    return true;
            return false;
        };
        QTest::mouseClick(inCell<QPushButton>(0, 6, "reglerButton"), Qt::LeftButton);
        // One held reply means the press's request has arrived.
        QTRY_COMPARE(env->server().heldReplies(), 1);
        QVERIFY(p->modesLoading());
        QVERIFY(snackShown());
        // No toast appears while the modes are loading.
        QVERIFY(TestEnv::toastTexts().isEmpty());
        env->server().releaseHeld();
        QTRY_VERIFY(!p->modesLoading());
        QTRY_VERIFY(!snackShown());
        // After the release, the loading message is gone and the failure is said once, with no
        // dialog opened.
        QCOMPARE(TestEnv::toastTexts(), QStringList{QStringLiteral("Erreur serveur 500")});
        QVERIFY(!dialogOf<Shared::PaymentDialog>("paymentDialog"));
    }

    void invoiceFromTheList()
    {
        open("VenteNonRegler");
        // On the unpaid list, the invoice button sits in column 2.
        QTest::mouseClick(inCell<QPushButton>(rowOf("FV-2026-0004"), 2, "factureButton"), Qt::LeftButton);
        auto *d = dialogOf<Shared::InvoiceDialog>("invoiceDialog");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel *>("invoiceNumberLabel")->text(), QStringLiteral("No Facture : FV-2026-0004"));
        d->close();
    }

    void renderPages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("pending") << "VenteAttentePage";
        QTest::newRow("paid") << "VenteRegler";
        QTest::newRow("unpaid") << "VenteNonRegler";
        QTest::newRow("dashboard") << "DashboardPage";
        QTest::newRow("till") << "NouvelleVentePage";
    }
    void renderPages()
    {
        QFETCH(QString, name);
        QWidget *shown = nullptr;
        // The three list pages start with "Vente" and go through open. The dashboard and the till
        // page, NouvelleVentePage included, are shown directly.
        if (name.startsWith("Vente")) {
            open(name);
            shown = page;
        } else {
            std::function<bool()> loading;
            if (name == "DashboardPage") {
                auto *p = TestEnv::show<DashboardPage>(QSize(1280, 860), window);
                shown = p;
                loading = [p] { return p->isLoading(); };
            } else {
                auto *p = TestEnv::show<NouvelleVentePage>(QSize(1280, 860), window);
                shown = p;
                loading = [p] { return p->isLoading(); };
            }
            // Both pages read the server at once; the picture waits for the replies.
            QTRY_VERIFY(!env->server().requests().isEmpty());
            TestEnv::waitQuiet(env->server(), loading);
        }
        // Compares a picture of the page once its data has arrived.
        QVERIFY(TestEnv::pagePicture(shown, name));
    }
};

MIRVOLA_TEST_MAIN(TestVenteLists)
#include "tst_vente_lists.moc"
