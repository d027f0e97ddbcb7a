// The new purchase order driven from the keyboard against the stand-in server:
// supplier and product picked, lines added, edited and removed, the order made.
#include "core/config.h"
#include "core/http.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/kit/timing.h"
#include "core/widgets/notification.h"
#include "screens/admin/stocks/commande_attente.h"
#include "screens/admin/stocks/commande_non_regler.h"
#include "screens/admin/stocks/nouvelle_commande.h"
#include "support/amount_text.h"
#include "support/failed_loads.h"
#include "support/fault_proxy.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Builds one row of the server's paniers_achats table for user 1, with a fixed public price of
// 12500. prixCession is a QJsonValue so a test can pass it as a number or as a string (removeLine
// passes "1250"). The expiry date defaults to 2028-01-31.
QJsonObject cartRow(int id, int produitId, int quantite, const QJsonValue &prixCession,
                    const QJsonValue &date = QStringLiteral("2028-01-31"))
{
    return QJsonObject{{"id", id},
                       {"user_id", 1},
                       {"produit_id", produitId},
                       {"quantite", quantite},
                       {"prix_public", 12500},
                       {"prix_cession", prixCession},
                       {"date_peremption", date}};
}

// A QLineEdit shows each added action as a QToolButton child; this returns the child whose
// defaultAction is the given action, so a test can click the field's clear button with the mouse.
// It returns null when no such child exists.
QToolButton *buttonOf(QLineEdit *field, QAction *action)
{
    for (QToolButton *b : field->findChildren<QToolButton *>())
        if (b->defaultAction() == action)
            return b;
    return nullptr;
}

} // namespace

class TestNouvelleCommande : public QObject
{
    Q_OBJECT

private:
    // Made once in initTestCase() and reset in each init(), unlike the page and window, which are
    // rebuilt for every test.
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;
    QPointer<NouvelleCommandePage> page;
    // URL of every reply the shared Http manager finished. Tests use it to know that a late, stale
    // or orphaned reply has really arrived before they check that it changed nothing.
    QStringList finishedUrls;

    template <class T> T *child(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    Kit::AutocompleteField *produit() const { return child<Kit::AutocompleteField>("produitEdit"); }
    Kit::AutocompleteField *fournisseur() const { return child<Kit::AutocompleteField>("fournisseurEdit"); }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(QString::fromLatin1(name)); }
    Kit::RecordTable *cartTable() const { return child<Kit::RecordTable>("cartTable"); }
    int cartRows() const { return cartTable()->model()->rowCount(); }
    QString cell(int row, int column) const { return cartTable()->cellText(row, column); }
    QString totalText() const { return child<QLabel>("totalGeneralLabel")->text(); }
    QString chipText() const { return child<QLabel>("countChipLabel")->text(); }
    Kit::FailureState *cartFailure() const { return child<Kit::FailureState>("cartFailureState"); }
    // The cart counts as empty only when the empty state is shown and the table is hidden.
    // isHidden reads each widget's own flag, whether or not the window is visible.
    bool cartIsEmpty() const { return !child<QWidget>("cartEmptyState")->isHidden() && cartTable()->isHidden(); }
    QPushButton *rowButton(int row, const char *name) const
    {
        // Column 7 holds each row's action widget; the named button is looked up inside it.
        return cartTable()->cellWidget(row, 7)->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    QStringList searchesSent() const
    {
        QStringList out;
        // The opening load of the catalogue carries no query at all, so skipping empty queries
        // leaves only the searches typed by the user, in the order they were sent.
        for (const RecordedRequest &r : env->server().requestsTo("GET", "produits-commandes-02"))
            if (!r.rawQuery.isEmpty())
                out << r.query("search");
        return out;
    }

    void showPage()
    {
        // activate makes the window active, so key clicks and focus checks reach the fields.
        page = TestEnv::show<NouvelleCommandePage>(QSize(1360, 1000), window, TestEnv::Show{.activate = true});
    }
    void openPage()
    {
        // Waits for the three suppliers, for exactly one cart GET, and for Valider, which is
        // enabled only after the cart is read. Tests that need a page left in a failed state call
        // showPage() instead.
        showPage();
        QTRY_COMPARE(page->fournisseurs().size(), 3);
        QTRY_COMPARE(env->server().countTo("GET", "paniers-achats"), 1);
        // The button comes once the cart is read.
        QTRY_VERIFY(child<QPushButton>("validerButton")->isEnabled());
    }

    void typeInto(QLineEdit *field, const QString &text) { TestEnv::typeInto(window.get(), field, text); }

    void replaceText(QLineEdit *field, const QString &text)
    {
        // Select-all and then Backspace empty the field before typing, so an empty text leaves the
        // field empty, as the "no quantity" cases rely on.
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        TestEnv::typeText(field, text);
    }

    // Puts lines in the user's cart on the server and opens the page on them.
    void reopenWithCart(const QJsonArray &rows)
    {
        // The old page is destroyed first, so the new page's load reads the rows just set.
        // Requests are cleared, so openPage() can expect exactly one cart GET from this page.
        window.reset();
        env->server().setTable("paniers_achats", rows);
        env->server().clearRequests();
        openPage();
        // Waits until the page holds as many lines as were seeded.
        QTRY_COMPARE(page->panier().size(), rows.size());
    }

    void pickSupplier(const QString &typed)
    {
        typeInto(fournisseur(), typed);
        QTRY_VERIFY(fournisseur()->isOffering());
        // Tab takes the highlighted option.
        QTest::keyClick(fournisseur(), Qt::Key_Tab);
    }

    void pickProduct(const QString &typed, int downs = 0)
    {
        typeInto(produit(), typed);
        QTRY_VERIFY(produit()->isOffering());
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(produit(), Qt::Key_Down);
        QTest::keyClick(produit(), Qt::Key_Tab);
        // Focus moving to quantiteEdit shows that the pick was taken. downs first moves the
        // highlight down that many options.
        QTRY_VERIFY(edit("quantiteEdit")->hasFocus());
    }

    QDialog *openEditDialog(int row)
    {
        QTest::mouseClick(rowButton(row, "modifierButton"), Qt::LeftButton);
        QDialog *dialog = nullptr;
        // QTRY_VERIFY returns from the function it is in on failure, which cannot compile in a
        // function that returns a pointer; the void lambda holds it instead, and on timeout dialog
        // stays null.
        [&] { QTRY_VERIFY((dialog = window->findChild<QDialog *>("editLigneDialog"))); }();
        return dialog;
    }

    void valider() { QTest::mouseClick(child<QPushButton>("validerButton"), Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        // Connected once for the whole run, to the application's shared network manager.
        QObject::connect(Http::manager(), &QNetworkAccessManager::finished, this,
                         [this](QNetworkReply *reply) { finishedUrls << reply->url().toString(); });
    }

    void init()
    {
        env->reset();
        env->signIn();
        // Cleared so each test counts only its own finished replies.
        finishedUrls.clear();
        openPage();
    }

    void cleanup()
    {
        // Undoes the write timeout some tests set. It closes toasts so the next test's hasToast
        // sees only its own, and it detaches the toast host before the window holding it is
        // destroyed.
        Http::setWriteTimeoutMs(0);
        TestEnv::closeToasts();
        ToastHost::instance().setHost(nullptr);
        window.reset();
    }

    void opening()
    {
        QCOMPARE(edit("dateAchatEdit")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QVERIFY(cartIsEmpty());
        QCOMPARE(chipText(), QStringLiteral("0 article(s)"));
        QCOMPARE(totalText(), QStringLiteral("0"));
        // The initial load carries no search; every read carries the token.
        const auto loads = env->server().requestsTo("GET", "produits-commandes-02");
        QCOMPARE(loads.size(), 1);
        // Empty rawQuery: the opening load sends no query string at all.
        QCOMPARE(loads.first().rawQuery, QString());
        for (const char *path : {"produits-commandes-02", "fournisseurs", "paniers-achats"}) {
            const RecordedRequest r = env->server().requestsTo("GET", QString::fromLatin1(path)).first();
            QCOMPARE(r.header("Accept"), QByteArray("application/json"));
            QCOMPARE(r.header("Authorization"), "Bearer " + env->token().toUtf8());
        }
        // The nested reply of the initial load is read.
        QCOMPARE(page->produitsTrouves().size(), 20);
        // The order type opens on "Confirmer", which sends statuts 0; orderWithoutSupplier moves
        // one down to "Proformat", which sends 1.
        QCOMPARE(child<QComboBox>("dropdownCombo")->currentText(), QStringLiteral("Confirmer"));
    }

    // Short of room the public price and the expiry date go under the product's
    // name, each after its label; with room again they are columns of their own.
    void foldedLinesKeepTheirLabels()
    {
        // One line of 10 at a cession price of 9000.
        reopenWithCart({cartRow(1, 1, 10, 9000)});
        const QString name = cell(0, 1);
        QVERIFY(!cartTable()->isFolded());
        int width = window->width();
        // Narrows the window 20 px at a time until the table folds, stopping at 700 px so the loop
        // ends even if it never folds; the QVERIFY below then fails.
        while (!cartTable()->isFolded() && width > 700) {
            width -= 20;
            window->resize(width, window->height());
            // The resize takes effect asynchronously, so the loop waits for the new width before
            // checking the fold again.
            QTRY_COMPARE(window->width(), width);
        }
        QVERIFY(cartTable()->isFolded());
        // Folded, the name cell gains two lines in "label : value" form, the price with two
        // decimals and the date as stored.
        QCOMPARE(cell(0, 1), name + QStringLiteral("\nPrix public : 12500.00\nPéremption : 2028-01-31"));
        window->resize(1360, window->height());
        QTRY_VERIFY(!cartTable()->isFolded());
        QCOMPARE(cell(0, 1), name);
    }

    // The whole order from the keyboard: the bodies, their key order and decimals,
    // and what the stand-in holds afterwards.
    void orderFromTheKeyboard()
    {
        pickSupplier("pharma");
        // "pharma" is completed by Tab to the matching supplier, whose id is 2.
        QCOMPARE(fournisseur()->text(), QStringLiteral("PHARMAGUI DISTRIBUTION MATAM"));
        QCOMPARE(page->fournisseurId(), std::optional<qint64>(2));

        // One Down takes the second option offered for "amox", product 2, whose prices and date
        // fill the entry row.
        pickProduct("amox", 1);
        QCOMPARE(searchesSent(), QStringList{"amox"});
        QCOMPARE(produit()->text(), QStringLiteral("AMOXICILLINE + ACIDE CLAVULANIQUE 1G - 35000"));
        QCOMPARE(page->produitId(), std::optional<qint64>(2));
        QCOMPARE(edit("prixPublicEdit")->text(), QStringLiteral("35000"));
        QCOMPARE(edit("prixCessionEdit")->text(), QStringLiteral("26000"));
        QCOMPARE(edit("datePeremptionEdit")->text(), QStringLiteral("2027-07-03"));
        // The quantity is prefilled with 1 and selected, so the 5 typed next replaces it.
        QCOMPARE(edit("quantiteEdit")->selectedText(), QStringLiteral("1"));
        // Typing replaces the 1; Tab walks the row; Enter in the date adds.
        QTest::keyClicks(edit("quantiteEdit"), "5");
        QTest::keyClick(edit("quantiteEdit"), Qt::Key_Tab);
        QVERIFY(edit("prixPublicEdit")->hasFocus());
        edit("prixPublicEdit")->selectAll();
        // Prices are whole francs: "36.000" stays as typed and is 36000, never 36.
        QTest::keyClicks(edit("prixPublicEdit"), "36.000");
        QCOMPARE(edit("prixPublicEdit")->text(), QStringLiteral("36.000"));
        // No error is flagged on the field for the dotted text.
        QVERIFY(!edit("prixPublicEdit")->property("fieldError").toBool());
        QTest::keyClick(edit("prixPublicEdit"), Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(edit("prixCessionEdit")->hasFocus());
        QTest::keyClick(edit("prixCessionEdit"), Qt::Key_Tab);
        QVERIFY(edit("datePeremptionEdit")->hasFocus());
        // The keypad Enter in the date field adds the line, like the button.
        QTest::keyClick(edit("datePeremptionEdit"), Qt::Key_Enter, Qt::KeypadModifier);

        QTRY_COMPARE(cartRows(), 1);
        QTRY_VERIFY(!cartTable()->isHidden());
        const RecordedRequest add = env->server().requestsTo("POST", "paniers-achats-store").first();
        // The keys are compared in order; "id" carries the product id, not a cart line id.
        QCOMPARE(add.jsonKeys(), (QStringList{"id", "quantite", "prix_public", "prix_cession", "date_peremption"}));
        QCOMPARE(add.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(add.header("Authorization"), "Bearer " + env->token().toUtf8());
        // Whole prices go as integers.
        QVERIFY(add.body.contains("\"prix_public\":36000,"));
        QVERIFY(add.body.contains("\"prix_cession\":26000,"));
        QCOMPARE(add.json()["id"].toInt(), 2);
        QCOMPARE(add.json()["quantite"].toInt(), 5);
        QCOMPARE(add.json()["date_peremption"].toString(), QStringLiteral("2027-07-03"));
        QVERIFY(TestEnv::hasToast("Produit ajouté au panier", true));
        QCOMPARE(cell(0, 1), QStringLiteral("AMOXICILLINE + ACIDE CLAVULANIQUE 1G"));
        QCOMPARE(cell(0, 2), QStringLiteral("36000.00"));
        QCOMPARE(cell(0, 3), QStringLiteral("26000.00"));
        QCOMPARE(cell(0, 4), QStringLiteral("2027-07-03"));
        QCOMPARE(cell(0, 5), QStringLiteral("5"));
        // 5 × 26000 = 130000: the line total uses the cession price, not the edited public price.
        QCOMPARE(cell(0, 6), QStringLiteral("130000.00"));
        QCOMPARE(chipText(), QStringLiteral("1 article(s)"));
        // The total is grouped by thousands with a narrow no-break space and shown without
        // decimals.
        QCOMPARE(totalText(), QStringLiteral("130") + kNnbsp + QStringLiteral("000"));
        // The entry is ready for the next product.
        QCOMPARE(produit()->text(), QString());
        QCOMPARE(edit("quantiteEdit")->text(), QString());
        QCOMPARE(edit("prixPublicEdit")->text(), QString());
        QCOMPARE(edit("datePeremptionEdit")->text(), QString());
        QVERIFY(!page->produitId());
        // Focus returns to the product field for the next line.
        QTRY_COMPARE(window->focusWidget(), static_cast<QWidget *>(produit()));

        // The line dialog: a pasted grouped price is read whole, and a new quantity.
        QDialog *dialog = openEditDialog(0);
        // The dialog opens on the stored public price, 36000.
        QCOMPARE(dialog->findChild<QLineEdit *>("editPrixPublicEdit")->text(), QStringLiteral("36000"));
        QTRY_VERIFY(dialog->isVisible());
        // dialogPicture returns an empty text when the dialog checks out; otherwise its text is
        // printed on failure.
        const QString layout = TestEnv::dialogPicture(dialog, QStringLiteral("EditLigneAchatDialog"));
        QVERIFY2(layout.isEmpty(), qPrintable(layout));
        auto *cession = dialog->findChild<QLineEdit *>("editPrixCessionEdit");
        cession->setFocus();
        cession->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("25.000"));
        QTest::keySequence(cession, QKeySequence::Paste);
        QCOMPARE(cession->text(), QStringLiteral("25.000")); // kept as pasted, read as 25000
        replaceText(dialog->findChild<QLineEdit *>("editQuantiteEdit"), "4");
        QTest::mouseClick(dialog->findChild<QPushButton *>("enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast("Ligne modifiée avec succès", true));
        QTRY_COMPARE(cell(0, 5), QStringLiteral("4"));
        QTRY_VERIFY(!window->findChild<QDialog *>("editLigneDialog"));
        const auto puts = env->server().requestsTo(
            "PUT", QStringLiteral("paniers-achats-update/%1").arg(page->panier().first().id()));
        QCOMPARE(puts.size(), 1);
        // The PUT's keys differ from the add's: quantite first, and produit_id instead of id.
        QCOMPARE(puts.first().jsonKeys(),
                 (QStringList{"quantite", "produit_id", "prix_public", "prix_cession", "date_peremption"}));
        // Unlike the add, the PUT sends prices as decimals (25000.0).
        QVERIFY(puts.first().body.contains("\"prix_cession\":25000.0"));
        QVERIFY(puts.first().body.contains("\"prix_public\":36000.0"));
        QCOMPARE(puts.first().json()["produit_id"].toInt(), 2);
        // 4 × 25000 = 100000.
        QCOMPARE(cell(0, 6), QStringLiteral("100000.00"));

        // A second product, then the page as the user sees it.
        pickProduct("parac");
        QTest::keyClicks(edit("quantiteEdit"), "12");
        QTest::mouseClick(child<QPushButton>("ajouterButton"), Qt::LeftButton);
        QTRY_COMPARE(cartRows(), 2);
        QCOMPARE(chipText(), QStringLiteral("2 article(s)"));
        // 138400 = 100000 from the first line plus 38400 for 12 of the second, so the second
        // line's cession price is 3200.
        QCOMPARE(totalText(), QStringLiteral("138") + kNnbsp + QStringLiteral("400"));
        typeInto(edit("numFactureEdit"), "FA/2026 118");
        // Pending layout requests are flushed, so the picture shows the final layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(TestEnv::pagePicture(window, QStringLiteral("NouvelleCommandePage")));

        const int before = int(env->server().table("achats").size());
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Commande réussie avec succès", true));
        const RecordedRequest order = env->server().requestsTo("POST", "achats-store").first();
        QCOMPARE(order.jsonKeys(),
                 (QStringList{"statuts", "montantTotal", "identifiant", "dateFacture", "fournisseur_id"}));
        // The amount goes as a decimal, 100000 + 38400.
        QVERIFY(order.body.contains("\"montantTotal\":138400.0"));
        // "Confirmer" is sent as statuts 0 and stored on the server as statut "attente".
        QCOMPARE(order.json()["statuts"].toInt(), 0);
        QCOMPARE(order.json()["identifiant"].toString(), QStringLiteral("FA/2026 118"));
        QCOMPARE(order.json()["dateFacture"].toString(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(order.json()["fournisseur_id"].toInt(), 2);

        // The stand-in holds a pending order with the cart's lines; the cart is empty.
        const QJsonArray orders = env->server().table("achats");
        QCOMPARE(int(orders.size()), before + 1);
        const QJsonObject made = orders.last().toObject();
        QCOMPARE(made["statut"].toString(), QStringLiteral("attente"));
        QCOMPARE(made["identifiant"].toString(), QStringLiteral("FA/2026 118"));
        QCOMPARE(made["montant_total"].toDouble(), 138400.0);
        QCOMPARE(made["fournisseur"]["prenom"].toString(), QStringLiteral("PHARMAGUI DISTRIBUTION"));
        const QJsonArray lines = made["ligne_achat"].toArray();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0]["quantite"].toInt(), 4);
        QCOMPARE(lines[0]["prix_cession"].toDouble(), 25000.0);
        QCOMPARE(lines[0]["produits"]["designation"].toString(),
                 QStringLiteral("AMOXICILLINE + ACIDE CLAVULANIQUE 1G"));
        QCOMPARE(made["reglement_fournisseurs"].toArray().size(), 0);
        // Making the order empties the user's cart on the server as well as on screen.
        QVERIFY(env->server().table("paniers_achats").isEmpty());
        QTRY_VERIFY(cartIsEmpty());
        // The invoice number is emptied; the supplier and the date stay for the next order.
        QCOMPARE(edit("numFactureEdit")->text(), QString());
        QCOMPARE(page->fournisseurId(), std::optional<qint64>(2));
        QVERIFY(child<QPushButton>("validerButton")->isEnabled());
    }

    // An order sent with "Num Facture" left empty is an order like any other:
    // listed with a dash for its number, its invoice opens, it is confirmed,
    // then listed among the unpaid ones with its settlement.
    void orderWithoutANumberIsListedAndActedOn()
    {
        pickSupplier("pharma");
        pickProduct("parac");
        QTest::keyClicks(edit("quantiteEdit"), "2");
        QTest::mouseClick(child<QPushButton>("ajouterButton"), Qt::LeftButton);
        QTRY_COMPARE(cartRows(), 1);
        // The order goes with the invoice number left empty.
        QCOMPARE(edit("numFactureEdit")->text(), QString());
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Commande réussie avec succès", true));
        const QJsonObject made = env->server().table("achats").last().toObject();
        QCOMPARE(made["identifiant"].toString(), QString());
        const qint64 id = made["id"].toInteger();
        // Counts the orders on the server with the given statut, so each list can be checked to
        // show every one of them.
        const auto held = [this](const char *statut) {
            int n = 0;
            for (const QJsonValue &o : env->server().table("achats"))
                n += o["statut"].toString() == QLatin1String(statut) ? 1 : 0;
            return n;
        };
        // Closed so toasts from the order page do not remain over the list pages.
        TestEnv::closeToasts();

        // Works for either list page: it waits for the paged frame to finish loading, then returns
        // the frame and the row of the new order, or -1 when it is absent. The template keyword is
        // needed because listPage has a dependent type.
        const auto listed = [&](auto *listPage) {
            auto *frame = listPage->template findChild<Kit::PagedListFrame *>();
            // The same void-lambda wrapper as openEditDialog, since QTRY_VERIFY returns from its
            // function and this lambda returns a pair.
            [&] { QTRY_VERIFY(frame->hasLoaded() && !frame->isLoading()); }();
            int row = -1;
            for (int r = 0; r < frame->rows().size(); ++r)
                if (frame->rows().at(r)["id"].toInteger() == id)
                    row = r;
            return std::pair{frame, row};
        };
        // The order page is destroyed before the list page is shown in its place.
        window.reset();
        auto *pending = TestEnv::show<CommandeAttentePage>(QSize(1360, 900), window,
                                                           TestEnv::Show{.activate = true, .waitLoaded = false});
        auto [frame, row] = listed(pending);
        // Every pending order the server holds is a row, and nothing is left out.
        QCOMPARE(frame->rows().size(), held("attente"));
        QVERIFY(row >= 0);
        QVERIFY(frame->findChild<QLabel *>("unreadableNoteLabel")->isHidden());
        // Column 2 is a button labelled with the order number; an empty number shows an em dash.
        auto *link = qobject_cast<QPushButton *>(frame->cellWidget(row, 2));
        QVERIFY(link);
        QCOMPARE(link->text(), QStringLiteral("\u2014"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(TestEnv::pagePicture(window, QStringLiteral("CommandeAttentePage_sans_numero")));
        QTest::mouseClick(link, Qt::LeftButton);
        QDialog *invoice = nullptr;
        QTRY_VERIFY((invoice = window->findChild<QDialog *>("invoiceDialog")));
        QVERIFY(invoice->findChild<QWidget *>("montantNetRow"));
        invoice->reject();
        // After reject the invoice dialog may be deleted or only hidden; either one passes.
        QTRY_VERIFY(!window->findChild<QDialog *>("invoiceDialog") ||
                    !window->findChild<QDialog *>("invoiceDialog")->isVisible());

        QTest::mouseClick(frame->actionButton(row, "validerButton"), Qt::LeftButton);
        QDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = window->findChild<QDialog *>("confirmDialog")));
        QTest::mouseClick(confirm->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        // Confirming posts once to the order's own confirm route, and the server then moves the
        // order to "non_regle".
        QTRY_COMPARE(env->server().countTo("POST", QStringLiteral("commandes-confirmer-v02/%1").arg(id)), 1);
        QTRY_COMPARE(env->server().findById("achats", id)->value("statut").toString(), QStringLiteral("non_regle"));
        TestEnv::closeToasts();

        window.reset();
        auto *unpaid = TestEnv::show<CommandeNonRegler>(QSize(1360, 900), window,
                                                        TestEnv::Show{.activate = true, .waitLoaded = false});
        auto [unpaidFrame, unpaidRow] = listed(unpaid);
        QCOMPARE(unpaidFrame->rows().size(), held("non_regle"));
        QVERIFY(unpaidRow >= 0);
        // The unpaid list also shows the dash and offers a settle button on that row.
        QCOMPARE(qobject_cast<QPushButton *>(unpaidFrame->cellWidget(unpaidRow, 2))->text(), QStringLiteral("\u2014"));
        QVERIFY(unpaidFrame->actionButton(unpaidRow, "reglerButton"));
    }

    void removeLine()
    {
        // "1250" arrives as a string and is still read as a price: 2 × 1250 = 2500, plus 1 × 3200,
        // gives the total of 5700.
        reopenWithCart({cartRow(7, 1, 2, "1250"), cartRow(8, 5, 1, 3200)});
        QCOMPARE(cell(0, 6), QStringLiteral("2500.00"));
        QCOMPARE(totalText(), QStringLiteral("5") + kNnbsp + QStringLiteral("700"));
        QTest::mouseClick(rowButton(0, "supprimerButton"), Qt::LeftButton);
        QDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = window->findChild<QDialog *>("confirmDialog")));
        QVERIFY(confirm->findChild<QLabel *>(QString(), Qt::FindChildrenRecursively));
        bool named = false;
        for (QLabel *l : confirm->findChildren<QLabel *>())
            named |= l->text() == QStringLiteral("Supprimer AMOXICILLINE 500MG GÉLULES du panier ?");
        QVERIFY(named);
        QTest::mouseClick(confirm->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        QTRY_COMPARE(cartRows(), 1);
        // The DELETE uses the cart line's id, 7.
        const RecordedRequest del = env->server().requestsTo("DELETE", "paniers-achats-delete/7").first();
        QCOMPARE(del.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(del.header("Authorization"), "Bearer " + env->token().toUtf8());
        QVERIFY(TestEnv::hasToast("Produit retiré du panier", true));
        QCOMPARE(chipText(), QStringLiteral("1 article(s)"));
    }

    void removalReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("refused with message")
            << 404 << QByteArray(R"({"message":"Ligne introuvable"})") << "Ligne introuvable" << false << 1;
        // A refusal without a message falls back to "Erreur serveur".
        QTest::newRow("refused without message") << 400 << QByteArray("{}") << "Erreur serveur" << false << 1;
        // A 200 must not read as a failure (decision 3).
        QTest::newRow("200 without message") << 200 << QByteArray("{}") << "Produit retiré du panier" << true << 1;
    }
    void removalReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(bool, success);
        QFETCH(int, rowsAfter);
        reopenWithCart({cartRow(7, 1, 2, 9000)});
        env->server().setOverride("DELETE", "paniers-achats-delete/7", DevOverride{status, body});
        QTest::mouseClick(rowButton(0, "supprimerButton"), Qt::LeftButton);
        QDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = window->findChild<QDialog *>("confirmDialog")));
        QTest::mouseClick(confirm->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(toast, success));
        QCOMPARE(cartRows(), rowsAfter);
        // Removed or refused, the cart the server holds is read again.
        QTRY_COMPARE(env->server().countTo("GET", "paniers-achats"), 2);
    }

    void addChecks_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("quantite");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no product, no quantity") << false << ""
                                                 << "Sélectionnez un produit";
        // A picked product with no quantity is refused silently: no toast and no POST.
        QTest::newRow("no quantity") << true << ""
                                     << "";
        QTest::newRow("zero") << true << "0"
                              << "Quantité invalide";
        // 2.5 must be refused, never read as 25 by dropping the point.
        QTest::newRow("decimal, never 25") << true << "2.5"
                                           << "Quantité invalide";
        // A leading minus sign must be refused, never dropped to read 1.
        QTest::newRow("minus, never 1") << true << "\u22121"
                                        << "Quantité invalide";
    }
    void addChecks()
    {
        QFETCH(bool, pick);
        QFETCH(QString, quantite);
        QFETCH(QString, toast);
        if (pick)
            pickProduct("amox");
        replaceText(edit("quantiteEdit"), quantite);
        QTest::mouseClick(child<QPushButton>("ajouterButton"), Qt::LeftButton);
        if (toast.isEmpty())
            QVERIFY(TestEnv::toastTexts().isEmpty());
        else
            QVERIFY(TestEnv::hasToast(toast, false));
        // In every case nothing is posted.
        QCOMPARE(env->server().countTo("POST", "paniers-achats-store"), 0);
    }

    void addReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("success");
        // A 2xx without a message uses the page's own success text.
        QTest::newRow("200 without message") << 200 << QByteArray("{}") << "Produit ajouté au panier" << true;
        QTest::newRow("refused") << 422 << QByteArray(R"({"message":"Prix invalide"})") << "Prix invalide" << false;
        QTest::newRow("refused, no message") << 400 << QByteArray("{}") << "Erreur" << false;
        // Recorded whatever the body of its 2xx.
        QTest::newRow("200 not JSON") << 200 << QByteArray("<html>") << "Produit ajouté au panier" << true;
    }
    void addReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(bool, success);
        env->server().setOverride("POST", "paniers-achats-store", DevOverride{status, body});
        pickProduct("amox");
        // Return in the quantity field adds the line with the prefilled quantity 1.
        QTest::keyClick(edit("quantiteEdit"), Qt::Key_Return);
        QTRY_VERIFY(TestEnv::hasToast(toast, success));
        // Back once the cart the server holds is read again.
        QTRY_VERIFY(child<QPushButton>("ajouterButton")->isEnabled());
        // A refused line keeps the entry row as typed.
        QCOMPARE(edit("quantiteEdit")->text(), success ? QString() : QStringLiteral("1"));
        // On success the product is cleared for the next line; on a refusal it stays picked.
        QCOMPARE(page->produitId().has_value(), !success);
    }

    void addDisabledWhileItRuns()
    {
        env->server().setOverride("POST", "paniers-achats-store",
                                  DevOverride{200, R"({"message":"Ajouté"})", "application/json", 300});
        pickProduct("amox");
        auto *ajouter = child<QPushButton>("ajouterButton");
        QTest::mouseClick(ajouter, Qt::LeftButton);
        // The click disables Ajouter at once, before any answer.
        QVERIFY(!ajouter->isEnabled());
        QTest::keyClick(edit("quantiteEdit"), Qt::Key_Return);
        QTRY_VERIFY(TestEnv::hasToast("Ajouté", true));
        // The Return pressed while the add runs posts nothing more: one POST.
        QCOMPARE(env->server().countTo("POST", "paniers-achats-store"), 1);
    }

    void lineDialogFailures_data()
    {
        QTest::addColumn<QString>("quantite");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        // Status 0 installs no override. The empty quantity is refused in the dialog with no
        // toast, and no PUT is sent.
        QTest::newRow("empty quantity") << "" << 0 << QByteArray() << "";
        QTest::newRow("refused") << "3" << 422 << QByteArray(R"({"message":"Quantité invalide"})")
                                 << "Quantité invalide";
        // A non-JSON error body is shown after "Erreur serveur: ".
        QTest::newRow("error page") << "3" << 400 << QByteArray("<h1>Oups</h1>") << "Erreur serveur: <h1>Oups</h1>";
    }
    void lineDialogFailures()
    {
        QFETCH(QString, quantite);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        reopenWithCart({cartRow(7, 1, 2, 9000)});
        if (status)
            env->server().setOverride(
                "PUT", "paniers-achats-update/7",
                DevOverride{status, body, body.startsWith('{') ? "application/json" : "text/html"});
        QDialog *dialog = openEditDialog(0);
        // The cession price is changed to 9100, so the test can see the dialog keep it while the
        // table keeps 9000.
        replaceText(dialog->findChild<QLineEdit *>("editPrixCessionEdit"), "9100");
        replaceText(dialog->findChild<QLineEdit *>("editQuantiteEdit"), quantite);
        auto *enregistrer = dialog->findChild<QPushButton *>("enregistrerButton");
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        if (toast.isEmpty()) {
            QCOMPARE(env->server().countTo("PUT", "paniers-achats-update/7"), 0);
        } else {
            QTRY_VERIFY(TestEnv::hasToast(toast, false));
            QTRY_VERIFY(enregistrer->isEnabled());
        }
        // The dialog stays with what was typed; the table is unchanged.
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLineEdit *>("editPrixCessionEdit")->text(), QStringLiteral("9100"));
        QCOMPARE(cell(0, 3), QStringLiteral("9000.00"));
        dialog->reject();
    }

    // While the line's change is on its way its dialog stays, Esc and "Annuler"
    // without effect; an answer that never comes closes it, says so and reads
    // the cart again.
    void lineDialogStaysWhileSaving()
    {
        reopenWithCart({cartRow(7, 1, 2, 9000)});
        DevOverride silent;
        // With noReply set, the server never answers the PUT; times limits this to one request.
        silent.noReply = true;
        silent.times = 1;
        env->server().setOverride("PUT", "paniers-achats-update/7", silent);
        // A 2 s write timeout makes the unanswered save end within the test.
        Http::setWriteTimeoutMs(2000);
        QDialog *dialog = openEditDialog(0);
        replaceText(dialog->findChild<QLineEdit *>("editQuantiteEdit"), "3");
        auto *enregistrer = dialog->findChild<QPushButton *>("enregistrerButton");
        const int loadsBefore = env->server().countTo("GET", "paniers-achats");
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        // The click disables Enregistrer while the save runs.
        QVERIFY(!enregistrer->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::mouseClick(dialog->findChild<QPushButton *>("annulerButton"), Qt::LeftButton);
        // Neither Esc nor Annuler closed the dialog while the save was on its way.
        QVERIFY(dialog->isVisible());
        // With no answer, the change may or may not have been applied; the page says so, closes
        // the dialog and reads the cart again, one more GET. On failure the toasts shown are
        // printed.
        QTRY_VERIFY2(TestEnv::hasToast(ErrorText::unknownOutcome(), false),
                     qPrintable(TestEnv::toastTexts().join(" | ")));
        QTRY_VERIFY(!window->findChild<QDialog *>("editLigneDialog"));
        QTRY_COMPARE(env->server().countTo("GET", "paniers-achats"), loadsBefore + 1);
        // The save is sent once and never retried.
        QCOMPARE(env->server().countTo("PUT", "paniers-achats-update/7"), 1);
    }

    void emptyCartIsRefused()
    {
        valider();
        // The cart is empty after init(), so Valider is refused with a toast and nothing is
        // posted.
        QVERIFY(TestEnv::hasToast("Le panier est vide", false));
        QCOMPARE(env->server().countTo("POST", "achats-store"), 0);
    }

    // While a line's add is on its way the cart shown is not the server's: the
    // button waits, and a press sends nothing. Once the cart is read again the
    // order goes with the total of every line the server holds. One order.
    void orderWaitsForTheCartBeingChanged()
    {
        reopenWithCart({cartRow(7, 1, 2, 9000)});
        FaultProxy proxy(env->server().port());
        // Requests now go through the proxy, which can keep an answer from the page while the
        // server still handles the request.
        AppConfig::setBaseUrl(proxy.baseUrl());
        Http::setWriteTimeoutMs(1500);
        auto *button = child<QPushButton>("validerButton");
        QVERIFY(button->isEnabled());

        // The proxy holds back the answer to one add: the server stores the line, but the page
        // gets no answer before its 1.5 s timeout.
        proxy.holdReplies("POST", QStringLiteral("paniers-achats-store"), 1);
        pickProduct("amox", 1);
        QTest::keyClicks(edit("quantiteEdit"), "3");
        QTest::mouseClick(child<QPushButton>("ajouterButton"), Qt::LeftButton);
        QTRY_COMPARE(env->server().countTo("POST", "paniers-achats-store"), 1);
        QCOMPARE(cartRows(), 1);
        // The server already has the add, but the cart shown still has one line, so Valider is
        // disabled.
        QVERIFY(!button->isEnabled());
        valider();
        // Events are processed so a queued click would have run before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(env->server().countTo("POST", "achats-store"), 0);

        // The add's answer is lost: the cart is read again, then the button comes back.
        QTRY_COMPARE(cartRows(), 2);
        QTRY_VERIFY(button->isEnabled());
        // 96000 = 2 × 9000 + 3 × 26000.
        QCOMPARE(totalText(), QStringLiteral("96") + kNnbsp + QStringLiteral("000"));
        // Later traffic goes through untouched.
        proxy.passAll();
        const int before = int(env->server().table("achats").size());
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Commande réussie avec succès", true));
        QCOMPARE(env->server().countTo("POST", "achats-store"), 1);
        QVERIFY(env->server().requestsTo("POST", "achats-store").first().body.contains("\"montantTotal\":96000.0"));
        QCOMPARE(int(env->server().table("achats").size()), before + 1);
        QCOMPARE(env->server().table("achats").last().toObject()["montant_total"].toDouble(), 96000.0);
        Http::setWriteTimeoutMs(0);
        // Restores the direct server address for the tests after this one.
        AppConfig::setBaseUrl(env->server().baseUrl());
    }

    void doubleClickCreatesOneOrder()
    {
        reopenWithCart({cartRow(7, 1, 2, 9000)});
        const int before = int(env->server().table("achats").size());
        auto *button = child<QPushButton>("validerButton");
        // A double click and then one more click: three presses, one order.
        QTest::mouseDClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast("Commande réussie avec succès", true));
        QCOMPARE(env->server().countTo("POST", "achats-store"), 1);
        QCOMPARE(int(env->server().table("achats").size()), before + 1);
    }

    // The close button of the supplier field, and an edit of its text, leave no
    // supplier: the order goes without one (decision 16).
    void orderWithoutSupplier_data()
    {
        QTest::addColumn<bool>("closeButton");
        QTest::newRow("close button") << true;
        QTest::newRow("text edited after the pick") << false;
    }
    void orderWithoutSupplier()
    {
        QFETCH(bool, closeButton);
        reopenWithCart({cartRow(7, 1, 2, 9000)});
        pickSupplier("lab");
        // "lab" picks supplier 1.
        QCOMPARE(page->fournisseurId(), std::optional<qint64>(1));
        if (closeButton) {
            auto *action = fournisseur()->findChild<QAction *>("fournisseurClearAction");
            QTest::mouseClick(buttonOf(fournisseur(), action), Qt::LeftButton);
            QCOMPARE(fournisseur()->text(), QString());
        } else {
            // One Backspace after the pick edits its text, which drops the chosen supplier.
            QTest::keyClick(fournisseur(), Qt::Key_Backspace);
        }
        QVERIFY(!page->fournisseurId());
        auto *type = child<QComboBox>("dropdownCombo");
        type->setFocus();
        // Down from "Confirmer" gives "Proformat", which is sent as statuts 1.
        QTest::keyClick(type, Qt::Key_Down);
        QCOMPARE(type->currentText(), QStringLiteral("Proformat"));
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Commande réussie avec succès", true));
        const QJsonObject body = env->server().requestsTo("POST", "achats-store").first().json().toObject();
        // The supplier goes as an explicit null, and the server stores the order with a null
        // supplier.
        QVERIFY(body["fournisseur_id"].isNull());
        QCOMPARE(body["statuts"].toInt(), 1);
        QVERIFY(env->server().table("achats").last()["fournisseur"].isNull());
    }

    void failedOrder_data()
    {
        QTest::addColumn<bool>("noConnection");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << false << "Non";
        QTest::newRow("unreachable") << true << "Probleme du serveur";
    }
    void failedOrder()
    {
        QFETCH(bool, noConnection);
        QFETCH(QString, toast);
        reopenWithCart({cartRow(7, 1, 2, 9000)});
        typeInto(edit("numFactureEdit"), "FA-9");
        if (noConnection)
            AppConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:1/api"));
        else
            env->server().setOverride("POST", "achats-store", DevOverride{422, R"({"message":"Non"})"});
        valider();
        QTRY_VERIFY(TestEnv::hasToast(toast, false));
        // After either failure the invoice number and the cart stay as they were.
        QCOMPARE(edit("numFactureEdit")->text(), QStringLiteral("FA-9"));
        QCOMPARE(cartRows(), 1);
        // Back once the cart the server holds is read again (after a refusal).
        QTRY_VERIFY(child<QPushButton>("validerButton")->isEnabled());
    }

    void supplierOptions()
    {
        typeInto(fournisseur(), "a");
        QTRY_VERIFY(fournisseur()->isOffering());
        // "a" matches all three suppliers; with "ata" only the MATAM supplier is left.
        QCOMPARE(fournisseur()->options().size(), 3);
        QTest::keyClicks(fournisseur(), "ta");
        QCOMPARE(fournisseur()->options().size(), 1); // "... MATAM"
        QCOMPARE(fournisseur()->options().first().text, QStringLiteral("PHARMAGUI DISTRIBUTION MATAM"));
    }

    // A supplier list that does not load says why in a toast; the order can still
    // be made, and typing a supplier loads the list again.
    void failedSupplierLoads_data()
    {
        FailedLoads::addColumns();
        // Each shared row pairs a failing reply with the toast it must produce.
        FailedLoads::addRows();
    }
    void failedSupplierLoads()
    {
        const FailedLoads::Row failure = FailedLoads::current();
        const QString &toast = failure.toast;
        window.reset();
        TestEnv::closeToasts();
        env->server().clearRequests();
        env->server().setOverride("GET", "fournisseurs", failure.reply);
        showPage();
        // The failure is the only toast shown.
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{toast});
        QVERIFY(TestEnv::hasToast(toast, false));
        QVERIFY(page->fournisseurs().isEmpty());
        // The cart still loads even though the supplier list failed.
        QTRY_COMPARE(env->server().countTo("GET", "paniers-achats"), 1);
        typeInto(fournisseur(), "a");
        QTRY_COMPARE(page->fournisseurs().size(), 3);
        // Typing into an empty supplier list asks for it again: the second GET.
        QCOMPARE(env->server().countTo("GET", "fournisseurs"), 2);
        QTest::keyClicks(fournisseur(), "ta");
        QTRY_VERIFY(fournisseur()->isOffering());
        QCOMPARE(fournisseur()->options().first().text, QStringLiteral("PHARMAGUI DISTRIBUTION MATAM"));
        // Further typing filters the list already loaded, with no third GET.
        QCOMPARE(env->server().countTo("GET", "fournisseurs"), 2);
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }

    // A cart that does not load is no empty cart: its failure takes the lines'
    // place, "Valider la commande" says why it refuses, and "Réessayer" brings the
    // lines once the server answers.
    void failedCartLoads_data()
    {
        FailedLoads::addColumns();
        FailedLoads::addRows();
    }
    void failedCartLoads()
    {
        const FailedLoads::Row failure = FailedLoads::current();
        window.reset();
        TestEnv::closeToasts();
        // The cart has a line on the server, but reading it fails.
        env->server().setTable("paniers_achats", QJsonArray{cartRow(1, 1, 2, 9000)});
        env->server().clearRequests();
        env->server().setOverride("GET", "paniers-achats", failure.reply);
        showPage();
        QTRY_VERIFY(cartFailure()->isVisible());
        QCOMPARE(cartFailure()->text(), failure.toast);
        QVERIFY(cartFailure()->retryButton()->isVisible());
        QCOMPARE(cartFailure()->retryButton()->text(), QStringLiteral("Réessayer"));
        QVERIFY(!child<QWidget>("cartEmptyState")->isVisible());
        QVERIFY(!cartTable()->isVisible());
        QVERIFY(!child<QLabel>("countChipLabel")->isVisible());
        QVERIFY(!child<QLabel>("totalGeneralLabel")->isVisible()); // no "0 GNF" for a cart not read
        QVERIFY(TestEnv::toastTexts().isEmpty());
        // The picture is taken for one data row only.
        if (QTest::currentDataTag() == QByteArrayLiteral("500 with a message"))
            TestEnv::pagePicture(window, QStringLiteral("NouvelleCommandePage-cartFailed"));
        // Not offered over a cart not read; asked for all the same, it says why.
        QVERIFY(!child<QPushButton>("validerButton")->isEnabled());
        // A click on the disabled button does nothing; calling submitCommande directly still
        // refuses, with the load's failure text as a toast and no POST.
        valider();
        page->submitCommande();
        QTRY_VERIFY(TestEnv::hasToast(failure.toast, false));
        QCOMPARE(env->server().countTo("POST", "achats-store"), 0);
        TestEnv::closeToasts();
        QTest::mouseClick(cartFailure()->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(page->panier().size(), 1);
        // Réessayer sends the second cart GET, which now succeeds.
        QCOMPARE(env->server().countTo("GET", "paniers-achats"), 2);
        QTRY_VERIFY(cartTable()->isVisible());
        QVERIFY(!cartFailure()->isVisible());
        QCOMPARE(chipText(), QStringLiteral("1 article(s)"));
        QVERIFY(child<QLabel>("totalGeneralLabel")->isVisible());
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }

    // A load that fails after a change of the cart: the lines shown are not the
    // server's any more, so the failure takes their place (not a toast beside
    // them), and the next change loads the cart again.
    void failedReloadAfterAnAddShowsTheFailure_data()
    {
        FailedLoads::addColumns();
        FailedLoads::addRows();
    }
    void failedReloadAfterAnAddShowsTheFailure()
    {
        const FailedLoads::Row failure = FailedLoads::current();
        reopenWithCart({cartRow(1, 1, 2, 9000)});
        // Only the cart's GET fails; the add's POST goes through to the server.
        env->server().setOverride("GET", "paniers-achats", failure.reply);
        pickProduct("amox");
        QTest::keyClick(edit("quantiteEdit"), Qt::Key_Return);
        // The line shown is no longer the server's cart: the failure stands in its
        // place with "Réessayer", without a total, and the order is not offered.
        QTRY_VERIFY(cartFailure()->isVisible());
        QCOMPARE(cartFailure()->text(), failure.toast);
        // Two cart GETs: the opening load and the failed reload after the add.
        QCOMPARE(env->server().countTo("GET", "paniers-achats"), 2);
        QVERIFY(!cartTable()->isVisible());
        QVERIFY(!child<QLabel>("totalGeneralLabel")->isVisible());
        QVERIFY(!child<QPushButton>("validerButton")->isEnabled());
        // The next add reads the cart again; this third read succeeds and shows all three lines
        // the server holds, the seeded one and both adds.
        pickProduct("para");
        QTest::keyClick(edit("quantiteEdit"), Qt::Key_Return);
        QTRY_COMPARE(env->server().countTo("GET", "paniers-achats"), 3);
        QTRY_COMPARE(cartRows(), int(env->server().table("paniers_achats").size()));
        QCOMPARE(cartRows(), 3);
        QVERIFY(!cartFailure()->isVisible());
        QTRY_VERIFY(child<QPushButton>("validerButton")->isEnabled());
    }

    // A catalogue that fails to load leaves the order on screen: its failure
    // stands in the entry row's place (the banner, the cart's own failure and the
    // order's details stay), and its "Réessayer" repeats the cart's load too.
    void formRetryReloadsAFailedCart()
    {
        window.reset();
        env->server().setTable("paniers_achats", QJsonArray{cartRow(1, 1, 2, 9000)});
        env->server().clearRequests();
        env->server().setOverride("GET", "produits-commandes-02",
                                  DevOverride{500, "{}", "application/json", 0, false, 1});
        env->server().setOverride("GET", "paniers-achats", DevOverride{500, "{}", "application/json", 0, false, 1});
        showPage();
        QTRY_COMPARE(env->server().countTo("GET", "paniers-achats"), 1);
        auto *form = child<Kit::FailureState>("failureState");
        QTRY_VERIFY(form->isVisible());
        QTRY_VERIFY(cartFailure()->isVisible());
        QCOMPARE(form->text(), QStringLiteral("Erreur serveur 500"));
        // The entry row is hidden, while the breadcrumb card and the invoice number field stay.
        QVERIFY(!child<QWidget>("entryRow")->isVisible());
        QVERIFY(child<QWidget>("cardBread")->isVisible());
        QVERIFY(edit("numFactureEdit")->isVisible());
        QTest::mouseClick(form->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(page->panier().size(), 1);
        QTRY_VERIFY(cartTable()->isVisible());
        QVERIFY(!cartFailure()->isVisible());
        QVERIFY(!form->isVisible());
        QVERIFY(edit("quantiteEdit")->isVisible());
        QCOMPARE(env->server().countTo("GET", "paniers-achats"), 2);
        // One retry repeated both loads: two GETs each.
        QCOMPARE(env->server().countTo("GET", "produits-commandes-02"), 2);
    }

    // "Réessayer" pressed while the cart's first load, sent while the server was
    // failing, is still on its way: the retry sends the cart's load again, and the
    // first one's failure, coming after it, is dropped: the page comes back whole.
    void formRetryOutrunsACartLoadOnItsWay()
    {
        window.reset();
        env->server().setTable("paniers_achats", QJsonArray{cartRow(1, 1, 2, 9000)});
        env->server().clearRequests();
        env->server().setOverride("GET", "produits-commandes-02",
                                  DevOverride{500, "{}", "application/json", 0, false, 1});
        DevOverride late{500, "{}", "application/json", 0, false, 1};
        // held makes the server keep this failing reply until releaseHeld().
        late.held = true;
        env->server().setOverride("GET", "paniers-achats", late);
        showPage();
        auto *form = child<Kit::FailureState>("failureState");
        QTRY_VERIFY(form->isVisible());
        // The first cart load is held, unanswered.
        QTRY_COMPARE(env->server().heldReplies(), 1);
        // With its answer not yet come, the cart shows no failure.
        QVERIFY(!cartFailure()->isVisible());
        QTest::mouseClick(form->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(env->server().countTo("GET", "paniers-achats"), 2);
        QTRY_COMPARE(page->panier().size(), 1);
        QTRY_VERIFY(cartTable()->isVisible());

        // releaseHeld returns how many replies it let go; the late 500 now reaches the page.
        QCOMPARE(env->server().releaseHeld(), 1);
        // Both cart replies have finished, so the late one has been handled before the checks
        // below.
        QTRY_COMPARE(finishedUrls.filter("paniers-achats").size(), 2);
        QCoreApplication::processEvents();
        QVERIFY(!cartFailure()->isVisible());
        QVERIFY(!form->isVisible());
        QVERIFY(cartTable()->isVisible());
        // 2 × 9000 = 18000: the lines from the retry are still shown.
        QCOMPARE(cell(0, 6), QStringLiteral("18000.00"));
        QVERIFY(child<QLabel>("totalGeneralLabel")->isVisible());
        QCOMPARE(env->server().countTo("GET", "paniers-achats"), 2);
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }

    // A search that fails says why in a toast instead of offering nothing as if
    // nothing were found; the field keeps its text and the next keystroke searches again.
    void failedSearches_data()
    {
        FailedLoads::addColumns();
        FailedLoads::addRows(QString(), true);
    }
    void failedSearches()
    {
        // Bundles the server, route, field and callbacks that the shared failed-search check
        // drives.
        FailedLoads::SearchProbe probe;
        probe.server = &env->server();
        probe.route = "produits-commandes-02";
        probe.field = produit();
        probe.type = [this](const QString &text) { typeInto(produit(), text); };
        probe.searchesSent = [this] { return searchesSent(); };
        probe.searching = [this] { return page->isSearching(); };
        FailedLoads::checkFailedSearch(FailedLoads::current(), probe);
        // The shared check cannot end this function when it fails, so the test stops here itself.
        if (QTest::currentTestFailed())
            return;
        typeInto(produit(), "i");
        QTRY_VERIFY(produit()->isOffering());
        QCOMPARE(produit()->options().first().text, QStringLiteral("AMOXICILLINE 500MG GÉLULES - 12500"));
        // "i" is added to the text the failed search left in the field, which makes "amoxi".
        QCOMPARE(searchesSent().last(), QStringLiteral("amoxi"));
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }

    void typingSendsOneSearch()
    {
        const TestEnv::RealDebounce pause; // the search waits for the typing to pause
        typeInto(produit(), "pa");
        QTest::keyClicks(produit(), "r");
        // While the typing pause runs, the page already counts as searching, shows the searching
        // status and offers nothing.
        QVERIFY(page->isSearching());
        QVERIFY(!produit()->isOffering());
        QCOMPARE(produit()->statusText(), Kit::AutocompleteField::searchingText());
        // "pa" and then "r" send one search, for "par".
        QTRY_COMPARE(searchesSent(), QStringList{"par"});
        QTRY_VERIFY(produit()->isOffering());
        QCOMPARE(produit()->options().first().text, QStringLiteral("PARACÉTAMOL 500MG COMPRIMÉS - 5000"));
        // One character after trimming: nothing sent, no options.
        produit()->selectAll();
        // " a " trims to one character, so nothing is searched.
        QTest::keyClicks(produit(), " a ");
        QVERIFY(!page->isSearching());
        QVERIFY(produit()->options().isEmpty());
        QVERIFY(!Kit::Debounce::anyPending()); // nothing held back to go out later
        QTest::qWait(50);                      // and nothing already on its way to the in-process server
        QCOMPARE(searchesSent(), QStringList{"par"});
    }

    void termIsEncoded()
    {
        typeInto(produit(), "acide & co");
        QTRY_COMPARE(searchesSent().size(), 1);
        QCOMPARE(env->server().requestsTo("GET", "produits-commandes-02").last().rawQuery,
                 QStringLiteral("search=acide+%26+co"));
    }

    void replyShapes_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QByteArray>("override");
        QTest::addColumn<QStringList>("options");
        // With setValue, the server returns the same product nested, as an array or as an object,
        // and each form gives the same option.
        QTest::newRow("nested") << "imbrique" << QByteArray() << QStringList{"AMOXICILLINE 500MG GÉLULES - 12500"};
        QTest::newRow("array") << "tableau" << QByteArray() << QStringList{"AMOXICILLINE 500MG GÉLULES - 12500"};
        QTest::newRow("object") << "objet" << QByteArray() << QStringList{"AMOXICILLINE 500MG GÉLULES - 12500"};
        // A list under "data" is not read, so nothing is offered.
        QTest::newRow("other key") << "" << QByteArray(R"({"data":[{"id":1,"designation":"X"}]})") << QStringList{};
        // Non-object entries are skipped, the object inside the nested array is read, and a record
        // without a designation is not offered. A missing price leaves the text after " - " empty.
        QTest::newRow("non-objects skipped, no price")
            << "" << QByteArray(R"([[1,"a",{"id":9,"designation":"SANS PRIX"}],{"id":3}])")
            << QStringList{"SANS PRIX - "};
        // A product without its id could be offered but never ordered.
        QTest::newRow("records without ids skipped")
            << ""
            << QByteArray(
                   R"([{"designation":[]},{"designation":"SANS ID","prix_public":5},{"id":4,"designation":"A","prix_public":1}])")
            << QStringList{"A - 1"};
    }
    void replyShapes()
    {
        QFETCH(QString, shape);
        QFETCH(QByteArray, override);
        QFETCH(QStringList, options);
        if (!shape.isEmpty())
            env->server().setValue("produits_commandes_forme", shape);
        else
            env->server().setOverride("GET", "produits-commandes-02", DevOverride{200, override});
        typeInto(produit(), "amoxicilline 500");
        QTRY_COMPARE(searchesSent().size(), 1);
        QTRY_VERIFY(!page->isSearching());
        QStringList shown;
        for (const auto &o : produit()->options())
            shown << o.text;
        QCOMPARE(shown, options);
    }

    void twentyResultsAtMost()
    {
        QJsonArray many;
        // 30 products come back; only the first 20 are offered, in the order received.
        for (int i = 1; i <= 30; ++i)
            many.append(
                QJsonObject{{"id", i}, {"designation", QStringLiteral("PRODUIT %1").arg(i)}, {"prix_public", i}});
        env->server().setOverride("GET", "produits-commandes-02",
                                  DevOverride{200, QJsonDocument(many).toJson(QJsonDocument::Compact)});
        typeInto(produit(), "produit");
        QTRY_VERIFY(produit()->isOffering());
        QCOMPARE(produit()->options().size(), 20);
        QCOMPARE(produit()->options().last().text, QStringLiteral("PRODUIT 20 - 20"));
    }

    void staleSearchReplyDropped()
    {
        env->server().setOverride(
            "GET", "produits-commandes-02",
            DevOverride{200, R"([{"id":99,"designation":"ANCIENNE REPONSE"}])", "application/json", 500, false, 1});
        typeInto(produit(), "amo");
        QTRY_COMPARE(searchesSent().size(), 1);
        QTest::keyClicks(produit(), "x");
        QTRY_COMPARE(searchesSent(), (QStringList{"amo", "amox"}));
        QTRY_VERIFY(produit()->isOffering());
        // Waits until both replies to searches starting with "amo" have finished, so the stale one
        // has come in before the options are checked.
        QTRY_VERIFY(finishedUrls.filter("search=amo").size() == 2);
        QCoreApplication::processEvents();
        // The two options are still those of "amox"; the stale reply replaced nothing.
        QCOMPARE(produit()->options().size(), 2);
        QCOMPARE(produit()->options().first().text, QStringLiteral("AMOXICILLINE 500MG GÉLULES - 12500"));
    }

    void productCloseButtonEmptiesTheEntry()
    {
        pickProduct("amox");
        auto *action = produit()->findChild<QAction *>("produitClearAction");
        // The clear action shows once the field has text.
        QTRY_VERIFY(action->isVisible());
        QTest::mouseClick(buttonOf(produit(), action), Qt::LeftButton);
        QCOMPARE(produit()->text(), QString());
        // Clearing the product also empties the quantity, both prices and the date.
        for (const char *name : {"quantiteEdit", "prixPublicEdit", "prixCessionEdit", "datePeremptionEdit"})
            QCOMPARE(edit(name)->text(), QString());
        QVERIFY(!page->produitId());
    }

    // An edit after a pick drops the product, the entry fields keep their values.
    void editedProductIsNoLongerPicked()
    {
        pickProduct("amox");
        produit()->setFocus();
        QTest::keyClick(produit(), Qt::Key_Backspace);
        QVERIFY(!page->produitId());
        // The cession price of the first "amox" option, 9000, stays in its field.
        QCOMPARE(edit("prixCessionEdit")->text(), QStringLiteral("9000"));
        QTest::mouseClick(child<QPushButton>("ajouterButton"), Qt::LeftButton);
        QVERIFY(TestEnv::hasToast("Sélectionnez un produit", false));
    }

    void droppedPageIgnoresItsReplies()
    {
        env->server().setOverride("GET", "produits-commandes-02",
                                  DevOverride{200, "[]", "application/json", 300, false, 1});
        typeInto(produit(), "amo");
        QTRY_COMPARE(searchesSent().size(), 1);
        window.reset();
        // Destroying the window destroyed the page, and the QPointer now reads null.
        QVERIFY(page.isNull());
        QTRY_VERIFY(finishedUrls.filter("search=amo").size() == 1);
        QCoreApplication::processEvents();
        // The reply that came for the destroyed page raises no toast.
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }
};

MIRVOLA_TEST_MAIN(TestNouvelleCommande)
#include "tst_nouvelle_commande.moc"
