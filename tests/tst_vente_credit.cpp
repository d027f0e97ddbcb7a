// The credit sale driven from the keyboard against the stand-in server: product
// and client picked, the amounts, the request as sent, the sale then owed by its
// client, and the receipt printed.
#include "core/config.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "screens/admin/ventes/sale_cart.h"
#include "screens/admin/ventes/vente_credit.h"
#include "screens/admin/ventes/vente_non_regler.h"
#include "services/api_ventes.h"
#include "services/printer_service.h"
#include "services/sale_receipt.h"
#include "support/failed_loads.h"
#include "support/fake_printer_backend.h"
#include "support/fixture.h"
#include "support/printer_calls.h"
#include "support/test_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

namespace {

// Builds one row for the server's "paniers" table, always for user 1. For example,
// creditCartRow(1, 5, 3, 5000) is 3 units at 5000, a cart of 15 000, which the amount tests start
// from.
QJsonObject creditCartRow(int id, int produitId, int quantite, double prix)
{
    return QJsonObject{
        {"id", id}, {"user_id", 1}, {"produit_id", produitId}, {"quantite", quantite}, {"prix_public", prix}};
}

} // namespace

// Each private slot is one test. init() gives every test a signed-in environment, a fresh printer
// backend and an open credit-sale page, and cleanup() closes that page again.
class TestVenteCredit : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and reset in init, so the server tables and sign-in start over
    // for each test while the object itself lives through the whole run.
    std::unique_ptr<TestEnv> env;
    // Owns the top-level window that showPage fills. Resetting it destroys the page, which cleanup
    // and the failed-load tests do before showing a new one.
    std::unique_ptr<QWidget> window;
    // A QPointer reads null once the window deletes the page, rather than leaving a dangling
    // address between tests.
    QPointer<VenteCreditPage> page;
    // Not owned: init moves the backend into PrinterService and keeps only this raw pointer, to
    // read back what was sent to the printer.
    FakePrinterBackend *printers = nullptr;
    // The URL of every reply the shared network manager finishes. It is cleared in init, so each
    // test sees only its own replies.
    QStringList finishedUrls;

    // Looks only among the page's descendants. It aborts the whole run with qFatal when the name
    // is missing, so a renamed widget fails at once instead of being dereferenced as null. Dialogs
    // parented elsewhere need window->findChild instead.
    template <class T> T *child(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    Kit::AutocompleteField *search() const { return child<Kit::AutocompleteField>("searchEdit"); }
    Kit::AutocompleteField *client() const { return child<Kit::AutocompleteField>("clientEdit"); }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(QString::fromLatin1(name)); }
    Kit::RecordTable *cartTable() const { return child<Kit::RecordTable>("cartTable"); }
    int cartRows() const { return cartTable()->model()->rowCount(); }

    // Only requests with a query count. The first, unfiltered product load has an empty raw query
    // (initialState checks this), so the list holds the text of each typed search, in the order
    // sent.
    QStringList searchesSent() const
    {
        QStringList out;
        for (const RecordedRequest &r : env->server().requestsTo("GET", "produits-ventes-02"))
            if (!r.rawQuery.isEmpty())
                out << r.query("search");
        return out;
    }

    // The window is activated so key clicks reach fields that react to focus. The window size is
    // large enough that most tests never need to scroll.
    void showPage()
    {
        page = TestEnv::show<VenteCreditPage>(QSize(1280, 1000), window, TestEnv::Show{.activate = true});
    }
    // Waits for the page's startup loads: exactly one clients request with a non-empty result, and
    // five payment modes. Without this, a test could type before the choices it picks from are
    // filled.
    void openPage()
    {
        showPage();
        QTRY_COMPARE(env->server().countTo("GET", "clients"), 1);
        QTRY_VERIFY(!page->clients().isEmpty());
        QTRY_COMPARE(page->modeLabels().size(), 5);
    }

    // Focus is set and then waited for, since focus given to a window that is not active yet is
    // only recorded, not applied.
    void typeInto(QLineEdit *field, const QString &text)
    {
        // A toast may have taken the window's activation under the offscreen platform.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, text);
    }

    // Clears by select-all and Backspace, then types, so the page gets the same key-driven edits a
    // cashier makes. Passing an empty text leaves the field empty. Unlike typeInto, it does not
    // reactivate the window.
    void setField(const char *name, const QString &text)
    {
        QLineEdit *field = edit(name);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // The cart as the page loads it.
    void loadCart()
    {
        // Set only after the cart's own load returns, whether that load succeeded or failed. It
        // lives on this frame until QTRY_VERIFY sees it.
        bool done = false;
        // The lambda coroutine takes its values as parameters rather than captures, because
        // parameters are copied into the coroutine frame. Captures would live in the temporary
        // lambda, which is destroyed while the coroutine is still suspended.
        [](SaleCartCard *card, bool *flag) -> QCoro::Task<> {
            co_await card->_chargerPanier();
            *flag = true;
        }(page->cart(), &done);
        QTRY_VERIFY(done);
    }
    // Replaces the server's cart table and then reloads the page's cart, so a test starts from
    // exact rows without going through the add-to-cart flow.
    void seedCart(const QJsonArray &rows)
    {
        env->server().setTable("paniers", rows);
        loadCart();
    }

    // Picks the client whose option text is typed, from the keyboard.
    void pickClient(const QString &typed, int downs = 0)
    {
        typeInto(client(), typed);
        QTRY_VERIFY(client()->isOffering());
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(client(), Qt::Key_Down);
        QTest::keyClick(client(), Qt::Key_Tab);
    }

    void valider() { QTest::mouseClick(child<QPushButton>("validerButton"), Qt::LeftButton); }

private slots:
    // The manager is shared, so the connection is made once for the whole run and records every
    // reply it finishes, including those from other tests.
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QObject::connect(Http::manager(), &QNetworkAccessManager::finished, this,
                         [this](QNetworkReply *reply) { finishedUrls << reply->url().toString(); });
    }

    // The sign-in comes after the reset, so each test holds a fresh token. A new fake backend per
    // test keeps sent() empty at the start.
    void init()
    {
        env->reset();
        env->signIn();
        finishedUrls.clear();
        auto backend = std::make_unique<FakePrinterBackend>();
        printers = backend.get();
        PrinterService::instance().setBackend(std::move(backend));
        // The clients are added before openPage, so the page's single clients load already
        // includes both namesakes.
        QJsonArray clients = env->server().table("clients");
        // Two namesakes: each can be picked.
        clients.append(
            QJsonObject{{"id", 41}, {"prenom", "MAMADOU"}, {"nom", "DIALLO"}, {"telephone", "620 00 00 41"}});
        clients.append(
            QJsonObject{{"id", 42}, {"prenom", "MAMADOU"}, {"nom", "DIALLO"}, {"telephone", "620 00 00 42"}});
        env->server().setTable("clients", clients);
        openPage();
    }

    // The toasts are closed and the toast host cleared first, and only then is the window that
    // hosted them destroyed.
    void cleanup()
    {
        TestEnv::closeToasts();
        ToastHost::instance().setHost(nullptr);
        window.reset();
    }

    // The net and the remainder are computed, so they are disabled. The amount received is
    // editable. Item 1 of the five modes is Orange Money.
    void initialState()
    {
        QCOMPARE(edit("remiseEdit")->text(), QStringLiteral("0"));
        QCOMPARE(edit("netEdit")->text(), QStringLiteral("0.00"));
        QCOMPARE(edit("recuEdit")->text(), QStringLiteral("0.00"));
        QCOMPARE(edit("restantEdit")->text(), QStringLiteral("0"));
        QCOMPARE(edit("dateEdit")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(edit("dateRemboursementEdit")->text(), QString());
        QVERIFY(!edit("netEdit")->isEnabled());
        QVERIFY(!edit("restantEdit")->isEnabled());
        QVERIFY(edit("recuEdit")->isEnabled());
        auto *modes = child<QComboBox>("modeCombo");
        QCOMPARE(modes->count(), 5);
        QCOMPARE(modes->itemText(1), QStringLiteral("Orange Money"));

        // The product load has no query; the mode list goes out with no header at all.
        const auto products = env->server().requestsTo("GET", "produits-ventes-02");
        QCOMPARE(products.size(), 1);
        QCOMPARE(products.first().rawQuery, QString());
        // The product load carries the signed-in token as a Bearer header.
        QCOMPARE(products.first().header("Authorization"), "Bearer " + env->token().toUtf8());
        const RecordedRequest modesRequest = env->server().requestsTo("GET", "mode-paiements").first();
        QVERIFY(!modesRequest.hasHeader("Authorization"));
        QVERIFY(!modesRequest.hasHeader("Accept"));
        QVERIFY(!modesRequest.hasHeader("Content-Type"));
        const RecordedRequest clientsRequest = env->server().requestsTo("GET", "clients").first();
        QCOMPARE(clientsRequest.header("Accept"), QByteArray("application/json"));
        QCOMPARE(clientsRequest.header("Authorization"), "Bearer " + env->token().toUtf8());
        // Exactly one cart read when the page opens.
        QCOMPARE(env->server().countTo("GET", "paniers"), 1);
        TestEnv::pagePicture(window, QStringLiteral("VenteCreditPage"));
    }

    void searchDebounceAndMinimumLength()
    {
        // The object's scope is this test body, so real debounce timing holds only here.
        const TestEnv::RealDebounce pause; // the search waits for the typing to pause
        typeInto(search(), "a");
        // After a single letter, no timer on the page is running, so no search is even scheduled.
        for (QTimer *t : page->findChildren<QTimer *>())
            QVERIFY(!t->isActive()); // one letter schedules nothing
        QVERIFY(search()->options().isEmpty());
        QTest::keyClicks(search(), "mox");
        // Four keystrokes give one request, for the full text "amox", not one request per letter.
        QTRY_COMPARE(searchesSent(), QStringList{"amox"}); // one search, for the text as it stands
        QTRY_VERIFY(!page->isSearching());
        QCOMPARE(search()->options().size(), 2);
        QCOMPARE(search()->options().at(0).text, QStringLiteral("AMOXICILLINE 500MG GÉLULES - 12500"));
        QVERIFY(search()->isPopupVisible());
        // Back under two letters: nothing offered, nothing sent.
        search()->selectAll();
        QTest::keyClicks(search(), "x");
        QVERIFY(search()->options().isEmpty());
        QCOMPARE(searchesSent().size(), 1);
    }

    void staleSearchReplyDropped()
    {
        // This override gives a reply naming ANCIENNE. The test checks that such a reply never
        // replaces the options of the later search.
        env->server().setOverride("GET", "produits-ventes-02",
                                  DevOverride{200,
                                              R"({"produits":[{"id":99,"designation":"ANCIENNE","prix_public":1}]})",
                                              "application/json", 500, false, 1});
        typeInto(search(), "amo");
        QTRY_COMPARE(searchesSent().size(), 1);
        QTest::keyClicks(search(), "x");
        QTRY_COMPARE(searchesSent(), (QStringList{"amo", "amox"}));
        // The filter "search=amo" matches both the "amo" and the "amox" URLs. Waiting for two
        // finished replies means any late reply has had its chance to land before the options are
        // checked.
        QTRY_VERIFY(finishedUrls.filter("search=amo").size() == 2);
        QCoreApplication::processEvents();
        QCOMPARE(search()->options().size(), 2);
        QVERIFY(search()->options().at(0).text.startsWith("AMOXICILLINE"));
    }

    void bareArrayReplyIsTheList()
    {
        // The reply is a JSON array rather than an object, and its price is a string. The option
        // text is still "designation - price".
        env->server().setOverride("GET", "produits-ventes-02",
                                  DevOverride{200, R"([{"id":5,"designation":"NUE","prix_public":"700"}])"});
        typeInto(search(), "nu");
        QTRY_COMPARE(search()->options().size(), 1);
        QCOMPARE(search()->options().first().text, QStringLiteral("NUE - 700"));
    }

    void keyboardPickAddsToCart()
    {
        typeInto(search(), "amox");
        QTRY_COMPARE(search()->options().size(), 2);
        // From the first option, Up wraps to the last, index 1 of 2.
        QTest::keyClick(search(), Qt::Key_Up); // wraps to the last
        QCOMPARE(search()->highlight(), 1);
        QTest::keyClick(search(), Qt::Key_Down); // and back to the first
        QCOMPARE(search()->highlight(), 0);
        QTest::keyClick(search(), Qt::Key_Tab); // picks as Enter does (tst_autocomplete_enter)
        // Product 1 is AMOXICILLINE at 12500 (from its option text "… - 12500"). Picking it fills
        // the rayon field.
        QCOMPARE(page->selectedProduct(), std::optional<qint64>(1));
        QCOMPARE(edit("rayonEdit")->text(), QStringLiteral("ANTIBIOTIQUES"));
        QTRY_VERIFY(edit("quantiteEdit")->hasFocus());
        // The default quantity "1" is selected, so the "3" typed next replaces it rather than
        // making "13".
        QCOMPARE(edit("quantiteEdit")->selectedText(), QStringLiteral("1"));
        QTest::keyClicks(edit("quantiteEdit"), "3");
        QTest::keyClick(edit("quantiteEdit"), Qt::Key_Return);
        QTRY_COMPARE(cartRows(), 1);
        QVERIFY(TestEnv::hasToast("Produit ajouté au panier", true));
        const RecordedRequest add = env->server().requestsTo("POST", "paniers-store").first();
        // The add request sends only the product id and the quantity, nothing else.
        QCOMPARE(add.jsonKeys(), (QStringList{"id", "quantite"}));
        QCOMPARE(add.json()["quantite"].toInt(), 3);
        // 3 × 12500 = 37500. The amount received follows the net while it has not been typed.
        QCOMPARE(edit("netEdit")->text(), QStringLiteral("37500.00"));
        QCOMPARE(edit("recuEdit")->text(), QStringLiteral("37500.00"));
        // After an add, focus goes back to the cleared search field for the next product.
        QTRY_COMPARE(window->focusWidget(), static_cast<QWidget *>(search()));
        QCOMPARE(search()->text(), QString());
    }

    // Erasing the product text drops the pick but keeps what the pick filled in.
    void erasingTheProductKeepsTheEntry()
    {
        typeInto(search(), "amox");
        QTRY_COMPARE(search()->options().size(), 2);
        QTest::keyClick(search(), Qt::Key_Tab);
        QCOMPARE(page->selectedProduct(), std::optional<qint64>(1));
        search()->setFocus();
        search()->selectAll();
        QTest::keyClick(search(), Qt::Key_Backspace);
        QCOMPARE(search()->text(), QString());
        QVERIFY(!page->selectedProduct());
        QCOMPARE(edit("rayonEdit")->text(), QStringLiteral("ANTIBIOTIQUES"));
        QCOMPARE(edit("quantiteEdit")->text(), QStringLiteral("1"));
    }

    // Three cases: no product gives a toast; quantity 0 gives "Quantité invalide"; an empty
    // quantity gives no toast at all. None of the three posts anything.
    void addChecks()
    {
        QTest::mouseClick(child<QPushButton>("ajouterButton"), Qt::LeftButton);
        QVERIFY(TestEnv::hasToast("Sélectionnez un produit", false));
        typeInto(search(), "parac");
        QTRY_VERIFY(!page->isSearching());
        QTRY_VERIFY(search()->isOffering());
        QTest::keyClick(search(), Qt::Key_Tab);
        setField("quantiteEdit", "0");
        QTest::mouseClick(child<QPushButton>("ajouterButton"), Qt::LeftButton);
        QVERIFY(TestEnv::hasToast("Quantité invalide", false));
        setField("quantiteEdit", "");
        TestEnv::closeToasts();
        QTest::mouseClick(child<QPushButton>("ajouterButton"), Qt::LeftButton);
        // The toasts are closed just before, so an empty list means the empty quantity raised no
        // toast of its own.
        QVERIFY(TestEnv::toastTexts().isEmpty());
        QCOMPARE(env->server().countTo("POST", "paniers-store"), 0);
    }

    // The cashier starts the next sale from the keyboard.
    void searchHasTheFocusAfterTheSale()
    {
        // Cart of 3 × 5000. The client is picked so the sale is accepted.
        seedCart({creditCartRow(1, 5, 3, 5000)});
        pickClient("ibra");
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        // The window's focus widget: the toast may hold the activation for a moment.
        QTRY_COMPARE(search()->window()->focusWidget(), static_cast<QWidget *>(search()));
    }

    // The wheel never turns the sale type nor the payment mode, focused or not: it
    // scrolls the page.
    void wheelScrollsThePageNeverTheFields()
    {
        // 500 pixels high is shorter than the page, so the scroll area can move.
        window->resize(1366, 500); // a page taller than its window
        // The sale type is a combo named "dropdownCombo" inside the "typeDropdown" widget.
        QComboBox *type = child<QWidget>("typeDropdown")->findChild<QComboBox *>("dropdownCombo");
        auto *mode = child<QComboBox>("modeCombo");
        QTRY_VERIFY(mode->count() > 2);
        auto *scroll = page->findChild<QScrollArea *>();
        QVERIFY(scroll);
        // Both combos are tried unfocused (focus on the search) and focused, four cases in all.
        for (QComboBox *box : {type, mode}) {
            for (bool focused : {false, true}) {
                scroll->ensureWidgetVisible(box);
                if (focused) {
                    box->setFocus();
                    QTRY_VERIFY(box->hasFocus());
                } else {
                    search()->setFocus();
                    QTRY_VERIFY(search()->hasFocus());
                }
                const int before = box->currentIndex();
                const int scrolled = scroll->verticalScrollBar()->value();
                // If the page is already scrolled down, a positive delta scrolls it up; otherwise
                // a negative delta scrolls it down. Either way the scroll bar value must change.
                const int step = scrolled > 0 ? 120 : -120; // towards where the page can go
                const QPointF at(box->width() / 2.0, box->height() / 2.0);
                // The wheel event is aimed at the combo's centre, so it lands on the combo itself
                // and not on the page around it.
                QWheelEvent event(at, box->mapToGlobal(at), QPoint(), QPoint(0, step), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(box, &event);
                QCOMPARE(box->currentIndex(), before);
                QVERIFY(scroll->verticalScrollBar()->value() != scrolled);
            }
        }
    }

    // Both rows use a cart of 15 000 with a 2 000 discount, so the net is 13 000. With the
    // received amount left as computed, it follows the net and nothing remains ("0"). With 10 000
    // typed, the field shows what was typed and 13 000 − 10 000 = 3000.00 remains. The total sent
    // is the cart before the discount.
    void amounts_data()
    {
        QTest::addColumn<QString>("remise");
        QTest::addColumn<QString>("recu"); // empty: left as computed
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("shownRecu");
        QTest::addColumn<QString>("restant");
        QTest::addColumn<qint64>("sentTotal");
        QTest::addColumn<qint64>("sentRecu");
        QTest::addColumn<qint64>("sentRestant");
        QTest::newRow("discount") << "2000"
                                  << ""
                                  << "13000.00"
                                  << "13000.00"
                                  << "0" << qint64(15000) << qint64(13000) << qint64(0);
        QTest::newRow("part paid") << "2000"
                                   << "10000"
                                   << "13000.00"
                                   << "10000"
                                   << "3000.00" << qint64(15000) << qint64(10000) << qint64(3000);
    }
    void amounts()
    {
        QFETCH(QString, remise);
        QFETCH(QString, recu);
        QFETCH(QString, net);
        QFETCH(QString, shownRecu);
        QFETCH(QString, restant);
        QFETCH(qint64, sentTotal);
        QFETCH(qint64, sentRecu);
        QFETCH(qint64, sentRestant);
        seedCart({creditCartRow(1, 5, 3, 5000)}); // 15 000
        pickClient("ibra");
        setField("remiseEdit", remise);
        if (!recu.isEmpty())
            setField("recuEdit", recu);
        QCOMPARE(edit("netEdit")->text(), net);
        QCOMPARE(edit("recuEdit")->text(), shownRecu);
        QCOMPARE(edit("restantEdit")->text(), restant);
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        // The request has exactly these nine keys, no more and no fewer.
        const RecordedRequest sent = env->server().requestsTo("POST", "ventes-store-credit").first();
        QCOMPARE(sent.jsonKeys(),
                 (QStringList{"statuts", "remise", "montant_total", "montant_recu", "dateFacture", "mode_paiement_id",
                              "date_remboursement", "fournisseur_id", "montant_restant"}));
        const QJsonObject body = sent.json().toObject();
        QCOMPARE(body["remise"].toInteger(), 2000);
        QCOMPARE(body["montant_total"].toInteger(), sentTotal);
        QCOMPARE(body["montant_recu"].toInteger(), sentRecu);
        QCOMPARE(body["montant_restant"].toInteger(), sentRestant);
        QCOMPARE(body["fournisseur_id"].toInteger(), 2); // the client, under the supplier's key
        QVERIFY(!sent.body.contains('.'));               // whole numbers only
    }

    // The price is read from the cart line rather than written here, so the expected total 4 ×
    // prix holds whatever the server's paracetamol costs.
    void creditSaleEndToEnd()
    {
        typeInto(search(), "parac");
        QTRY_VERIFY(!page->isSearching());
        QTRY_VERIFY(search()->isOffering());
        QTest::keyClick(search(), Qt::Key_Tab);
        QTRY_VERIFY(edit("quantiteEdit")->hasFocus());
        // The default "1" is selected after the pick, so typing "4" makes the quantity 4.
        QTest::keyClicks(edit("quantiteEdit"), "4");
        QTest::keyClick(edit("quantiteEdit"), Qt::Key_Return);
        QTRY_COMPARE(cartRows(), 1);
        QTRY_COMPARE(window->focusWidget(), static_cast<QWidget *>(search()));
        const double prix = page->cart()->lines().first().prixPublic();
        pickClient("fatou");
        // "fatou" offers client 1, whose field later reads FATOUMATA BAH.
        QCOMPARE(page->selectedClient(), std::optional<qint64>(1));
        setField("recuEdit", "5000");
        // setText sets the repayment date directly, without typing it.
        edit("dateRemboursementEdit")->setText("2027-01-15");
        auto *mode = child<QComboBox>("modeCombo");
        mode->setFocus();
        // Down moves the mode combo to its second item, whose id 2 is sent as mode_paiement_id.
        QTest::keyClick(mode, Qt::Key_Down);
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));

        const QJsonObject body = env->server().requestsTo("POST", "ventes-store-credit").first().json().toObject();
        // A credit sale is sent with statuts 0.
        QCOMPARE(body["statuts"].toInt(), 0);
        QCOMPARE(body["montant_total"].toInteger(), qint64(4 * prix));
        QCOMPARE(body["montant_recu"].toInteger(), 5000);
        // The remainder sent is the total minus the 5000 received.
        QCOMPARE(body["montant_restant"].toInteger(), qint64(4 * prix) - 5000);
        QCOMPARE(body["date_remboursement"].toString(), QStringLiteral("2027-01-15"));
        QCOMPARE(body["dateFacture"].toString(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(body["mode_paiement_id"].toInt(), 2);
        QCOMPARE(body["fournisseur_id"].toInt(), 1);

        // After the sale: the cart emptied, the discount empty, the client kept.
        QTRY_VERIFY(cartTable()->isHidden());
        QCOMPARE(edit("remiseEdit")->text(), QString());
        QTRY_COMPARE(edit("netEdit")->text(), QStringLiteral("0.00"));
        QCOMPARE(page->selectedClient(), std::optional<qint64>(1));
        QCOMPARE(client()->text(), QStringLiteral("FATOUMATA BAH"));

        // The sale is owed by its client, with its repayment date.
        bool done = false;
        QJsonObject unpaid;
        // Same pattern as loadCart: values passed as coroutine parameters and a flag to wait on.
        // Here the server's unpaid invoices for client 1, named FATOUMATA, are read through the
        // API service itself.
        [](QJsonObject *out, bool *flag) -> QCoro::Task<> {
            *out = co_await ApiVenteService().factureNonRegler(1, QStringLiteral("FATOUMATA"));
            *flag = true;
        }(&unpaid, &done);
        QTRY_VERIFY(done);
        const QJsonObject sale = unpaid["data"].toArray().first().toObject();
        QCOMPARE(sale["client"]["prenom"].toString(), QStringLiteral("FATOUMATA"));
        QCOMPARE(sale["date_remboursement"].toString(), QStringLiteral("2027-01-15"));
        QCOMPARE(sale["rembourse"].toBool(), false);
        // The payments recorded so far equal the 5000 received at the sale.
        QCOMPARE(sale["totalReglements"].toDouble(), 5000.0);
        QCOMPARE(sale["ligne_vente"].toArray().size(), 1);

        // And the unpaid sales page lists it with its repayment chip, red while unpaid.
        const QString identifiant = sale["identifiant"].toString();
        // Shown inside the same window's layout. The wait below runs until its list holds a row
        // with this sale's identifiant.
        auto *unpaidPage = new VenteNonRegler(window.get());
        window->layout()->addWidget(unpaidPage);
        unpaidPage->show();
        Kit::PagedListFrame *list = unpaidPage->list();
        int row = -1;
        QTRY_VERIFY([&] {
            for (int i = 0; i < list->rows().size(); ++i)
                if (list->rows().at(i).value("identifiant").toString() == identifiant)
                    row = i;
            return row >= 0;
        }());
        // Column 1 holds a piece named "overdueChip" whose text is the repayment date. The second
        // line of the cell text is the same date.
        const Kit::ListCell *chip = list->recordTable()->piece(row, 1, QStringLiteral("overdueChip"));
        QVERIFY(chip);
        QCOMPARE(chip->text, QStringLiteral("2027-01-15"));
        QCOMPARE(list->cellText(row, 1).section(QLatin1Char('\n'), 1), QStringLiteral("2027-01-15"));
        delete unpaidPage;
    }

    void namesakesCanEachBePicked()
    {
        pickClient("mamadou", 1);
        // One Down from the first "mamadou" option picks id 42, not the namesake 41 listed before
        // it.
        QCOMPARE(page->selectedClient(), std::optional<qint64>(42));
        // Editing the text drops the pick: a sale never goes to a client the field no longer names.
        QTest::keyClick(client(), Qt::Key_Backspace);
        QVERIFY(!page->selectedClient());
    }

    void noClientSendsNull()
    {
        // The server accepts this sale whatever it holds, so the test sees only what the page
        // sends with no client.
        env->server().setOverride("POST", "ventes-store-credit", DevOverride{200, "{}"});
        // 1 × 12500, with the amount received following the net, so nothing remains and no client
        // is needed (compare amountOwedNeedsAClient).
        seedCart({creditCartRow(1, 1, 1, 12500)});
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        const QJsonObject body = env->server().requestsTo("POST", "ventes-store-credit").first().json().toObject();
        // No client is sent as JSON null, and the repayment date as an empty string.
        QVERIFY(body["fournisseur_id"].isNull());
        QCOMPARE(body["date_remboursement"].toString(), QString());
    }

    // The cart is 15 000. A 20 000 discount exceeds it. With a 2 000 discount the net is 13 000,
    // so 13 001 is one over. "20 000", typed with a space, is refused the same way.
    void refusedBeforeSending_data()
    {
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<QString>("remise");
        QTest::addColumn<QString>("recu"); // empty: left as computed
        QTest::addColumn<QString>("toast");
        QTest::newRow("empty cart") << false << "0"
                                    << ""
                                    << "Le panier est vide";
        QTest::newRow("discount above total") << true << "20000"
                                              << ""
                                              << "La remise ne peut pas dépasser le total";
        // No negative remainder is ever sent: more received than due (15 000 - 2 000).
        QTest::newRow("received above total") << true << "2000"
                                              << "13001"
                                              << "Le montant reçu dépasse le total";
        QTest::newRow("received far above total") << true << "2000"
                                                  << "20 000"
                                                  << "Le montant reçu dépasse le total";
    }
    // Each row is refused on the page: no request is sent, and the button is usable again. Rows
    // that typed an amount then type exactly 13 000, which clears the error, sends, and leaves 0.
    void refusedBeforeSending()
    {
        QFETCH(bool, withLine);
        QFETCH(QString, remise);
        QFETCH(QString, recu);
        QFETCH(QString, toast);
        if (withLine)
            seedCart({creditCartRow(1, 5, 3, 5000)});
        pickClient("ibra");
        setField("remiseEdit", remise);
        if (!recu.isEmpty()) {
            setField("recuEdit", recu);
            // Outlined red with its reason as soon as it is typed.
            QVERIFY(edit("recuEdit")->property("fieldError").toBool());
            QCOMPARE(edit("recuEdit")->toolTip(), toast);
            // What remains shows the refusal, never a negative amount.
            QCOMPARE(edit("restantEdit")->text(), QString());
            QCOMPARE(edit("restantEdit")->placeholderText(), toast);
            QCOMPARE(edit("restantEdit")->toolTip(), toast);
            // Only the "20 000" row saves a picture of the refused state.
            if (recu == "20 000")
                QVERIFY(TestEnv::savePicture(page, TestEnv::outputPath(QStringLiteral("vente-credit-recu-above.png"))));
        }
        valider();
        QVERIFY(TestEnv::hasToast(toast, false));
        QCOMPARE(env->server().countTo("POST", "ventes-store-credit"), 0);
        QVERIFY(child<QPushButton>("validerButton")->isEnabled());
        if (!recu.isEmpty()) {
            // Received exactly what is due: the sale goes, nothing left to pay.
            setField("recuEdit", "13000");
            QVERIFY(!edit("recuEdit")->property("fieldError").toBool());
            QCOMPARE(edit("restantEdit")->text(), QStringLiteral("0.00"));
            QVERIFY(edit("restantEdit")->placeholderText().isEmpty());
            valider();
            QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
            const QJsonObject body = env->server().requestsTo("POST", "ventes-store-credit").first().json().toObject();
            QCOMPARE(body["montant_recu"].toInteger(), 13000);
            QCOMPARE(body["montant_restant"].toInteger(), 0);
        }
    }

    // An amount left to pay needs a client to owe it: refused before sending.
    void amountOwedNeedsAClient()
    {
        seedCart({creditCartRow(1, 1, 1, 12500)});
        setField("recuEdit", "5000");
        // 12 500 − 5 000 leaves 7500.00, which needs a client to owe it.
        QCOMPARE(edit("restantEdit")->text(), QStringLiteral("7500.00"));
        valider();
        QVERIFY(TestEnv::hasToast("Choisissez un client pour la vente à crédit", false));
        QCOMPARE(env->server().countTo("POST", "ventes-store-credit"), 0);
        QVERIFY(child<QPushButton>("validerButton")->isEnabled());
        pickClient("ibra");
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        QCOMPARE(env->server().countTo("POST", "ventes-store-credit"), 1);
    }

    void doubleClickRecordsOneSale()
    {
        seedCart({creditCartRow(1, 1, 1, 12500)});
        pickClient("ibra");
        const int before = int(env->server().table("ventes").size());
        auto *button = child<QPushButton>("validerButton");
        // A double click followed by one more click makes three presses in all. Only one sale
        // reaches the server, and only one row is added to ventes.
        QTest::mouseDClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        // The button comes back once the sale is done.
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(env->server().countTo("POST", "ventes-store-credit"), 1);
        QCOMPARE(int(env->server().table("ventes").size()), before + 1);
    }

    // With no client, the server refuses; the other row cannot reach a server at all. Each row
    // gives its own toast.
    void failures_data()
    {
        QTest::addColumn<bool>("noConnection");
        QTest::addColumn<QString>("toast");
        QTest::newRow("server refuses") << false << "Veuillez choisir un client";
        QTest::newRow("server unreachable") << true << "Probleme du serveur";
    }
    void failures()
    {
        QFETCH(bool, noConnection);
        QFETCH(QString, toast);
        // 12 500 less the 500 discount leaves a net of 12 000, which the amount received follows.
        // Nothing remains, so the page itself does not ask for a client.
        seedCart({creditCartRow(1, 1, 1, 12500)});
        setField("remiseEdit", "500");
        if (noConnection) {
            // Port 1 on loopback gives a connection failure rather than a reply.
            AppConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:1/api"));
        }
        // Else no client is chosen: the stand-in server refuses, as a real one would.
        valider();
        QTRY_VERIFY(TestEnv::hasToast(toast, false));
        // After a failure, the discount the cashier typed and the cart line both stay.
        QCOMPARE(edit("remiseEdit")->text(), QStringLiteral("500"));
        QCOMPARE(cartRows(), 1);
        // Back once the cart the server holds is read again.
        QTRY_VERIFY(child<QPushButton>("validerButton")->isEnabled());
    }

    // A mode or client list that does not load says why in a toast; the other
    // list still fills, and the list is loaded again where the cashier wants it:
    // the mode list when opened, the client list when a client is typed.
    void failedChoiceLoads_data()
    {
        FailedLoads::addColumns();
        // The row's name starts with the path of the load that fails.
        FailedLoads::addRows(QStringLiteral("mode-paiements, "));
        FailedLoads::addRows(QStringLiteral("clients, "));
    }
    void failedChoiceLoads()
    {
        // Takes the path from the data tag, up to its first ", ". For example, a tag starting
        // "clients, " fails the clients load.
        const QString path = QString::fromUtf8(QTest::currentDataTag()).section(QStringLiteral(", "), 0, 0);
        const FailedLoads::Row failure = FailedLoads::current();
        const QString &toast = failure.toast;
        // The page is rebuilt with the request log cleared, so the counts below start from this
        // show only.
        window.reset();
        TestEnv::closeToasts();
        env->server().clearRequests();
        env->server().setOverride("GET", path, failure.reply);
        showPage();
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{toast});
        QVERIFY(TestEnv::hasToast(toast, false));
        auto *modes = child<QComboBox>("modeCombo");
        if (path == QStringLiteral("mode-paiements")) {
            QTRY_COMPARE(page->clients().size(), env->server().table("clients").size());
            QCOMPARE(modes->count(), 0);
            // With no modes loaded, the page still holds mode number 1.
            QCOMPARE(page->modeNumber(), 1);
            modes->setFocus();
            // Opening the combo loads the modes again. After that there are two requests in all,
            // and mode 1 is current.
            QTest::mouseClick(modes, Qt::LeftButton);
            modes->hidePopup();
            QTRY_COMPARE(modes->count(), 5);
            QCOMPARE(modes->currentData().toInt(), 1);
            QCOMPARE(env->server().countTo("GET", "mode-paiements"), 2);
        } else {
            QTRY_COMPARE(modes->count(), 5);
            QVERIFY(page->clients().isEmpty());
            // Typing into the client field loads the clients again, making two requests with the
            // failed one.
            typeInto(client(), "fa");
            QTRY_VERIFY(!page->clients().isEmpty());
            QCOMPARE(env->server().countTo("GET", "clients"), 2);
            // Loaded once more, typing no longer reloads it.
            QTest::keyClicks(client(), "t");
            QTRY_VERIFY(client()->isOffering());
            QCOMPARE(env->server().countTo("GET", "clients"), 2);
        }
        // Only the one failure toast was ever shown.
        QCOMPARE(TestEnv::toastTexts().size(), 1);
    }

    // The first product list only feeds the search: when it does not load the
    // page says why in a toast and opens all the same, its search working.
    void failedFirstProductList_data()
    {
        FailedLoads::addColumns();
        // The reply gives "produits" as an object where a list is expected.
        FailedLoads::addRows(QString(), false, R"({"produits":{"id":1}})");
    }
    void failedFirstProductList()
    {
        const FailedLoads::Row failure = FailedLoads::current();
        window.reset();
        TestEnv::closeToasts();
        env->server().clearRequests();
        env->server().setOverride("GET", "produits-ventes-02", failure.reply);
        showPage();
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{failure.toast});
        QVERIFY(TestEnv::hasToast(failure.toast, false));
        QVERIFY(search()->isVisible());
        // No results are kept from the failed load, and the modes still load.
        QVERIFY(page->results().isEmpty());
        QTRY_COMPARE(page->modeLabels().size(), 5);
        // The toasts are closed first, so the empty list checked at the end shows the search
        // raised no toast.
        TestEnv::closeToasts();
        typeInto(search(), "amox");
        QTRY_COMPARE(searchesSent(), QStringList{"amox"});
        QTRY_VERIFY(!page->isSearching());
        QCOMPARE(search()->options().size(), 2);
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }

    // "Valider la vente" over a cart that failed to load is not offered; asked for
    // all the same, it says the failure, not "Le panier est vide", and records nothing.
    void validationOverAFailedCartSaysTheFailure()
    {
        window.reset();
        // Every cart read fails with a 500 and a message.
        env->server().setOverride("GET", "paniers", DevOverride{500, R"({"message":"Panne"})", "application/json"});
        showPage();
        auto *failure = page->cart()->findChild<Kit::FailureState *>(QStringLiteral("failureState"));
        QTRY_VERIFY(failure && !failure->isHidden());
        // Not offered: the cart says why, with "Réessayer".
        QVERIFY(!child<QPushButton>("validerButton")->isEnabled());
        TestEnv::closeToasts();
        // The button is disabled, so the click does nothing. submitVente is then called directly
        // to run the path anyway.
        valider();
        page->submitVente();
        // Exactly one toast, carrying the failure state's own text.
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{failure->text()});
        QVERIFY(failure->text() != SaleCartCard::emptyTitle());
        QCOMPARE(env->server().countTo("POST", "ventes-store-credit"), 0);
    }

    // No total beside a failure: the net and the remainder, computed from the cart,
    // are hidden while its load has failed, and come back with the next cart read.
    void noTotalBesideAFailedCart()
    {
        seedCart({creditCartRow(1, 5, 3, 5000)});
        QVERIFY(edit("netEdit")->isVisible());
        QCOMPARE(edit("netEdit")->text(), QStringLiteral("15000.00"));
        // Cart reads now fail. The override is lifted again before the last reload.
        env->server().setOverride("GET", "paniers", DevOverride{500, R"({"message":"Panne"})", "application/json"});
        loadCart();
        QVERIFY(!edit("netEdit")->isVisible());
        QVERIFY(!edit("restantEdit")->isVisible());
        QVERIFY(edit("recuEdit")->isVisible()); // what the cashier types stays
        env->server().clearOverrides();
        loadCart();
        QVERIFY(edit("netEdit")->isVisible());
        QVERIFY(edit("restantEdit")->isVisible());
        QCOMPARE(edit("netEdit")->text(), QStringLiteral("15000.00"));
    }

    // A search that fails says why in a toast instead of offering nothing as if
    // nothing were found; the field keeps its text and the next keystroke searches again.
    void failedSearches_data()
    {
        FailedLoads::addColumns();
        FailedLoads::addRows(QString(), true, R"({"produits":{"id":1}})");
    }
    void failedSearches()
    {
        // The probe gives the shared check this page's route, field and hooks, so it can type,
        // count searches and wait for the search to end.
        FailedLoads::SearchProbe probe;
        probe.server = &env->server();
        probe.route = "produits-ventes-02";
        probe.field = search();
        probe.type = [this](const QString &text) { typeInto(search(), text); };
        probe.searchesSent = [this] { return searchesSent(); };
        probe.searching = [this] { return page->isSearching(); };
        FailedLoads::checkFailedSearch(FailedLoads::current(), probe);
        // Stops here if the shared check already failed, so a first failure is not followed by
        // unrelated ones.
        if (QTest::currentTestFailed())
            return;
        // With the text the failed search kept, one more letter sends a search containing "amoxi".
        typeInto(search(), "i");
        QTRY_VERIFY(searchesSent().contains(QStringLiteral("amoxi")));
        QTRY_VERIFY(!page->isSearching());
        QCOMPARE(search()->options().size(), 2);
        QVERIFY(search()->options().at(0).text.startsWith("AMOXICILLINE"));
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }

    void editDialogTakesAnyTextAndToastsAtOnce()
    {
        seedCart({creditCartRow(3, 1, 2, 12500)});
        // Column 5 of row 0 holds the row's modify button. The row has id 3, so an update would go
        // to paniers-update/3.
        QTest::mouseClick(cartTable()->cellWidget(0, 5)->findChild<QPushButton *>("modifierButton"), Qt::LeftButton);
        QDialog *dialog = nullptr;
        // The dialog is searched from the window, because child() looks only under the page.
        QTRY_VERIFY((dialog = window->findChild<QDialog *>("editQuantiteDialog")));
        auto *field = dialog->findChild<QLineEdit *>("nouvelleQuantiteEdit");
        field->selectAll();
        QTest::keyClicks(field, "2.5");
        QCOMPARE(field->text(), QStringLiteral("2.5")); // not filtered here
        QTest::mouseClick(dialog->findChild<QPushButton *>("enregistrerButton"), Qt::LeftButton);
        QVERIFY(dialog->isVisible()); // "Quantité invalide" in its snack bar
        QCOMPARE(env->server().countTo("PUT", "paniers-update/3"), 0);
        field->selectAll();
        // Select-all and "4" replace the refused "2.5".
        QTest::keyClicks(field, "4");
        // The reload answers late: the toast does not wait for it.
        env->server().setOverride("GET", "paniers", DevOverride{200, "[]", "application/json", 400, false, 1});
        QTest::mouseClick(dialog->findChild<QPushButton *>("enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast("Quantité modifiée", true));
        // The success toast arrives while the delayed reload is still pending, so the row is still
        // there. When the reload answers with an empty list, the table is hidden.
        QCOMPARE(cartRows(), 1);
        QTRY_VERIFY(cartTable()->isHidden());
    }

    void printsTheReceiptOfTheLinesSold()
    {
        PrinterCall connected;
        // A USB printer is connected through the fake backend before the sale, and the test waits
        // until the connection is done.
        connectInto(fakePrinter("TM-T20 Caisse", "TM_T20", PrinterInfo::Kind::Usb), &connected);
        QTRY_VERIFY(connected.done);
        seedCart({creditCartRow(1, 1, 2, 12500)});
        pickClient("ibra");
        setField("remiseEdit", "1000");
        child<QCheckBox>("imprimerCheck")->setChecked(true);
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        QCOMPARE(printers->sent().size(), 1);
        SaleReceipt expected;
        expected.date = QDate::currentDate().toString("yyyy-MM-dd");
        // 2 × 12500 = 25 000, less the 1000 discount, gives the 24 000 net. The receipt sent must
        // match these bytes exactly.
        expected.lines = {{QStringLiteral("AMOXICILLINE 500MG GÉLULES"), 12500, 2}};
        expected.remise = 1000;
        expected.net = 24000;
        QCOMPARE(printers->sent().first().bytes, expected.toBytes());
    }

    void printWithoutPrinter()
    {
        // The backend is new for this test and no printer is connected, so printing has no printer
        // to use.
        seedCart({creditCartRow(1, 1, 1, 12500)});
        pickClient("ibra");
        child<QCheckBox>("imprimerCheck")->setChecked(true);
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        // The printer toast comes before the success toast, and the sale is still recorded.
        QCOMPARE(TestEnv::toastTexts(), (QStringList{"Aucune imprimante sélectionnée", "Vente réussie avec succès"}));
        QVERIFY(TestEnv::hasToast("Aucune imprimante sélectionnée", false));
        QVERIFY(printers->sent().isEmpty());
    }
};

// The .moc include after this line is needed because TestVenteCredit declares Q_OBJECT inside this
// .cpp file.
MIRVOLA_TEST_MAIN(TestVenteCredit)
#include "tst_vente_credit.moc"
