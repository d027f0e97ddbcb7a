// The purchase order lists against the stand-in server: each list's request line,
// search and pager, a pending order confirmed and then in the history, a deletion,
// and the purchase invoice saved from the dialog's "Telecharger".
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/notification.h"
#include "core/widgets/save_document.h"
#include "core/widgets/theme.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "screens/admin/stocks/commande_attente.h"
#include "screens/admin/stocks/historique_commande.h"
#include "support/amount_text.h"
#include "support/fixture.h"
#include "support/pdf_text.h"
#include "support/test_main.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Builds the expected amount text. Spaces between digit groups become kNnbsp and one trailing
// space is added, so "248 000" gives 248, kNnbsp, 000 and a space.
QString money(const QString &digits)
{
    QString s = digits;
    s.replace(QLatin1Char(' '), kNnbsp);
    return s + QLatin1Char(' ');
}

// Builds one purchase line. prix_public is set to 99999 so that purchaseInvoice can check this
// figure never reaches the PDF.
QJsonObject line(const QString &designation, double quantite, double prixCession)
{
    return QJsonObject{{"produit_id", 1},
                       {"quantite", quantite},
                       {"prix_cession", prixCession},
                       {"prix_public", 99999},
                       {"produits", QJsonObject{{"designation", designation}}}};
}

// A confirmed order of supplier 1 (LABOREX GUINÉE).
QJsonObject historyOrder(int id, const QString &identifiant, double total, double paid)
{
    // statut follows payment: "regle" once paid reaches the total, "non_regle" otherwise.
    // created_at falls late in a UTC day, so a date shifted by a time-zone conversion would show
    // up in the date column.
    return QJsonObject{{"id", id},
                       {"identifiant", identifiant},
                       {"statut", paid >= total ? "regle" : "non_regle"},
                       {"created_at", "2026-12-01T23:30:00.000000Z"},
                       {"date_facture", "2026-12-01"},
                       {"remise", 0},
                       {"montant_total", total},
                       {"totalReglements", paid},
                       {"fournisseur_id", 1},
                       {"fournisseur", QJsonObject{{"prenom", "LABOREX GUINÉE"}, {"nom", "KALOUM"}}},
                       {"ligne_achat", QJsonArray{}},
                       {"reglement_fournisseurs", QJsonArray{}}};
}

} // namespace

// Opens the pending, history and validated order pages in one window and checks both their widgets
// and the requests the server recorded.
class TestCommandeListes : public QObject
{
    Q_OBJECT

private:
    // env is built once in initTestCase and reset before each test.
    std::unique_ptr<TestEnv> env;
    // window owns the page shown in it. Resetting it in cleanup destroys the page.
    std::unique_ptr<QWidget> window;
    // page is a QPointer, so it reads null once the page is destroyed rather than dangling.
    QPointer<QWidget> page;

    template <class Page> Page *open()
    {
        // The page is shown without waiting for its load. Each test then calls waitLoaded itself
        // and can still count the first request.
        auto *p = TestEnv::show<Page>(QSize(1360, 900), window, TestEnv::Show{.activate = true, .waitLoaded = false});
        page = p;
        return p;
    }
    // Returns the first PagedListFrame under the page. Every list helper below goes through it, so
    // open() must have set page first.
    Kit::PagedListFrame *frame() const { return page->findChild<Kit::PagedListFrame *>(); }
    bool waitLoaded() const
    {
        // QTRY_VERIFY returns from the enclosing function on failure, so it runs inside a void
        // lambda. The state is then read again so that the caller's QVERIFY fails as well.
        [&] { QTRY_VERIFY(!frame()->isLoading()); }();
        return !frame()->isLoading();
    }
    // Returns every GET to the given path, in the order received. Its size is how many times a
    // list was loaded.
    QList<RecordedRequest> loads(const char *path) const
    {
        return env->server().requestsTo("GET", QString::fromLatin1(path));
    }
    QString text(int row, int column) const { return frame()->table()->model()->index(row, column).data().toString(); }
    int rows() const { return frame()->table()->model()->rowCount(); }
    template <class T> T *cell(int row, int column) const
    {
        return qobject_cast<T *>(frame()->cellWidget(row, column));
    }
    // A painted amount chip.
    const Kit::ListCell &chip(int row, int column) const { return frame()->recordTable()->cell(row, column); }
    // Finds a row by the order identifier written on its column 2 button. It returns -1 when no
    // row carries it, which the tests use to show that an order left the list.
    int rowOf(const QString &identifiant) const
    {
        for (int r = 0; r < rows(); ++r)
            if (cell<QPushButton>(r, 2)->text() == identifiant)
                return r;
        return -1;
    }
    QString visiblePanel() const { return frame()->visiblePanel()->objectName(); }
    QDialog *confirmDialog() const
    {
        QDialog *d = nullptr;
        // d is assigned inside the polled condition, so the dialog found on the passing poll is
        // returned. It stays null if the poll times out.
        [&] { QTRY_VERIFY((d = window->findChild<QDialog *>("confirmDialog"))); }();
        return d;
    }
    // findChildren searches recursively, so labels nested in the dialog's layouts are included.
    static QStringList labelsOf(QWidget *w)
    {
        QStringList out;
        for (QLabel *l : w->findChildren<QLabel *>())
            out << l->text();
        return out;
    }
    // Posted layout requests are flushed first so that the saved picture shows the settled layout.
    void savePage(const QString &pageClass)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(TestEnv::pagePicture(window, pageClass));
    }

private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void init()
    {
        // Each test starts from reset server data and a signed-in session. noTokenSendsNothing
        // resets again to drop the session.
        env->reset();
        env->signIn();
        SaveFileDialog::resetSeam();
    }

    void cleanup()
    {
        // Toasts are closed and the host is cleared before window.reset destroys the window and
        // the page inside it.
        TestEnv::closeToasts();
        ToastHost::instance().setHost(nullptr);
        window.reset();
    }

    void pendingListShowsThePendingOrders()
    {
        open<CommandeAttentePage>();
        QVERIFY(waitLoaded());
        // Exactly one GET is expected: the first load asks for page 1 with an empty search and
        // carries the token from signIn.
        const auto sent = loads("commandes-attentes-v02");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().rawQuery, QStringLiteral("page=1&search="));
        QCOMPARE(sent.first().header("Accept"), QByteArray("application/json"));
        QCOMPARE(sent.first().header("Authorization"), "Bearer " + env->token().toUtf8());
        QCOMPARE(frame()->findChild<QLabel *>("breadTitleLabel")->text(), QStringLiteral("Commandes en attente"));
        QCOMPARE(frame()->searchEdit()->placeholderText(), QStringLiteral("Rechercher facture ou fournisseur..."));
        QStringList headers;
        for (int c = 0; c < frame()->table()->model()->columnCount(); ++c)
            headers << frame()->table()->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"N°", "DATE", "FACTURE", "FOURNISSEUR", "MONTANT", "VALIDER", "SUPPRIMER"}));
        // The seed's three pending orders, newest first; the last has no supplier.
        QCOMPARE(rows(), 3);
        QCOMPARE(text(0, 0), QStringLiteral("1"));
        QCOMPARE(text(0, 1), QStringLiteral("15-12-2026"));
        QCOMPARE(cell<QPushButton>(0, 2)->text(), QStringLiteral("CA-2026-0007"));
        // An order without a supplier shows "-" instead of an empty cell.
        QCOMPARE(text(0, 3), QStringLiteral("-"));
        // The amount column is read with cellText and compared with the money format.
        QCOMPARE(frame()->cellText(0, 4), money("248 000"));
        QCOMPARE(text(2, 3), QStringLiteral("UBIPHARM CONAKRY"));
        QCOMPARE(cell<QPushButton>(0, 5)->text(), QStringLiteral("Valider"));
        QCOMPARE(cell<QPushButton>(0, 6)->text(), QStringLiteral("Supprimer"));
        savePage(QStringLiteral("CommandeAttentePage"));
    }

    // Confirmed on page 1 of a search, the order leaves the pending list and is in the history.
    void confirmedOrderMovesToTheHistory()
    {
        open<CommandeAttentePage>();
        QVERIFY(waitLoaded());
        frame()->searchEdit()->setFocus();
        // The test waits until typing has produced the second GET, the search load.
        QTest::keyClicks(frame()->searchEdit(), "CA-2026");
        QTRY_COMPARE(loads("commandes-attentes-v02").size(), 2);
        QVERIFY(waitLoaded());
        const int row = rowOf(QStringLiteral("CA-2026-0003"));
        QVERIFY(row >= 0);
        // Column 5 is VALIDER. The confirmation dialog opens before anything is sent.
        QTest::mouseClick(cell<QPushButton>(row, 5), Qt::LeftButton);
        QDialog *dialog = confirmDialog();
        QVERIFY(labelsOf(dialog).contains(QStringLiteral("Valider la facture CA-2026-0003 ?")));
        QVERIFY(labelsOf(dialog).contains(
            QStringLiteral("Cette action confirmera la commande et la fera passer dans l'historique.")));
        QCOMPARE(dialog->findChild<QPushButton *>("annulerButton")->text(), QStringLiteral("Annuler"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);

        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Facture CA-2026-0003 validée avec succès"), true));
        // The order id (3) is in the path. The body is empty, yet Content-Type is still
        // application/json.
        const RecordedRequest post = env->server().requestsTo("POST", "commandes-confirmer-v02/3").first();
        QVERIFY(post.body.isEmpty());
        QCOMPARE(post.header("Accept"), QByteArray("application/json"));
        QCOMPARE(post.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(post.header("Authorization"), "Bearer " + env->token().toUtf8());
        // The reload is page 1 with the text the field still holds (decision 15).
        QTRY_COMPARE(loads("commandes-attentes-v02").size(), 3);
        QCOMPARE(loads("commandes-attentes-v02").last().rawQuery, QStringLiteral("page=1&search=CA-2026"));
        QVERIFY(waitLoaded());
        // The order is gone from the pending list, which goes from three rows to two.
        QCOMPARE(rowOf(QStringLiteral("CA-2026-0003")), -1);
        QCOMPARE(rows(), 2);

        // The history page opens through the same window member, and page now points at it.
        open<HistoriqueCommandePage>();
        QVERIFY(waitLoaded());
        QCOMPARE(loads("commandes-v02").last().rawQuery, QStringLiteral("page=1&search="));
        const int h = rowOf(QStringLiteral("CA-2026-0003"));
        QVERIFY(h >= 0);
        QCOMPARE(text(h, 3), QStringLiteral("UBIPHARM CONAKRY"));
        // CA-2026-0003 has nothing paid. Its paid chip reads 0 in Theme::orange, and its remaining
        // chip shows the whole 637 500 in redAccent.
        const Kit::ListCell &paid = chip(h, 5);
        const Kit::ListCell &reste = chip(h, 6);
        QCOMPARE(paid.name, QStringLiteral("paidChip"));
        QCOMPARE(paid.text, money("0"));
        QCOMPARE(paid.colour, Theme::orange);
        QCOMPARE(reste.name, QStringLiteral("resteChip"));
        QCOMPARE(reste.text, money("637 500"));
        QCOMPARE(reste.colour, Kit::Colors::redAccent);
        // A settled order shows two green chips.
        const int settled = rowOf(QStringLiteral("CA-2026-0001"));
        // When paid covers the total, both chips take Theme::brand.
        QCOMPARE(chip(settled, 5).colour, Theme::brand);
        QCOMPARE(chip(settled, 6).colour, Theme::brand);
        savePage(QStringLiteral("HistoriqueCommandePage"));
    }

    void deletion()
    {
        open<CommandeAttentePage>();
        QVERIFY(waitLoaded());
        // The row is found once and used for both presses, since cancelling leaves the list as it
        // is.
        const int row = rowOf(QStringLiteral("CA-2026-0006"));
        // "Retour" sends nothing.
        QTest::mouseClick(cell<QPushButton>(row, 6), Qt::LeftButton);
        QDialog *dialog = confirmDialog();
        QVERIFY(labelsOf(dialog).contains(QStringLiteral("Supprimer la facture CA-2026-0006 ?")));
        QVERIFY(labelsOf(dialog).contains(QStringLiteral("Cette action est irréversible.")));
        QCOMPARE(dialog->findChild<QPushButton *>("confirmButton")->text(), QStringLiteral("Oui, supprimer"));
        QCOMPARE(dialog->findChild<QPushButton *>("annulerButton")->text(), QStringLiteral("Retour"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("annulerButton"), Qt::LeftButton);
        // The dialog is gone after "Retour", and no DELETE was recorded.
        QTRY_VERIFY(!window->findChild<QDialog *>("confirmDialog"));
        QCOMPARE(env->server().countTo("DELETE", "commandes-delete-v02/6"), 0);

        QTest::mouseClick(cell<QPushButton>(row, 6), Qt::LeftButton);
        QTest::mouseClick(confirmDialog()->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Facture CA-2026-0006 annulée avec succès"), true));
        QCOMPARE(env->server().countTo("DELETE", "commandes-delete-v02/6"), 1);
        // The record is removed from the server's achats table, and the list reloads: a second
        // GET, two rows left.
        QVERIFY(!env->server().findById("achats", 6));
        QTRY_COMPARE(loads("commandes-attentes-v02").size(), 2);
        QVERIFY(waitLoaded());
        QCOMPARE(rows(), 2);
    }

    // Each row pairs an action with a refused reply. A string message is shown as it is. A body
    // that is not JSON, or a message that is not text, falls back to the action's own error
    // wording.
    void refusals_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("confirm, message")
            << true << 422 << QByteArray(R"({"message":"Stock verrouillé"})") << "Stock verrouillé";
        QTest::newRow("confirm, not JSON") << true << 400 << QByteArray("<html>") << "Erreur lors de la validation";
        QTest::newRow("delete, message not text")
            << false << 422 << QByteArray(R"({"message":42})") << "Erreur lors de l'annulation";
    }
    void refusals()
    {
        QFETCH(bool, confirm);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        // The override targets order 7, which the default list shows in row 0 (CA-2026-0007).
        env->server().setOverride(confirm ? "POST" : "DELETE",
                                  confirm ? "commandes-confirmer-v02/7" : "commandes-delete-v02/7",
                                  DevOverride{status, body, "application/json", 200});
        open<CommandeAttentePage>();
        QVERIFY(waitLoaded());
        auto *button = cell<QPushButton>(0, confirm ? 5 : 6);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(confirmDialog()->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        // The row's button waits for its request (decision 6).
        QTRY_VERIFY(!cell<QPushButton>(0, confirm ? 5 : 6)->isEnabled());
        QTRY_VERIFY(TestEnv::hasToast(toast, false));
        QVERIFY(cell<QPushButton>(0, confirm ? 5 : 6)->isEnabled());
        // A refusal does not reload the list.
        QCOMPARE(loads("commandes-attentes-v02").size(), 1);
    }

    // 120 orders in the history: three pages of 50, numbered across pages; the
    // pager keeps the search text; the close icon reloads page 1 at once.
    void historySearchAndPager()
    {
        QJsonArray orders;
        // Identifiers are zero-padded to three digits (HX-001 to HX-120), totals are 1000 × i, and
        // nothing is paid.
        for (int i = 1; i <= 120; ++i)
            orders.append(historyOrder(i, QStringLiteral("HX-%1").arg(i, 3, 10, QLatin1Char('0')), 1000.0 * i, 0));
        env->server().setTable("achats", orders);
        open<HistoriqueCommandePage>();
        QVERIFY(waitLoaded());
        // 120 orders at 50 a page make three pages: 50, 50 and the last 20.
        QCOMPARE(rows(), 50);
        QCOMPARE(frame()->findChild<QLabel *>("pagerLabel")->text(), QStringLiteral("Page 1 sur 3"));
        QTest::mouseClick(frame()->findChild<QPushButton *>("page3Button"), Qt::LeftButton);
        QTRY_COMPARE(loads("commandes-v02").size(), 2);
        QVERIFY(waitLoaded());
        QCOMPARE(loads("commandes-v02").last().rawQuery, QStringLiteral("page=3&search="));
        // Numbering runs across pages, so page 3 starts at 101.
        QCOMPARE(text(0, 0), QStringLiteral("101"));
        QCOMPARE(text(0, 1), QStringLiteral("01-12-2026")); // the date written, late in a UTC day
        QCOMPARE(rows(), 20);

        frame()->searchEdit()->setFocus();
        QTest::keyClicks(frame()->searchEdit(), "laborex");
        QTRY_COMPARE(loads("commandes-v02").size(), 3);
        QVERIFY(waitLoaded());
        // A new search always restarts at page 1.
        QCOMPARE(loads("commandes-v02").last().rawQuery, QStringLiteral("page=1&search=laborex"));
        QTest::mouseClick(frame()->findChild<QPushButton *>("page2Button"), Qt::LeftButton);
        QTRY_COMPARE(loads("commandes-v02").size(), 4);
        QCOMPARE(loads("commandes-v02").last().rawQuery, QStringLiteral("page=2&search=laborex"));
        QVERIFY(waitLoaded());
        // Every order belongs to supplier 1, so searching "laborex" keeps all 120, and page 2
        // starts at 51.
        QCOMPARE(text(0, 0), QStringLiteral("51"));

        auto *clear = frame()->findChild<QToolButton *>("searchClearButton");
        // The clear button is visible while the field holds text. Pressing it empties the field
        // and reloads page 1 at once.
        QVERIFY(clear->isVisible());
        QTest::mouseClick(clear, Qt::LeftButton);
        QTRY_COMPARE(loads("commandes-v02").size(), 5);
        QCOMPARE(loads("commandes-v02").last().rawQuery, QStringLiteral("page=1&search="));
        QCOMPARE(frame()->searchEdit()->text(), QString());
    }

    void noTokenSendsNothing()
    {
        env->reset(); // signed out
        open<HistoriqueCommandePage>();
        QVERIFY(waitLoaded());
        // Without a session, no GET is sent at all.
        QCOMPARE(loads("commandes-v02").size(), 0);
        // Not "no data": the failure says why nothing was loaded.
        QCOMPARE(visiblePanel(), QStringLiteral("failureState"));
        QCOMPARE(frame()->findChild<QLabel *>("failureText")->text(), QStringLiteral("Token non trouvé"));
    }

    // The invoice dialog of a list row, at `prix_cession`, and its PDF.
    void purchaseInvoice()
    {
        // Two lines cost 3 × 1500 = 4500 and 2 × 250 = 500, for a total of 5000. Less the remise
        // of 500, the net is 4500.
        QJsonObject order = historyOrder(500, QStringLiteral("FA/2026 001"), 5000, 0);
        order.insert("remise", 500);
        order.insert("fournisseur",
                     QJsonObject{{"prenom", "LABOREX GUINÉE"}, {"nom", "KALOUM"}, {"telephone", "664 00 00 01"}});
        order.insert("ligne_achat", QJsonArray{line("IBUPROFÈNE 400MG", 3, 1500), line("GAZE STÉRILE", 2, 250)});
        env->server().setTable("achats", QJsonArray{order});
        open<HistoriqueCommandePage>();
        QVERIFY(waitLoaded());
        QTest::mouseClick(cell<QPushButton>(0, 2), Qt::LeftButton);
        Shared::InvoiceDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<Shared::InvoiceDialog *>()));
        auto label = [dialog](const char *name) {
            return dialog->findChild<QLabel *>(QString::fromLatin1(name))->text();
        };
        auto total = [dialog](const char *row) {
            return dialog->findChild<QWidget *>(QString::fromLatin1(row))
                ->findChild<QLabel *>("totalValueLabel")
                ->text();
        };
        QCOMPARE(label("partyNameLabel"), QStringLiteral("LABOREX GUINÉE KALOUM"));
        QCOMPARE(label("invoiceNumberLabel"), QStringLiteral("No Facture : FA/2026 001"));
        QCOMPARE(label("invoiceDateLabel"), QStringLiteral("Date : 2026-12-01"));
        // Thousands are grouped with kNnbsp, while 500 has no separator.
        QCOMPARE(total("montantTotalRow"), QStringLiteral("5") + kNnbsp + QStringLiteral("000"));
        QCOMPARE(total("remiseRow"), QStringLiteral("500"));
        QCOMPARE(total("montantNetRow"), QStringLiteral("4") + kNnbsp + QStringLiteral("500"));

        const QString path = TestEnv::documentPath(QStringLiteral("facture-achat.pdf"));
        // The file is removed first, so QFile::exists proves this click wrote it.
        QFile::remove(path);
        // The name is given without ".pdf". The exists check below expects the extension to be
        // added.
        SaveFileDialog::setNextFileName(TestEnv::documentPath(QStringLiteral("facture-achat")));
        QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Facture téléchargée avec succès"), true));
        // The slash and the space of "FA/2026 001" each become an underscore in the suggested
        // name.
        QCOMPARE(SaveFileDialog::requests().first().suggestedName, QStringLiteral("Facture_FA_2026_001.pdf"));
        QVERIFY(QFile::exists(path));
        const QString pdf = PdfText::all(path);
        // The PDF writes the date as 01/12/2026, while the dialog shows 2026-12-01. Each line
        // reads designation, unit price, quantity and line total.
        for (const QString &e :
             {QStringLiteral("PHARMACIE DU NIGER"), QStringLiteral("No Facture : FA/2026 001"),
              QStringLiteral("Date : 01/12/2026"), QStringLiteral("LABOREX GUINÉE KALOUM"),
              QStringLiteral("Téléphone : 664 00 00 01"), QStringLiteral("IBUPROFÈNE 400MG 1 500 3 4 500"),
              QStringLiteral("GAZE STÉRILE 250 2 500"), QStringLiteral("Montant Total 5 000"),
              QStringLiteral("Remise 500"), QStringLiteral("Montant Net 4 500"),
              QStringLiteral("Facture FA/2026 001 Page 1 / 1")})
            QVERIFY2(pdf.contains(e), qPrintable(e + QStringLiteral("\n--- in ---\n") + pdf));
        QVERIFY(!pdf.contains(QStringLiteral("99 999"))); // lines are priced at prix_cession
        dialog->close();
    }

    void validatedOrdersBanner()
    {
        open<CommandeValider>();
        QCOMPARE(page->findChild<QLabel *>("breadTitleLabel")->text(), QStringLiteral("Commandes validées"));
        // The validated-orders page only shows its banner and sends no request.
        QVERIFY(env->server().requests().isEmpty());
        savePage(QStringLiteral("CommandeValider"));
    }
};

MIRVOLA_TEST_MAIN(TestCommandeListes)
#include "tst_commande_listes.moc"
