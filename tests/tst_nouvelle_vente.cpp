// The till driven from the keyboard against the stand-in server: search, pick,
// add to the cart, validate the sale and print its receipt.
#include "core/config.h"
#include "core/format.h"
#include "core/http.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "screens/admin/ventes/nouvelle_vente.h"
#include "screens/admin/ventes/sale_cart.h"
#include "screens/admin/ventes/sale_form.h"
#include "services/printer_service.h"
#include "services/sale_receipt.h"
#include "support/amount_text.h"
#include "support/failed_loads.h"
#include "support/fake_printer_backend.h"
#include "support/fault_proxy.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

QJsonObject venteCartRow(int id, int produitId, int quantite, double prix)
{
    return QJsonObject{
        {"id", id}, {"user_id", 1}, {"produit_id", produitId}, {"quantite", quantite}, {"prix_public", prix}};
}

// Runs the printer connection as a coroutine and sets *done only after connecter has finished.
// Callers keep a local bool and wait on it with QTRY_VERIFY, so the flag outlives the coroutine.
QCoro::Task<> connectPrinter(PrinterInfo printer, bool *done)
{
    co_await PrinterService::instance().connecter(printer);
    *done = true;
}

} // namespace

// Each test slot starts from init: a reset server, a signed-in user, a fresh fake printer backend,
// two extra products and a newly opened page. cleanup closes the toasts and destroys the window,
// so no widget or pending reply carries into the next slot.
class TestNouvelleVente : public QObject
{
    Q_OBJECT

private:
    // Created once for the whole run in initTestCase, then reset before every slot in init.
    std::unique_ptr<TestEnv> env;
    // Owns the top-level window that openPage fills. Resetting it deletes the page with it.
    std::unique_ptr<QWidget> window;
    // A QPointer, so it turns null as soon as the window is destroyed.
    // droppedPageIgnoresItsReplies relies on that.
    QPointer<NouvelleVentePage> page;
    // Points into the backend that init hands over to PrinterService. It is only valid until the
    // next init installs a new backend.
    FakePrinterBackend *printers = nullptr;
    // Lets a test wait until a reply has really come back, including a late reply the page is
    // meant to ignore. It is cleared in init, so each slot only sees its own replies.
    QStringList finishedUrls; // every reply the client received, as its URL

    // Looks the widget up by object name anywhere under the page. A missing name aborts the whole
    // run through qFatal instead of returning null, so every helper below can dereference the
    // result directly.
    template <class T> T *child(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    Kit::AutocompleteField *search() const { return child<Kit::AutocompleteField>("searchEdit"); }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(QString::fromLatin1(name)); }
    Kit::RecordTable *cartTable() const { return child<Kit::RecordTable>("cartTable"); }
    // Counts the rows in the cart table's model, whether or not the table is currently shown.
    int cartRows() const { return cartTable()->model()->rowCount(); }
    QString totalText() const { return child<QLabel>("totalGeneralLabel")->text(); }
    // Both halves are needed for an empty cart: the empty state must not be explicitly hidden, and
    // the table must be. A failed cart load shows neither, so it does not count as empty.
    bool cartIsEmpty() const { return !child<QWidget>("cartEmptyState")->isHidden() && cartTable()->isHidden(); }

    // The product searches sent, leaving out the mode load's empty search.
    QStringList searchesSent() const
    {
        // The page's mode list comes from a GET to the same route with "search=" (see
        // initialState). Dropping empty values leaves only the searches the user's typing caused.
        QStringList out;
        for (const RecordedRequest &r : env->server().requestsTo("GET", "produits-ventes-02"))
            if (!r.query("search").isEmpty())
                out << r.query("search");
        return out;
    }

    void openPage()
    {
        // Opens the page at 1280×900 and activates the window, because several tests check where
        // the keyboard focus lands.
        page = TestEnv::show<NouvelleVentePage>(QSize(1280, 900), window, TestEnv::Show{.activate = true});
    }

    void typeSearch(const QString &text)
    {
        // Waits until the field really holds the focus before typing. The arrow, Tab and Return
        // handling tested below depends on the field being focused.
        search()->setFocus();
        QTRY_VERIFY(search()->hasFocus());
        QTest::keyClicks(search(), text);
    }

    // Puts lines in the cart on the server, then reloads the page's cart.
    // The cart as the page loads it.
    void loadCart()
    {
        // The lambda coroutine is called at once and receives the card and the flag as parameters,
        // not captures. Parameters are copied into the coroutine frame, whereas the captures of a
        // temporary lambda die at its first suspension.
        bool done = false;
        [](SaleCartCard *card, bool *flag) -> QCoro::Task<> {
            co_await card->_chargerPanier();
            *flag = true;
        }(page->cart(), &done);
        // Spins the event loop until _chargerPanier has completed, so the table, the total and the
        // net reflect the server's cart.
        QTRY_VERIFY(done);
    }
    void seedCart(const QJsonArray &rows)
    {
        // Replaces the whole server-side cart, so any lines the page added earlier are dropped
        // before the reload.
        env->server().setTable("paniers", rows);
        loadCart();
    }

    void setRemise(const QString &text)
    {
        // Clears the field with real key events (select all, then Backspace) so the page's edit
        // handling runs for every change. Passing an empty text leaves the field empty;
        // saleAmounts' "decimal total" row then sends a remise of 0.
        QLineEdit *remise = edit("remiseEdit");
        remise->setFocus();
        remise->selectAll();
        QTest::keyClick(remise, Qt::Key_Backspace);
        QTest::keyClicks(remise, text);
    }

    // A plain mouse click, so a disabled button swallows it.
    // validationOverAFailedCartSaysTheFailure therefore also calls submitVente directly.
    void valider() { QTest::mouseClick(child<QPushButton>("validerButton"), Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        // The finished signal of the shared network manager is connected once for the whole run.
        // It records the URL of every reply, whether the page uses the reply or drops it.
        env = std::make_unique<TestEnv>();
        QObject::connect(Http::manager(), &QNetworkAccessManager::finished, this,
                         [this](QNetworkReply *reply) { finishedUrls << reply->url().toString(); });
    }

    void init()
    {
        // The server and the session are reset before the page opens, so the page's first loads
        // carry the new token.
        env->reset();
        env->signIn();
        finishedUrls.clear();
        auto backend = std::make_unique<FakePrinterBackend>();
        printers = backend.get();
        // PrinterService takes ownership of the backend; only the raw pointer is kept for
        // inspection.
        PrinterService::instance().setBackend(std::move(backend));
        // Product 31 has a stock of 50, which addRefusedKeepsEntry exceeds with 51. Product 32
        // sends its price and quantity as strings and its rayon_id as null, which
        // productWithoutShelf uses to check that a missing shelf leaves rayonEdit empty.
        QJsonArray produits = env->server().table("produits");
        produits.append(QJsonObject{
            {"id", 31}, {"designation", "DOLIPRANE 1000MG"}, {"prix_public", 1000}, {"quantite", 50}, {"rayon_id", 2}});
        produits.append(QJsonObject{{"id", 32},
                                    {"designation", "DOLIPRANE SANS RAYON"},
                                    {"prix_public", "750"},
                                    {"quantite", "5"},
                                    {"rayon_id", QJsonValue::Null}});
        env->server().setTable("produits", produits);
        // The page opens last so that it sees the products and the session set up above.
        openPage();
    }

    void cleanup()
    {
        TestEnv::closeToasts();
        // The toast host is detached before the window goes away; resetting the window then
        // deletes the page.
        ToastHost::instance().setHost(nullptr);
        window.reset();
    }

    void initialState()
    {
        // A new sale starts with a discount of 0, today's date in ISO form and a net of 0.00. The
        // net and shelf fields are read-only displays.
        QCOMPARE(edit("remiseEdit")->text(), QStringLiteral("0"));
        QCOMPARE(edit("dateEdit")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(edit("netEdit")->text(), QStringLiteral("0.00"));
        QVERIFY(!edit("netEdit")->isEnabled());
        QVERIFY(!edit("rayonEdit")->isEnabled());
        QVERIFY(cartIsEmpty());
        // The modes come from the empty search, numbered in the server's order.
        auto *modes = child<QComboBox>("modeCombo");
        QCOMPARE(modes->count(), 5);
        QCOMPARE(modes->itemText(0), QStringLiteral("Espèces"));
        QCOMPARE(modes->currentData().toInt(), 1);
        // Exactly one product-route GET has gone out, the empty search that fills the modes. It
        // carries the JSON Accept header and the signed-in bearer token. The cart is loaded once
        // as well.
        const auto loads = env->server().requestsTo("GET", "produits-ventes-02");
        QCOMPARE(loads.size(), 1);
        QCOMPARE(loads.first().rawQuery, QStringLiteral("search="));
        QCOMPARE(loads.first().header("Accept"), QByteArray("application/json"));
        QCOMPARE(loads.first().header("Authorization"), "Bearer " + env->token().toUtf8());
        QCOMPARE(env->server().countTo("GET", "paniers"), 1);
        // No printer yet.
        QCOMPARE(child<QToolButton>("printerButton")->toolTip(), QStringLiteral("Choisir une imprimante"));
    }

    // The page scrolls down to its last card and no further, at any width: the
    // product and validation rows wrapped at a narrow width do not hold it taller.
    void scrollEndsAtTheLastCard_data()
    {
        // Each row gives the window width to test; the height is fixed at 560 below.
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("1920") << 1920;
        QTest::newRow("480: rows wrapped") << 480;
    }
    void scrollEndsAtTheLastCard()
    {
        QFETCH(int, width);
        // A height of 560 is smaller than the page content, so a scroll range exists at every
        // width.
        window->resize(width, 560);
        auto *scroll = child<QScrollArea>("pageScroll");
        QWidget *content = scroll->widget();
        int last = 0;
        [&] {
            // The expression is evaluated again on every retry, because the layout settles over
            // several event-loop turns. last becomes the bottom edge of the lowest visible card in
            // content coordinates. The content must be as wide as the viewport (no horizontal
            // scrolling) and exactly 24 pixels taller than that edge.
            QTRY_VERIFY([&] {
                last = 0;
                for (Kit::Surface *card : content->findChildren<Kit::Surface *>(QStringLiteral("card")))
                    if (card->isVisible())
                        last = qMax(last, card->mapTo(content, QPoint(0, card->height())).y());
                // The page's own margin below its last card.
                return content->width() == scroll->viewport()->width() && content->height() == last + 24;
            }());
        }();
        // Without this check, a content that fits in the viewport would pass the comparison below
        // trivially.
        QVERIFY(last > scroll->viewport()->height()); // the page does scroll
        // The scroll bar's maximum equals the overflow, so scrolling stops right at the margin
        // under the last card.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), content->height() - scroll->viewport()->height());
    }

    void fourQuickLettersSendOneSearch()
    {
        const TestEnv::RealDebounce pause; // the search waits for the typing to pause
        typeSearch("amox");
        QTRY_COMPARE(search()->options().size(), 2);
        QCOMPARE(searchesSent(), QStringList{"amox"});
        QCOMPARE(search()->options().at(0).text, QStringLiteral("AMOXICILLINE 500MG GÉLULES"));
        QVERIFY(search()->isPopupVisible());
        // The page keeps the same two results the field offers.
        QCOMPARE(page->results().size(), 2);
    }

    void spacesOnlySendNothing()
    {
        typeSearch("   ");
        // Nothing is even scheduled for a blank text.
        for (QTimer *t : page->findChildren<QTimer *>())
            QVERIFY(!t->isActive());
        QVERIFY(search()->options().isEmpty());
        QVERIFY(!search()->isPopupVisible());
        // A real search afterwards is the only one sent.
        QTest::keyClicks(search(), "para ");
        QTRY_COMPARE(searchesSent(), QStringList{"para"}); // trimmed at both ends
        QTRY_COMPARE(search()->options().size(), 2);
    }

    void noResultShowsEmptyPanel()
    {
        typeSearch("zzz");
        QTRY_COMPARE(searchesSent().size(), 1);
        // Waits for the reply to be handled before checking the options. Otherwise an empty list
        // could just mean the reply had not come back yet.
        QTRY_VERIFY(!search()->isSearching());
        QVERIFY(search()->options().isEmpty());
        // The popup stays open on an empty result so it can show that nothing was found.
        QVERIFY(search()->isPopupVisible()); // "Aucun produit trouvé"
    }

    // From the last key to the reply (the pause, then the request on its way)
    // the list says a search is running, not that nothing was found.
    void pendingSearchSaysSo_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("during the pause") << false;
        QTest::newRow("reply on its way") << true;
    }
    void pendingSearchSaysSo()
    {
        QFETCH(bool, held);
        // In the pause row, the real debounce keeps the search waiting long enough to observe it.
        // In the held row, the server keeps the single reply until releaseHeld, so the request is
        // known to be in flight while the status is checked.
        std::optional<TestEnv::RealDebounce> pause;
        if (held) {
            DevOverride late;
            late.body = R"({"produits":[]})";
            late.held = true;
            late.times = 1;
            env->server().setOverride("GET", "produits-ventes-02", late);
        } else {
            pause.emplace();
        }
        typeSearch("zzz");
        if (held)
            QTRY_COMPARE(env->server().heldReplies(), 1);
        QVERIFY(search()->isPopupVisible());
        QCOMPARE(search()->statusText(), Kit::AutocompleteField::searchingText());
        if (held)
            QCOMPARE(env->server().releaseHeld(), 1);
        QTRY_VERIFY(!search()->isSearching());
        // The held reply is an empty list, so the searching status gives way to the no-result
        // text.
        QCOMPARE(search()->statusText(), QStringLiteral("Aucun produit trouvé"));
        QVERIFY(search()->isPopupVisible());
    }

    void arrowsWrapAndEnterPicks()
    {
        typeSearch("amox");
        QTRY_COMPARE(search()->options().size(), 2);
        // Highlighting wraps at both ends. Up from the first of two options goes to index 1, Down
        // from there goes back to 0, and the next Down returns to 1, so Return picks the second
        // option, product 2.
        QCOMPARE(search()->highlight(), 0);
        QTest::keyClick(search(), Qt::Key_Up);
        QCOMPARE(search()->highlight(), 1);
        QTest::keyClick(search(), Qt::Key_Down);
        QCOMPARE(search()->highlight(), 0);
        QTest::keyClick(search(), Qt::Key_Down);
        QTest::keyClick(search(), Qt::Key_Return);
        QCOMPARE(search()->text(), QStringLiteral("AMOXICILLINE + ACIDE CLAVULANIQUE 1G"));
        QCOMPARE(page->selectedProduct(), std::optional<qint64>(2));
        // A pick fills the shelf from the product and proposes a quantity of 1. The focus then
        // moves to the quantity with its text selected, so typing replaces it.
        QCOMPARE(edit("rayonEdit")->text(), QStringLiteral("ANTIBIOTIQUES"));
        QCOMPARE(edit("quantiteEdit")->text(), QStringLiteral("1"));
        QVERIFY(!search()->isPopupVisible());
        QTRY_VERIFY(edit("quantiteEdit")->hasFocus());
        QCOMPARE(edit("quantiteEdit")->selectedText(), QStringLiteral("1"));
    }

    void productWithoutShelf()
    {
        typeSearch("sans rayon");
        QTRY_COMPARE(search()->options().size(), 1);
        // Tab also picks the highlighted option, here the only one, product 32.
        QTest::keyClick(search(), Qt::Key_Tab);
        QCOMPARE(page->selectedProduct(), std::optional<qint64>(32));
        QCOMPARE(edit("rayonEdit")->text(), QString());
        QCOMPARE(edit("quantiteEdit")->text(), QStringLiteral("1"));
    }

    void typeThreeThenEnterAdds()
    {
        typeSearch("doliprane 1000");
        QTRY_COMPARE(search()->options().size(), 1);
        QTest::keyClick(search(), Qt::Key_Return);
        QLineEdit *quantite = edit("quantiteEdit");
        QTRY_VERIFY(quantite->hasFocus());
        QTRY_COMPARE(quantite->selectedText(), QStringLiteral("1"));
        // A click into the "1" the pick left keeps it selected: 3 replaces it (not 13).
        QTest::mouseClick(quantite, Qt::LeftButton, {}, QPoint(quantite->width() - 12, quantite->height() / 2));
        QTRY_COMPARE(quantite->selectedText(), QStringLiteral("1"));
        QTest::keyClicks(quantite, "3");
        QCOMPARE(quantite->text(), QStringLiteral("3"));
        // Return in the quantity field adds the line, like the add button.
        QTest::keyClick(edit("quantiteEdit"), Qt::Key_Return);

        QTRY_COMPARE(cartRows(), 1);
        const auto posts = env->server().requestsTo("POST", "paniers-store");
        QCOMPARE(posts.size(), 1);
        // The add sends only the product id and the quantity, with no price. The server supplies
        // the price: 3 × 1000 = 3000.00 in the line-total column.
        QCOMPARE(posts.first().jsonKeys(), (QStringList{"id", "quantite"}));
        QCOMPARE(posts.first().json()["id"].toInt(), 31);
        QCOMPARE(posts.first().json()["quantite"].toInt(), 3);
        QVERIFY(TestEnv::hasToast("Produit ajouté au panier", true));
        QCOMPARE(cartTable()->cellText(0, 1), QStringLiteral("DOLIPRANE 1000MG"));
        QCOMPARE(cartTable()->cellText(0, 2), QStringLiteral("1000.00"));
        QCOMPARE(cartTable()->cellText(0, 3), QStringLiteral("3"));
        QCOMPARE(cartTable()->cellText(0, 4), QStringLiteral("3000.00"));
        // The total label groups thousands with kNnbsp and adds the currency, whereas the net
        // field shows plain two-decimal text.
        QCOMPARE(totalText(), QStringLiteral("3") + kNnbsp + QStringLiteral("000 GNF"));
        QCOMPARE(edit("netEdit")->text(), QStringLiteral("3000.00"));
        // Saves a screenshot of the filled till; nothing is compared against it.
        window->grab().save(TestEnv::outputPath(QStringLiteral("nouvelle_vente.png")));
        // The entry is ready for the next product.
        QCOMPARE(search()->text(), QString());
        QCOMPARE(edit("quantiteEdit")->text(), QString());
        QCOMPARE(edit("rayonEdit")->text(), QString());
        QVERIFY(!page->selectedProduct());
        // The toast may take the window's activation under the offscreen platform:
        // the focus is checked within the window.
        QTRY_COMPARE(window->focusWidget(), static_cast<QWidget *>(search()));
    }

    void addRefusedKeepsEntry()
    {
        typeSearch("doliprane 1000");
        QTRY_COMPARE(search()->options().size(), 1);
        QTest::keyClick(search(), Qt::Key_Return);
        QTRY_VERIFY(edit("quantiteEdit")->hasFocus());
        // The field already holds the selected "1", which the typing replaces, giving 51 against a
        // stock of 50. The server refuses this add.
        QTest::keyClicks(edit("quantiteEdit"), "51"); // stock 50
        QTest::mouseClick(child<QPushButton>("ajouterButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast("Stock insuffisant", false));
        // Back once the cart the server holds is read again.
        QTRY_VERIFY(child<QPushButton>("ajouterButton")->isEnabled());
        // The refused entry stays as typed, with the product still picked, so the cashier can
        // correct the quantity.
        QCOMPARE(edit("quantiteEdit")->text(), QStringLiteral("51"));
        QCOMPARE(page->selectedProduct(), std::optional<qint64>(31));
        QVERIFY(cartIsEmpty());
    }

    void clearButtonEmptiesTheEntry()
    {
        typeSearch("doliprane 1000");
        QTRY_COMPARE(search()->options().size(), 1);
        QTest::keyClick(search(), Qt::Key_Return);
        QCOMPARE(edit("rayonEdit")->text(), QStringLiteral("ANTALGIQUES"));
        // This is the built-in clear action of a QLineEdit with its clear button enabled, found by
        // Qt's internal object name. The visible button is the QToolButton whose default action it
        // is.
        auto *clear = search()->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
        QVERIFY(clear);
        QToolButton *clearButton = nullptr;
        for (QToolButton *b : search()->findChildren<QToolButton *>())
            if (b->defaultAction() == clear)
                clearButton = b;
        QVERIFY(clearButton);
        QTest::mouseClick(clearButton, Qt::LeftButton);
        // Clearing the text also drops the pick, the proposed quantity, the shelf and both lists
        // of results.
        QCOMPARE(search()->text(), QString());
        QCOMPARE(edit("quantiteEdit")->text(), QString());
        QCOMPARE(edit("rayonEdit")->text(), QString());
        QVERIFY(!page->selectedProduct());
        QVERIFY(search()->options().isEmpty());
        QVERIFY(page->results().isEmpty());
    }

    void editedSearchForgetsThePick()
    {
        typeSearch("doliprane 1000");
        QTRY_COMPARE(search()->options().size(), 1);
        QTest::keyClick(search(), Qt::Key_Return);
        search()->setFocus();
        // Any edit of the picked text forgets the pick. The add is then refused on the page with a
        // toast, and nothing is posted.
        QTest::keyClick(search(), Qt::Key_Backspace);
        QVERIFY(!page->selectedProduct());
        QTest::mouseClick(child<QPushButton>("ajouterButton"), Qt::LeftButton);
        QVERIFY(TestEnv::hasToast("Sélectionnez un produit", false));
        QCOMPARE(env->server().countTo("POST", "paniers-store"), 0);
    }

    void addButtonDisabledWhileAdding()
    {
        // The add's reply comes back only after 300 ms, which leaves time for the repeated presses
        // below.
        env->server().setOverride("POST", "paniers-store",
                                  DevOverride{200, R"({"message":"Ajouté"})", "application/json", 300});
        typeSearch("doliprane 1000");
        QTRY_COMPARE(search()->options().size(), 1);
        QTest::keyClick(search(), Qt::Key_Return);
        auto *ajouter = child<QPushButton>("ajouterButton");
        QTest::mouseClick(ajouter, Qt::LeftButton);
        // The button is disabled as soon as the add starts. The second click and the Return key in
        // the quantity field during that time send no second POST.
        QVERIFY(!ajouter->isEnabled());
        QTest::mouseClick(ajouter, Qt::LeftButton);
        QTest::keyClick(edit("quantiteEdit"), Qt::Key_Return);
        // The toast shows the server's own message from the override.
        QTRY_VERIFY(TestEnv::hasToast("Ajouté", true));
        QVERIFY(ajouter->isEnabled());
        QCOMPARE(env->server().countTo("POST", "paniers-store"), 1);
    }

    void editAndDeleteLine()
    {
        seedCart({venteCartRow(3, 31, 3, 1000)});
        QCOMPARE(edit("netEdit")->text(), QStringLiteral("3000.00"));
        // Column 5 of each row holds that line's edit and delete buttons.
        QTest::mouseClick(cartTable()->cellWidget(0, 5)->findChild<QPushButton *>("modifierButton"), Qt::LeftButton);
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<QDialog *>("editQuantiteDialog")));
        auto *field = dialog->findChild<QLineEdit *>("nouvelleQuantiteEdit");
        field->selectAll();
        // The dialog's text is selected first, so typing "5" replaces the old quantity. The line
        // then becomes 5 × 1000 = 5000.00.
        QTest::keyClicks(field, "5");
        QTest::mouseClick(dialog->findChild<QPushButton *>("enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast("Quantité modifiée", true));
        QCOMPARE(cartTable()->cellText(0, 3), QStringLiteral("5"));
        QCOMPARE(totalText(), QStringLiteral("5") + kNnbsp + QStringLiteral("000 GNF"));
        QCOMPARE(edit("netEdit")->text(), QStringLiteral("5000.00"));

        QTest::mouseClick(cartTable()->cellWidget(0, 5)->findChild<QPushButton *>("supprimerButton"), Qt::LeftButton);
        QDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = window->findChild<QDialog *>("confirmDialog")));
        QTest::mouseClick(confirm->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        QTRY_VERIFY(cartIsEmpty());
        // The delete uses the cart line's id (3), not the product id (31).
        QCOMPARE(env->server().countTo("DELETE", "paniers-delete/3"), 1);
        // An empty cart's total shows "0 GNF", while the net shows 0.00.
        QCOMPARE(totalText(), QStringLiteral("0 GNF"));
        QCOMPARE(edit("netEdit")->text(), QStringLiteral("0.00"));
    }

    void saleAmounts_data()
    {
        // prix is the single line's price at quantity 1, and remise is what is typed into the
        // discount field. net is the text the net field shows. The last three columns are the
        // integers the sale request must carry.
        QTest::addColumn<double>("prix");
        QTest::addColumn<QString>("remise");
        QTest::addColumn<QString>("net");
        QTest::addColumn<qint64>("sentRemise");
        QTest::addColumn<qint64>("sentTotal");
        QTest::addColumn<qint64>("sentRecu");
        // The rows trace these cases. 12500 − 500 gives a net of 12000. A discount equal to the
        // total gives 0 and is accepted. A price of 1999.5 shows as 1999.50, but 1999 is sent as
        // both the total and the amount received. "1.500" is read as the grouped number 1500,
        // giving 12500 − 1500 = 11000.
        QTest::newRow("discount") << 12500.0 << "500"
                                  << "12000.00" << qint64(500) << qint64(12500) << qint64(12000);
        QTest::newRow("discount equal to total") << 300.0 << "300"
                                                 << "0.00" << qint64(300) << qint64(300) << qint64(0);
        QTest::newRow("decimal total") << 1999.5 << ""
                                       << "1999.50" << qint64(0) << qint64(1999) << qint64(1999);
        QTest::newRow("grouped discount") << 12500.0 << "1.500"
                                          << "11000.00" << qint64(1500) << qint64(12500) << qint64(11000);
    }
    void saleAmounts()
    {
        QFETCH(double, prix);
        QFETCH(QString, remise);
        QFETCH(QString, net);
        QFETCH(qint64, sentRemise);
        QFETCH(qint64, sentTotal);
        QFETCH(qint64, sentRecu);
        seedCart({venteCartRow(1, 1, 1, prix)});
        setRemise(remise);
        QCOMPARE(edit("netEdit")->text(), net);
        // Counted before the sale so the check below proves exactly one sale was stored.
        const int salesBefore = int(env->server().table("ventes").size());
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));

        const auto posts = env->server().requestsTo("POST", "ventes-store");
        QCOMPARE(posts.size(), 1);
        const RecordedRequest &sent = posts.first();
        // The body has exactly these keys, in this order.
        QCOMPARE(sent.jsonKeys(),
                 (QStringList{"statuts", "remise", "montantTotal", "montant_recu", "dateFacture", "mode_paiement_id"}));
        const QJsonObject body = sent.json().toObject();
        // statuts 0 is the default type, and mode 1 is the first mode from the list.
        QCOMPARE(body["statuts"].toInteger(), 0);
        QCOMPARE(body["remise"].toInteger(), sentRemise);
        QCOMPARE(body["montantTotal"].toInteger(), sentTotal);
        QCOMPARE(body["montant_recu"].toInteger(), sentRecu);
        QCOMPARE(body["dateFacture"].toString(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(body["mode_paiement_id"].toInteger(), 1);
        // No dot anywhere in the body, so no amount is sent with a fractional part. The ISO date
        // has none either.
        QVERIFY(!sent.body.contains('.')); // whole numbers only
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent.header("Authorization"), "Bearer " + env->token().toUtf8());

        // After the sale: the server emptied the cart and the page shows it.
        QCOMPARE(edit("netEdit")->text(), QString());
        QCOMPARE(edit("remiseEdit")->text(), QStringLiteral("0"));
        QVERIFY(cartIsEmpty());
        QCOMPARE(int(env->server().table("ventes").size()), salesBefore + 1);
        // The server stores statuts 0 as "regle"; typeAndModeAreSent checks that statuts 1 becomes
        // "attente".
        QCOMPARE(env->server().table("ventes").last()["statut"].toString(), QStringLiteral("regle"));
        QVERIFY(child<QPushButton>("validerButton")->isEnabled());
    }

    // A discount shown refused is never sent as another number ("-500" as 500).
    void refusedDiscountSendsNothing_data()
    {
        QTest::addColumn<QString>("remise");
        QTest::addColumn<QString>("toast");
        QTest::newRow("a sign") << "-500"
                                << "Remise : Montant invalide";
        QTest::newRow("a decimal part") << "2.5"
                                        << "Remise : Montant en francs entiers";
    }
    void refusedDiscountSendsNothing()
    {
        QFETCH(QString, remise);
        QFETCH(QString, toast);
        seedCart({venteCartRow(1, 1, 1, 12500)});
        setRemise(remise);
        // The refused text stays in the field as typed and is flagged through the fieldError
        // property. Validating shows why it was refused, posts nothing and keeps the cart.
        QCOMPARE(edit("remiseEdit")->text(), remise);
        QVERIFY(edit("remiseEdit")->property("fieldError").toBool());
        valider();
        QTRY_VERIFY(TestEnv::hasToast(toast, false));
        QCOMPARE(env->server().countTo("POST", "ventes-store"), 0);
        QCOMPARE(cartRows(), 1);
    }

    void typeAndModeAreSent()
    {
        seedCart({venteCartRow(1, 1, 2, 12500)});
        auto *type = child<QWidget>("typeDropdown")->findChild<QComboBox *>("dropdownCombo");
        type->setFocus();
        // Down moves to the second type, which is sent as statuts 1. On the mode list it moves to
        // the second mode, id 2.
        QTest::keyClick(type, Qt::Key_Down);
        QCOMPARE(type->currentText(), QStringLiteral("Proformat"));
        auto *mode = child<QComboBox>("modeCombo");
        mode->setFocus();
        QTest::keyClick(mode, Qt::Key_Down);
        QCOMPARE(mode->currentText(), QStringLiteral("Orange Money"));
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        const QJsonObject body = env->server().requestsTo("POST", "ventes-store").first().json().toObject();
        QCOMPARE(body["statuts"].toInt(), 1);
        QCOMPARE(body["mode_paiement_id"].toInt(), 2);
        QCOMPARE(env->server().table("ventes").last()["statut"].toString(), QStringLiteral("attente"));
        // The choices outlast the sale.
        QCOMPARE(type->currentText(), QStringLiteral("Proformat"));
        QCOMPARE(mode->currentText(), QStringLiteral("Orange Money"));
    }

    void doubleClickRecordsOneSale()
    {
        seedCart({venteCartRow(1, 1, 1, 12500)});
        auto *button = child<QPushButton>("validerButton");
        // The double click plus one more click still record a single sale: after the first press,
        // the later ones post nothing.
        QTest::mouseDClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        QCOMPARE(env->server().countTo("POST", "ventes-store"), 1);
    }

    // The cashier starts the next sale from the keyboard.
    void searchHasTheFocusAfterTheSale()
    {
        seedCart({venteCartRow(1, 1, 1, 12500)});
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        // The window's focus widget: the toast may hold the activation for a moment.
        QTRY_COMPARE(search()->window()->focusWidget(), static_cast<QWidget *>(search()));
    }

    void emptyCartIsRefused()
    {
        // The server's cart is empty after the reset, so the refusal happens on the page,
        // synchronously; hence QVERIFY rather than QTRY_VERIFY.
        valider();
        QVERIFY(TestEnv::hasToast("Le panier est vide", false));
        QCOMPARE(env->server().countTo("POST", "ventes-store"), 0);
    }

    void discountAboveTotalIsRefused()
    {
        seedCart({venteCartRow(1, 1, 1, 300)});
        setRemise("500");
        // A discount of 500 on 300 shows a net of 0.00, but the sale is still refused, and the
        // button stays usable.
        QCOMPARE(edit("netEdit")->text(), QStringLiteral("0.00"));
        valider();
        // Otherwise the discount itself would be recorded as the sale's total.
        QVERIFY(TestEnv::hasToast("La remise ne peut pas dépasser le total", false));
        QCOMPARE(env->server().countTo("POST", "ventes-store"), 0);
        QVERIFY(child<QPushButton>("validerButton")->isEnabled());
    }

    void failedSaleKeepsEverything_data()
    {
        QTest::addColumn<bool>("noConnection");
        QTest::addColumn<QByteArray>("refusal");
        QTest::addColumn<QString>("toast");
        // The server's own words, so that the cashier knows what to mend.
        QTest::newRow("server refuses, saying why")
            << false << QByteArray(R"({"message":"Stock insuffisant pour DOLIPRANE"})")
            << "Stock insuffisant pour DOLIPRANE";
        QTest::newRow("server refuses, saying nothing") << false << QByteArray("<html/>") << "Erreur serveur";
        QTest::newRow("server unreachable") << true << QByteArray() << "Probleme du serveur";
    }
    void failedSaleKeepsEverything()
    {
        QFETCH(bool, noConnection);
        QFETCH(QByteArray, refusal);
        QFETCH(QString, toast);
        seedCart({venteCartRow(1, 1, 1, 12500)});
        setRemise("500");
        if (noConnection)
            AppConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:1/api")); // nothing listens there
        else
            env->server().setOverride("POST", "ventes-store", DevOverride{422, refusal, "application/json"});
        valider();
        QTRY_VERIFY(TestEnv::hasToast(toast, false));
        // Every input stays as it was: the net is still 12500 − 500 = 12000.00, the discount 500
        // and the line still in the cart.
        QCOMPARE(edit("netEdit")->text(), QStringLiteral("12000.00"));
        QCOMPARE(edit("remiseEdit")->text(), QStringLiteral("500"));
        QCOMPARE(cartRows(), 1);
        QTRY_VERIFY(child<QPushButton>("validerButton")->isEnabled());
    }

    // The sale is recorded but its answer is lost on the way back: the till says
    // so, shows the cart the server holds (empty: sold) and records nothing twice.
    void lostAnswerShowsTheServersCart()
    {
        seedCart({venteCartRow(1, 1, 1, 12500)});
        setRemise("500");
        const int salesBefore = int(env->server().table("ventes").size());
        FaultProxy proxy(env->server().port());
        AppConfig::setBaseUrl(proxy.baseUrl());
        proxy.dropReplies("POST", QStringLiteral("ventes-store"), 1);
        valider();
        // The page shows the unknown-outcome text and never the success toast.
        QTRY_VERIFY(TestEnv::hasToast(SaleForm::unknownSaleText(true), false));
        QVERIFY(!TestEnv::hasToast("Vente réussie avec succès", true));
        // One POST, and one new sale on the server: the page does not send the sale again.
        QCOMPARE(env->server().countTo("POST", "ventes-store"), 1);
        QCOMPARE(int(env->server().table("ventes").size()), salesBefore + 1);
        // The cart is then read back from the server, which emptied it on the sale, and the
        // discount is reset.
        QTRY_VERIFY(cartIsEmpty());
        QCOMPARE(edit("remiseEdit")->text(), QStringLiteral("0"));
        QVERIFY(child<QPushButton>("validerButton")->isEnabled());
    }

    // While a line's add is on its way the cart shown is not the server's, and a
    // sale of it would record another total: the button waits, a press sends
    // nothing, and once the cart is read again the sale carries every line's total.
    void saleWaitsForTheCartBeingChanged()
    {
        seedCart({venteCartRow(1, 1, 1, 12500)});
        FaultProxy proxy(env->server().port());
        AppConfig::setBaseUrl(proxy.baseUrl());
        // The timeout of 1.5 s makes the held add's reply time out on the client while the server
        // has already stored the line.
        Http::setWriteTimeoutMs(1500);
        auto *button = child<QPushButton>("validerButton");
        QVERIFY(button->isEnabled());

        proxy.holdReplies("POST", QStringLiteral("paniers-store"), 1);
        typeSearch("doliprane 1000");
        QTRY_COMPARE(search()->options().size(), 1);
        QTest::keyClick(search(), Qt::Key_Return);
        QTest::mouseClick(child<QPushButton>("ajouterButton"), Qt::LeftButton);
        QTRY_COMPARE(env->server().countTo("POST", "paniers-store"), 1);
        // The server has received the add but its reply is held. The page still shows one line,
        // while the server's cart has two.
        QCOMPARE(cartRows(), 1);
        QVERIFY(!button->isEnabled());
        valider();
        // Lets any request the press queued actually go out before the count is read.
        QCoreApplication::processEvents();
        QCOMPARE(env->server().countTo("POST", "ventes-store"), 0);

        // The add's answer is lost: the cart is read again, then the button comes back.
        QTRY_COMPARE(cartRows(), 2);
        QTRY_VERIFY(button->isEnabled());
        // The total is read from the page's cart after the re-read, so it includes the line the
        // server stored.
        const qint64 total = qRound64(page->cart()->totalGeneral());
        QVERIFY(total > 12500);
        // Passes every later reply through, so the sale's own answer reaches the page.
        proxy.passAll();
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        const auto posts = env->server().requestsTo("POST", "ventes-store");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json().toObject()["montantTotal"].toInteger(), total);
        // Restores the write timeout and the server address changed above.
        Http::setWriteTimeoutMs(0);
        AppConfig::setBaseUrl(env->server().baseUrl());
    }

    void staleSearchReplyDropped()
    {
        // The first search answers late, with a product the field no longer names.
        env->server().setOverride("GET", "produits-ventes-02",
                                  DevOverride{200, R"({"produits":[{"id":99,"designation":"ANCIENNE REPONSE"}]})",
                                              "application/json", 400, false, 1});
        typeSearch("amo");
        QTRY_COMPARE(searchesSent().size(), 1);
        QVERIFY(search()->isSearching()); // the panel's spinner
        QTest::keyClicks(search(), "x");
        // Adding "x" sends "amox" while the reply to "amo" is still out.
        QTRY_COMPARE(searchesSent(), (QStringList{"amo", "amox"}));
        QTRY_COMPARE(search()->options().size(), 2);
        // The filter "search=amo" matches both "search=amo" and "search=amox", so 2 means the late
        // reply has arrived as well.
        QTRY_VERIFY(finishedUrls.filter("search=amo").size() == 2); // the late reply came in too
        // Gives any handler of the late reply the chance to run before the options are checked
        // again: they must still be the two "amox" results.
        QCoreApplication::processEvents();
        QCOMPARE(search()->options().size(), 2);
        QCOMPARE(search()->options().at(0).text, QStringLiteral("AMOXICILLINE 500MG GÉLULES"));
    }

    void clearedSearchIgnoresLateReply()
    {
        // The only search answers after 300 ms. The field is emptied before that reply comes back.
        env->server().setOverride("GET", "produits-ventes-02",
                                  DevOverride{200, R"({"produits":[{"id":1,"designation":"AMOXICILLINE"}]})",
                                              "application/json", 300, false, 1});
        typeSearch("amo");
        QTRY_COMPARE(searchesSent().size(), 1);
        search()->selectAll();
        QTest::keyClick(search(), Qt::Key_Backspace);
        // One finished URL means that reply has arrived. The processing afterwards shows that it
        // did not fill the emptied field.
        QTRY_VERIFY(finishedUrls.filter("search=amo").size() == 1);
        QCoreApplication::processEvents();
        QVERIFY(search()->options().isEmpty());
    }

    // A search that fails is not "nothing found": a toast says why, the field keeps
    // its text and offers nothing, and the next keystroke searches again.
    void failedSearches_data()
    {
        FailedLoads::addColumns();
        // Adds the shared failure rows, plus one whose reply is an object under "produits" instead
        // of a list.
        FailedLoads::addRows(QString(), true, R"({"produits":{"id":1}})");
    }
    void failedSearches()
    {
        // The probe tells the shared checker how to type into this page's field, how to read the
        // searches sent and how to tell whether a search is running.
        FailedLoads::SearchProbe probe;
        probe.server = &env->server();
        probe.route = "produits-ventes-02";
        probe.field = search();
        probe.type = [this](const QString &text) { typeSearch(text); };
        probe.searchesSent = [this] { return searchesSent(); };
        probe.searching = [this] { return search()->isSearching(); };
        FailedLoads::checkFailedSearch(FailedLoads::current(), probe);
        // The steps below build on the state the checker leaves: with "amox" in the field, the
        // extra "i" searches "amoxi".
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(search(), "i");
        QTRY_VERIFY(searchesSent().contains(QStringLiteral("amoxi")));
        QTRY_VERIFY(!search()->isSearching());
        QTRY_COMPARE(search()->options().size(), 2);
        QVERIFY(search()->options().at(0).text.startsWith("AMOXICILLINE"));
        // A successful search after the failure adds no toast.
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }

    // Over a cart that failed to load, "Valider la vente" is not offered: the cart
    // says the failure (not "Le panier est vide") with "Réessayer", and a sale of it,
    // asked for all the same, says the failure and records nothing.
    void validationOverAFailedCartSaysTheFailure()
    {
        // The first window is closed so that the page is opened again under the failing cart
        // override.
        window.reset();
        env->server().setOverride("GET", "paniers", DevOverride{500, R"({"message":"Panne"})", "application/json"});
        openPage();
        auto *failure = page->cart()->findChild<Kit::FailureState *>(QStringLiteral("failureState"));
        QTRY_VERIFY(failure && !failure->isHidden());
        // The failure state shows the server's message from the 500 reply.
        QCOMPARE(failure->text(), QStringLiteral("Panne"));
        QVERIFY(!child<QPushButton>("validerButton")->isEnabled());
        // Clears the toasts so that only the validation's toast is counted.
        TestEnv::closeToasts();
        // The click hits a disabled button and does nothing. The direct submitVente call then asks
        // for the sale anyway, and it must toast the failure text exactly once.
        valider();
        page->submitVente();
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{failure->text()});
        QVERIFY(failure->text() != SaleCartCard::emptyTitle());
        QCOMPARE(env->server().countTo("POST", "ventes-store"), 0);
        // No "Montant Net à payer 0.00" under the failed cart: the net comes with its lines.
        QVERIFY(!edit("netEdit")->isVisible());
        env->server().clearOverrides();
        // After the retry the cart has one line of 2 × 1500, so the net field reappears showing
        // 3000.00.
        env->server().setTable("paniers", QJsonArray{venteCartRow(1, 1, 2, 1500)});
        QTest::mouseClick(page->cart()->findChild<QPushButton *>(QStringLiteral("retryButton")), Qt::LeftButton);
        QTRY_VERIFY(edit("netEdit")->isVisible());
        QCOMPARE(edit("netEdit")->text(), QStringLiteral("3000.00"));
    }

    void failedModeLoadStillSendsModeOne()
    {
        window.reset();
        // Only the first load fails, the mode load with its empty search, so later searches work
        // normally.
        env->server().setOverride("GET", "produits-ventes-02", DevOverride{500, "{}", "application/json", 0, false, 1});
        openPage();
        QCOMPARE(child<QComboBox>("modeCombo")->count(), 0);
        // With no mode loaded the page still uses mode number 1, and the sale sends that number.
        QCOMPARE(page->modeNumber(), 1);
        seedCart({venteCartRow(1, 1, 1, 12500)});
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        QCOMPARE(env->server().requestsTo("POST", "ventes-store").first().json()["mode_paiement_id"].toInt(), 1);
    }

    // A mode list that does not load says why in a toast; the till stays usable
    // and opening the empty list tries again, the default mode chosen.
    void failedModeLoads_data()
    {
        FailedLoads::addColumns();
        FailedLoads::addRows(QString(), true);
        // A 200 reply with a JSON body whose "mode" is a string rather than a list.
        QTest::newRow("modes not a list")
            << false << 200 << QByteArray(R"({"produits":[],"mode":"Espèces"})") << QByteArray("application/json")
            << QStringLiteral("Réponse inattendue du serveur");
    }
    void failedModeLoads()
    {
        const FailedLoads::Row failure = FailedLoads::current();
        const QString &toast = failure.toast;
        window.reset();
        // A refused connection restores the real server address and stops early, since the retry
        // below needs the server.
        if (failure.refused)
            AppConfig::setBaseUrl(TestEnv::closedBaseUrl());
        else
            env->server().setOverride("GET", "produits-ventes-02", failure.reply);
        openPage();
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{toast});
        QVERIFY(TestEnv::hasToast(toast, false));
        auto *modes = child<QComboBox>("modeCombo");
        QCOMPARE(modes->count(), 0);
        if (failure.refused) {
            AppConfig::setBaseUrl(env->server().baseUrl());
            return;
        }
        modes->setFocus();
        // F4 opens the empty list, which loads the modes again. With the server answering normally
        // that gives five modes, cash (id 1) chosen, and no second toast.
        QTest::keyClick(modes, Qt::Key_F4);
        modes->hidePopup();
        QTRY_COMPARE(modes->count(), 5);
        QCOMPARE(modes->currentText(), QStringLiteral("Espèces"));
        QCOMPARE(modes->currentData().toInt(), 1);
        QCOMPARE(TestEnv::toastTexts().size(), 1);
        // A filled list opens without a load.
        const qsizetype loads = env->server().requestsTo("GET", "produits-ventes-02").size();
        QTest::keyClick(modes, Qt::Key_F4);
        modes->hidePopup();
        QCOMPARE(env->server().requestsTo("GET", "produits-ventes-02").size(), loads);
    }

    void printWithoutPrinter()
    {
        seedCart({venteCartRow(1, 1, 1, 12500)});
        child<QCheckBox>("imprimerCheck")->setChecked(true);
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        // The print step comes first and does not stop the sale.
        QCOMPARE(TestEnv::toastTexts(), (QStringList{"Aucune imprimante sélectionnée", "Vente réussie avec succès"}));
        QVERIFY(TestEnv::hasToast("Aucune imprimante sélectionnée", false));
        QVERIFY(printers->sent().isEmpty());
    }

    void printFailure()
    {
        bool connected = false;
        connectPrinter(fakePrinter("TM-T20 Caisse", "TM_T20", PrinterInfo::Kind::Usb), &connected);
        QTRY_VERIFY(connected);
        // Every send to the printer fails from now on, with this message.
        printers->setSendError("Imprimante hors ligne");
        seedCart({venteCartRow(1, 1, 1, 12500)});
        child<QCheckBox>("imprimerCheck")->setChecked(true);
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        // The print error is reported with the backend's message, yet the sale has already gone
        // through and the cart is emptied.
        QVERIFY(TestEnv::hasToast("Erreur d'impression : Imprimante hors ligne", false));
        QVERIFY(cartIsEmpty());
    }

    void printedReceiptIsTheSale()
    {
        auto *button = child<QToolButton>("printerButton");
        bool connected = false;
        connectPrinter(fakePrinter("TM-T20 Caisse", "TM_T20", PrinterInfo::Kind::Usb), &connected);
        QTRY_VERIFY(connected);
        // Once connected, the button's tooltip shows the printer's name instead of the invitation
        // to choose one.
        QCOMPARE(button->toolTip(), QStringLiteral("TM-T20 Caisse"));

        // Two lines, 2 × 12500 + 3 × 1000 = 28000. With a discount of 1500 the net is 26500, the
        // value the expected receipt carries.
        seedCart({venteCartRow(1, 1, 2, 12500), venteCartRow(2, 31, 3, 1000)});
        setRemise("1500");
        child<QCheckBox>("imprimerCheck")->setChecked(true);
        valider();
        QTRY_VERIFY(TestEnv::hasToast("Vente réussie avec succès", true));
        QCOMPARE(printers->sent().size(), 1);
        SaleReceipt expected;
        expected.date = QDate::currentDate().toString("yyyy-MM-dd");
        expected.lines = {{QStringLiteral("AMOXICILLINE 500MG GÉLULES"), 12500, 2},
                          {QStringLiteral("DOLIPRANE 1000MG"), 1000, 3}};
        expected.remise = 1500;
        expected.net = 26500;
        // The bytes sent must equal the receipt rendered from the same date, lines, discount and
        // net. The line names come from the products behind produit_id 1 and 31.
        QCOMPARE(printers->sent().first().bytes, expected.toBytes());
        // The job goes to the address given as the second argument to fakePrinter.
        QCOMPARE(printers->sent().first().printer.address, QStringLiteral("TM_T20"));
        // The box stays ticked for the next sale.
        QVERIFY(child<QCheckBox>("imprimerCheck")->isChecked());
    }

    void printerButtonOpensTheChooser()
    {
        QTest::mouseClick(child<QToolButton>("printerButton"), Qt::LeftButton);
        QDialog *dialog = nullptr;
        // The chooser is created as a child of the page under the name printerDialog, so it is
        // looked up from the page.
        QTRY_VERIFY((dialog = page->findChild<QDialog *>("printerDialog")));
        QTRY_VERIFY(dialog->isVisible());
        // Closing it here keeps the dialog from remaining open into cleanup.
        dialog->close();
    }

    void droppedPageIgnoresItsReplies()
    {
        // The single search answers after 300 ms, long enough to destroy the page while the
        // request is out.
        env->server().setOverride("GET", "produits-ventes-02",
                                  DevOverride{200, R"({"produits":[]})", "application/json", 300, false, 1});
        typeSearch("amo");
        QTRY_COMPARE(searchesSent().size(), 1);
        window.reset();
        QVERIFY(page.isNull());
        // The reply is aborted or arrives with no page to go to.
        QTRY_VERIFY(finishedUrls.filter("search=amo").size() == 1);
        QCoreApplication::processEvents();
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }
};

MIRVOLA_TEST_MAIN(TestNouvelleVente)
#include "tst_nouvelle_vente.moc"
