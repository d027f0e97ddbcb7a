// The sale cart card against the stand-in server: reading the lines, the table
// and its total, adding, editing and deleting lines.
#include "core/api_error.h"
#include "core/http.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "screens/admin/ventes/sale_cart.h"
#include "support/amount_text.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

QJsonObject saleCartRow(int id, int produitId, int quantite, double prix, qint64 userId = 1)
{
    return QJsonObject{
        {"id", id}, {"user_id", userId}, {"produit_id", produitId}, {"quantite", quantite}, {"prix_public", prix}};
}

// Runs the add and writes its result once known (-1 until then).
QCoro::Task<> runAdd(SaleCartCard *card, std::optional<qint64> id, QString quantite, int *result)
{
    *result = static_cast<int>(co_await card->_ajouterAuPanier(id, quantite));
}

// Sets the int to 1 or 0 from the bool that _chargerPanier yields. Callers start the int at -1 and
// do not await the task; they poll it with QTRY macros, so -1 means the load has not finished yet.
QCoro::Task<> runLoad(SaleCartCard *card, int *result)
{
    *result = (co_await card->_chargerPanier()) ? 1 : 0;
}

// Looks for a visible top-level widget with this object name and returns it as a QDialog. It
// returns nullptr when there is none, or when that widget is no QDialog. QTRY_VERIFY uses this
// both to wait for a dialog to open and to wait for it to close.
QDialog *openDialog(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<QDialog *>(w);
    return nullptr;
}

} // namespace

// The cart card is driven through its own widgets and the server's recorded requests. env lives
// for the whole run. init builds a fresh window and card for each test, and cleanup tears them
// down, so no test sees another's lines, dialogs or toasts.
class TestSaleCart : public QObject
{
    Q_OBJECT

private:
    // Built once in initTestCase; init resets its server and session before each test.
    std::unique_ptr<TestEnv> env;
    // Owns the card through the parent chain; resetting it in cleanup destroys the card.
    std::unique_ptr<QWidget> window;
    // Child of window, so it dangles between cleanup and the next init, which reassigns it.
    SaleCartCard *card = nullptr;

    // Each helper looks up the child by object name on every call. A renamed child makes the
    // lookup return null, and the test crashes on it rather than failing a comparison.
    Kit::RecordTable *table() const { return card->findChild<Kit::RecordTable *>(QStringLiteral("cartTable")); }
    // Counts model rows, not painted rows, so it still counts lines while the table is hidden.
    int rowCount() const { return table()->model()->rowCount(); }
    QString totalText() const { return card->findChild<QLabel *>(QStringLiteral("totalGeneralLabel"))->text(); }
    QString cell(int row, int column) const { return table()->cellText(row, column); }
    // The colour a row is painted in, beside the text of its product's cell.
    QColor rowFill(int row) const
    {
        // Captures the table's viewport in device pixels. visualRect below is in logical pixels,
        // hence the scaling on the next lines.
        const QImage shot = table()->viewport()->grab().toImage();
        const QRect cell = table()->visualRect(table()->model()->index(row, 1));
        // Samples 2 px in from the right edge and 3 px down from the top of the product cell,
        // beside its text. At a device pixel ratio of 2, logical (100, 23) becomes (200, 46) in
        // the image.
        return shot.pixelColor(QPoint(cell.right() - 2, cell.top() + 3) * shot.devicePixelRatio());
    }
    QPushButton *rowButton(int row, const QString &name) const
    {
        // Column 5 holds a widget per row that contains the row's action buttons, found by object
        // name.
        return table()->cellWidget(row, 5)->findChild<QPushButton *>(name);
    }
    bool showsEmptyState() const
    {
        // True only when the empty state's widget is not explicitly hidden and the table is.
        // isHidden reads the widget's own hidden flag, not whether an ancestor is shown.
        return !card->findChild<QWidget *>(QStringLiteral("cartEmptyState"))->isHidden() && table()->isHidden();
    }
    void load()
    {
        // Waits for the load to end either way; callers check the outcome through rows, toasts or
        // failure state.
        int done = -1;
        runLoad(card, &done);
        QTRY_VERIFY(done != -1);
    }

private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void init()
    {
        // Reset comes before sign-in and before the card exists. emptyCartShowsEmptyState relies
        // on a reset server holding no cart line.
        env->reset();
        env->signIn();
        window = std::make_unique<QWidget>();
        // A fixed size, so the pixels that rowFill samples come from a known table geometry.
        window->resize(1100, 800);
        auto *col = new QVBoxLayout(window.get());
        card = new SaleCartCard(window.get());
        col->addWidget(card);
        // Toasts are shown in this window. cleanup clears the host before the window is destroyed.
        ToastHost::instance().setHost(window.get());
        window->show();
        // Clicks, grabs and visibility checks need the window really exposed, not just shown.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        // Puts the write timeout back to 0, so the 2000 ms set by editDialogStaysWhileSaving does
        // not carry into later tests.
        Http::setWriteTimeoutMs(0);
        TestEnv::closeToasts();
        // Deletes any dialog a test left open, such as an edit or confirm dialog after a failed
        // check. That keeps openDialog in the next test from finding it. topLevelWidgets returns a
        // list, so deleting while looping does not disturb the iteration.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(w))
                delete w;
        ToastHost::instance().setHost(nullptr);
        window.reset();
    }

    // Each row gives a record and what CartLine must read from it: quantite, prix_public,
    // designation and a total of quantity times price. Numbers written as text are read as
    // numbers, so "3" times "1250.5" gives 3751.5. Price defaults to 0 when unreadable. Quantity
    // defaults to 0 when negative or as large as 1e308, which zeroes the total.
    void lineReaders_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("quantite");
        QTest::addColumn<double>("prix");
        QTest::addColumn<QString>("designation");
        QTest::addColumn<double>("total");
        QTest::newRow("numbers") << QByteArray(
                                        R"({"id":1,"quantite":2,"prix_public":1500,"produit":{"designation":"A"}})")
                                 << qint64(2) << 1500.0 << "A" << 3000.0;
        QTest::newRow("texts")
            << QByteArray(R"({"id":"1","quantite":"3","prix_public":"1250.5","produit":{"designation":"B"}})")
            << qint64(3) << 1250.5 << "B" << 3751.5;
        // A count written with a decimal point is still a count, not 0.
        QTest::newRow("quantity 2.0") << QByteArray(R"({"quantite":"2.0","prix_public":100})") << qint64(2) << 100.0
                                      << "" << 200.0;
        QTest::newRow("unreadable price")
            << QByteArray(R"({"quantite":4,"prix_public":"abc","produit":{}})") << qint64(4) << 0.0 << "" << 0.0;
        QTest::newRow("missing everything") << QByteArray("{}") << qint64(0) << 0.0 << "" << 0.0;
        QTest::newRow("negative quantity")
            << QByteArray(R"({"quantite":-3,"prix_public":100})") << qint64(0) << 100.0 << "" << 0.0;
        QTest::newRow("quantity 1e308") << QByteArray(R"({"quantite":1e308,"prix_public":100})") << qint64(0) << 100.0
                                        << "" << 0.0;
    }
    void lineReaders()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, quantite);
        QFETCH(double, prix);
        QFETCH(QString, designation);
        QFETCH(double, total);
        // A text that is no JSON object gives an empty object here, which reads like the "missing
        // everything" row.
        const CartLine line{QJsonDocument::fromJson(json).object()};
        QCOMPARE(line.quantite(), quantite);
        QCOMPARE(line.prixPublic(), prix);
        QCOMPARE(line.designation(), designation);
        QCOMPARE(line.total(), total);
        // The grand total sums the lines: two copies give twice the line's total, and no lines
        // give 0.
        QCOMPARE(totalGeneral({line, line}), 2 * total);
        QCOMPARE(totalGeneral({}), 0.0);
    }

    // The server's table holds produit_id but no designation, so the product names come from the
    // server's products for ids 1 and 5. Columns are 0 row number, 1 designation, 2 unit price
    // with two decimals, 3 quantity, 4 line total and 5 actions. The total is 12500 + 2 × 1500 =
    // 15500, written with kNnbsp between the thousands.
    void loadShowsTableAndTotal()
    {
        // AMOXICILLINE (1) at 12500 and PARACÉTAMOL (5) at 1500 for this user; a
        // line of another user stays out.
        env->server().setTable("paniers", QJsonArray{saleCartRow(7, 1, 1, 12500), saleCartRow(8, 5, 2, 1500),
                                                     saleCartRow(9, 2, 4, 35000, 2)});
        load();
        QCOMPARE(rowCount(), 2);
        QVERIFY(!showsEmptyState());
        QCOMPARE(cell(0, 0), QStringLiteral("1"));
        QCOMPARE(cell(0, 1), QStringLiteral("AMOXICILLINE 500MG GÉLULES"));
        QCOMPARE(cell(1, 0), QStringLiteral("2"));
        QCOMPARE(cell(1, 2), QStringLiteral("1500.00"));
        QCOMPARE(cell(1, 3), QStringLiteral("2"));
        QCOMPARE(cell(1, 4), QStringLiteral("3000.00"));
        QCOMPARE(totalText(), QStringLiteral("15") + kNnbsp + QStringLiteral("500 GNF"));
        QCOMPARE(table()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("QTÉ"));
        // The quantity in its badge.
        QVERIFY(table()->piece(1, 3, QStringLiteral("quantityBadge")));
        // Odd rows are tinted, even rows white.
        QCOMPARE(rowFill(0), QColor(Qt::white));
        // Row 1 is the second row, so the first tinted one.
        QCOMPARE(rowFill(1), QColor(0xFA, 0xFB, 0xFC));

        // The load must ask for JSON and carry the signed-in token.
        const RecordedRequest req = env->server().requestsTo("GET", "paniers").last();
        QCOMPARE(req.header("Accept"), QByteArray("application/json"));
        QCOMPARE(req.header("Authorization"), "Bearer " + env->token().toUtf8());
    }

    // Lines without their id or their product (blank records, junk elements) are
    // no lines; a cart of none but such is a failed read, not an empty cart.
    void linesWithoutIdsAreNotShown()
    {
        // Six elements: an empty object, a line without id, an array, null, a line without
        // product, and one full line. Only the last becomes a row.
        env->server().setOverride(
            "GET", "paniers",
            DevOverride{200,
                        R"([{}, {"quantite":2,"prix_public":1500}, [], null, {"id":9,"quantite":1,"prix_public":1},
                    {"id":8,"produit_id":5,"quantite":2,"prix_public":1500,"produit":{"designation":"DOLIPRANE"}}])",
                        "application/json"});
        load();
        QCOMPARE(rowCount(), 1);
        QCOMPARE(cell(0, 4), QStringLiteral("3000.00"));
        // The server holds more than the line shown: said under the table, and the
        // total shown is not the cart's, so nothing may be validated from it.
        auto *note = card->findChild<QLabel *>("unreadableNoteLabel");
        QVERIFY(note && !note->isHidden());
        // The count covers the five elements that were dropped, not the one shown.
        QCOMPARE(note->text(), QStringLiteral("5 enregistrement(s) illisible(s) non affiché(s)"));
        QVERIFY(!card->isCurrent());
        // While records are dropped the card reports itself not current, with the note's text as
        // the reason.
        QCOMPARE(card->staleReason(), note->text());
        // None of these four is a line: two empty objects, an id of 0, and an id without a
        // product. The read fails as a whole, instead of giving an empty cart.
        env->server().setOverride(
            "GET", "paniers",
            DevOverride{200, R"([{},{},{"id":0,"produit":{"designation":"X"}},{"id":3}])", "application/json"});
        // Clears earlier toasts so the list below holds only this failure's toast.
        TestEnv::closeToasts();
        load();
        // The line shown stays, the failure comes as a toast.
        QVERIFY(!showsEmptyState());
        QCOMPARE(rowCount(), 1);
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{QStringLiteral("Réponse inattendue du serveur")});
    }

    void emptyCartShowsEmptyState()
    {
        load();
        QVERIFY(showsEmptyState());
        QCOMPARE(card->findChild<QLabel *>("cartEmptyTitleLabel")->text(), QStringLiteral("Le panier est vide"));
        QCOMPARE(totalText(), QStringLiteral("0 GNF"));
    }

    // Three ways a read fails: an error status, a body that is no JSON, and JSON that is no array.
    void failedLoadKeepsLines_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray("[]");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>");
        QTest::newRow("not an array") << 200 << QByteArray("{}");
    }
    void failedLoadKeepsLines()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        env->server().setTable("paniers", QJsonArray{saleCartRow(1, 5, 2, 1500)});
        load();
        QCOMPARE(rowCount(), 1);
        env->server().setOverride("GET", "paniers", DevOverride{status, body, "application/json"});
        int done = -1;
        runLoad(card, &done);
        // 0 means the load ended without reading the cart.
        QTRY_COMPARE(done, 0);
        QCOMPARE(rowCount(), 1);
        // The total stays at the kept line's 2 × 1500, not 0.
        QCOMPARE(totalText(), QStringLiteral("3") + kNnbsp + QStringLiteral("000 GNF"));
        // The lines stay; the failure comes as a toast.
        QCOMPARE(TestEnv::toastTexts().size(), 1);
        // With lines already shown, the failure goes only to a toast; the failure state stays
        // hidden.
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("failureState"))->isHidden());
    }

    // A first load that fails is not an empty cart: the failure state, whose
    // "Réessayer" brings the lines once the server answers.
    void failedFirstLoadShowsTheFailure()
    {
        env->server().setTable("paniers", QJsonArray{saleCartRow(1, 5, 2, 1500)});
        // A 503 with an HTML body gives no message to show, so the text falls back to the status.
        env->server().setOverride("GET", "paniers", DevOverride{503, "<html></html>", "text/html"});
        int done = -1;
        runLoad(card, &done);
        QTRY_COMPARE(done, 0);
        auto *failure = card->findChild<Kit::FailureState *>(QStringLiteral("failureState"));
        QVERIFY(!failure->isHidden());
        QCOMPARE(failure->text(), QStringLiteral("Erreur serveur 503"));
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("cartEmptyState"))->isHidden());
        QVERIFY(table()->isHidden());
        // No "Total Général : 0 GNF" beside a cart that was not read.
        QLabel *total = card->findChild<QLabel *>(QStringLiteral("totalGeneralLabel"));
        // isVisibleTo asks about visibility relative to the card, so it holds whatever the window
        // does.
        QVERIFY(!total->isVisibleTo(card));
        // The first failure shows only in the failure state, with no toast beside it.
        QVERIFY(TestEnv::toastTexts().isEmpty());
        // While "Réessayer" waits for its reply it shows the spinner and takes no second press;
        // a reply that fails again ends it on the new failure.
        DevOverride slow{500, R"({"message":"panne"})"};
        slow.held = true;
        slow.times = 1;
        env->server().setOverride("GET", "paniers", slow);
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(env->server().heldReplies(), 1);
        QVERIFY(failure->isRetrying());
        QVERIFY(!failure->retryButton()->isEnabled());
        // Press on a disabled button: the count must stay at 2, the first load plus one retry.
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
        QCOMPARE(env->server().countTo("GET", "paniers"), 2);
        env->server().releaseHeld();
        // The message from the JSON body replaces the status text.
        QTRY_COMPARE(failure->text(), QStringLiteral("panne"));
        QVERIFY(!failure->isRetrying());
        QVERIFY(!failure->isHidden());
        // With overrides gone, the next retry reads the table's one line.
        env->server().clearOverrides();
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(rowCount(), 1);
        QVERIFY(!table()->isHidden());
        QVERIFY(failure->isHidden());
        QVERIFY(total->isVisibleTo(card));
    }

    void staleLoadDropped()
    {
        env->server().setTable("paniers", QJsonArray{saleCartRow(1, 5, 2, 1500)});
        // The first load's reply comes last and holds no line.
        env->server().setOverride("GET", "paniers", DevOverride{200, "[]", "application/json", 400, false, 1});
        int first = -1;
        int second = -1;
        runLoad(card, &first);
        // Waits until the first request reaches the server, so the second load is surely sent
        // after it.
        QTRY_COMPARE(env->server().countTo("GET", "paniers"), 1);
        runLoad(card, &second);
        QTRY_COMPARE(second, 1);
        // The older load yields false, and its empty reply does not clear the row the newer load
        // showed.
        QTRY_COMPARE(first, 0);
        QCOMPARE(rowCount(), 1);
    }

    // Rows where the card refuses before sending expect sent false: no product, zero, decimal or
    // negative quantity. An empty quantity is Ignored, with no toast. The server itself refuses
    // 121 for product 1 and the unknown product 999. Any 2xx reply counts as Added, whatever its
    // body.
    void add_data()
    {
        QTest::addColumn<qint64>("produit"); // -1: none selected
        QTest::addColumn<QString>("quantite");
        // overrideStatus is read only when this is not empty.
        QTest::addColumn<QString>("overrideBody"); // empty: the server's own route
        QTest::addColumn<int>("overrideStatus");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("toast"); // empty: none
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("sent");

        using R = SaleCartCard::AddResult;
        const qint64 none = -1;
        const qint64 amox = 1;
        QTest::newRow("no product") << none << "2"
                                    << "" << 0 << int(R::Refused) << "Sélectionnez un produit" << false << false;
        QTest::newRow("empty quantity") << amox << ""
                                        << "" << 0 << int(R::Ignored) << "" << false << false;
        QTest::newRow("zero quantity") << amox << "0"
                                       << "" << 0 << int(R::Refused) << "Quantité invalide" << false << false;
        // Never read as another number: not 25, not 1.
        QTest::newRow("decimal quantity") << amox << "2.5"
                                          << "" << 0 << int(R::Refused) << "Quantité invalide" << false << false;
        QTest::newRow("negative quantity") << amox << "-1"
                                           << "" << 0 << int(R::Refused) << "Quantité invalide" << false << false;
        QTest::newRow("added") << amox << "3"
                               << "" << 0 << int(R::Added) << "Produit ajouté au panier" << true << true;
        QTest::newRow("above stock") << amox << "121"
                                     << "" << 0 << int(R::Refused) << "Stock insuffisant" << false << true;
        QTest::newRow("unknown product") << qint64(999) << "1"
                                         << "" << 0 << int(R::Refused) << "Produit introuvable" << false << true;
        QTest::newRow("refused without message") << amox << "1"
                                                 << "{}" << 422 << int(R::Refused) << "Erreur" << false << true;
        QTest::newRow("200 without message")
            << amox << "1"
            << "{}" << 200 << int(R::Added) << "Produit ajouté au panier" << true << true;
        // Recorded whatever the body of its 2xx.
        QTest::newRow("reply not JSON") << amox << "1"
                                        << "<html>" << 200 << int(R::Added) << "Produit ajouté au panier" << true
                                        << true;
    }
    void add()
    {
        QFETCH(qint64, produit);
        QFETCH(QString, quantite);
        QFETCH(QString, overrideBody);
        QFETCH(int, overrideStatus);
        QFETCH(int, result);
        QFETCH(QString, toast);
        QFETCH(bool, success);
        QFETCH(bool, sent);
        // Without a body, the POST goes to the server's own route, which decides stock and product
        // checks.
        if (!overrideBody.isEmpty())
            env->server().setOverride("POST", "paniers-store",
                                      DevOverride{overrideStatus, overrideBody.toUtf8(), "application/json"});
        int got = -1;
        // -1 in the data stands for no selected product.
        runAdd(card, produit < 0 ? std::nullopt : std::optional<qint64>(produit), quantite, &got);
        QTRY_COMPARE(got, result);
        if (toast.isEmpty())
            QVERIFY(TestEnv::toastTexts().isEmpty());
        else
            QTRY_VERIFY2(TestEnv::hasToast(toast, success), qPrintable(TestEnv::toastTexts().join(" | ")));
        const auto posts = env->server().requestsTo("POST", "paniers-store");
        QCOMPARE(posts.size(), sent ? 1 : 0);
        if (sent) {
            // The POST body holds exactly the product id and the quantity.
            QCOMPARE(posts.first().jsonKeys(), (QStringList{"id", "quantite"}));
            QCOMPARE(posts.first().json()["id"].toInteger(), produit);
            // Only reached for sent rows, whose quantity texts are whole numbers.
            QCOMPARE(posts.first().json()["quantite"].toInteger(), quantite.toLongLong());
            QCOMPARE(posts.first().header("Content-Type"), QByteArray("application/json"));
            QCOMPARE(posts.first().header("Authorization"), "Bearer " + env->token().toUtf8());
        }
    }

    // Product 5 added with 2, then with 3, must come back as one line of 5, not two lines.
    void addingTwiceIncreasesTheLine()
    {
        int got = -1;
        runAdd(card, qint64(5), "2", &got);
        QTRY_VERIFY(got != -1);
        // On failure, prints the toasts, which say why the add was not Added.
        QVERIFY2(got == int(SaleCartCard::AddResult::Added), qPrintable(TestEnv::toastTexts().join(" | ")));
        got = -1;
        runAdd(card, qint64(5), "3", &got);
        QTRY_COMPARE(got, int(SaleCartCard::AddResult::Added));
        load();
        QCOMPARE(rowCount(), 1);
        QCOMPARE(cell(0, 3), QStringLiteral("5"));
    }

    void editQuantity()
    {
        env->server().setTable("paniers", QJsonArray{saleCartRow(4, 5, 2, 1500)});
        load();

        // Cancel sends nothing.
        QTest::mouseClick(rowButton(0, "modifierButton"), Qt::LeftButton);
        QDialog *dialog = nullptr;
        // The assignment inside the check keeps the dialog found once it appears.
        QTRY_VERIFY((dialog = openDialog("editQuantiteDialog")));
        QTest::mouseClick(dialog->findChild<QPushButton *>("annulerButton"), Qt::LeftButton);
        // Cancel closes the dialog; the PUT count checked later includes nothing from this pass.
        QTRY_VERIFY(!openDialog("editQuantiteDialog"));

        QTest::mouseClick(rowButton(0, "modifierButton"), Qt::LeftButton);
        QTRY_VERIFY((dialog = openDialog("editQuantiteDialog")));
        QTRY_VERIFY(dialog->isVisible());
        // Empty when the dialog's layout matches the one named; otherwise the text describes the
        // difference and becomes the failure message.
        const QString layout = TestEnv::dialogPicture(dialog, QStringLiteral("EditQuantiteDialog"));
        QVERIFY2(layout.isEmpty(), qPrintable(layout));
        QCOMPARE(dialog->findChild<QLabel *>("editProduitLabel")->text(),
                 QStringLiteral("PARACÉTAMOL 500MG COMPRIMÉS"));
        auto *field = dialog->findChild<QLineEdit *>("nouvelleQuantiteEdit");
        // The field opens on the line's current quantity.
        QCOMPARE(field->text(), QStringLiteral("2"));

        // An emptied field, or a text that is no whole number, is refused in place:
        // the dialog stays open, nothing is sent.
        field->selectAll();
        // Selecting all and pressing backspace leaves the field empty.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::mouseClick(dialog->findChild<QPushButton *>("enregistrerButton"), Qt::LeftButton);
        auto *snack = dialog->findChild<QLabel *>("snackBar");
        QVERIFY(snack);
        QCOMPARE(snack->text(), QStringLiteral("Quantité invalide"));
        QVERIFY(dialog->isVisible());
        // The bar lies over none of the dialog's buttons and takes none of their clicks.
        QVERIFY(snack->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Each visible button's rectangle is mapped into the dialog's coordinates and checked
        // against the bar's geometry, so no button is covered.
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->isVisible())
                QVERIFY2(!QRect(b->mapTo(dialog, QPoint(0, 0)), b->size()).intersects(snack->geometry()),
                         qPrintable(b->text()));
        // The field is empty at this point, so the typed text is exactly "2.5".
        QTest::keyClicks(field, "2.5");
        QCOMPARE(field->text(), QStringLiteral("2.5")); // never read as 25
        // The field flags itself as in error while the text is no whole number.
        QVERIFY(field->property("fieldError").toBool());
        QTest::mouseClick(dialog->findChild<QPushButton *>("enregistrerButton"), Qt::LeftButton);
        QTRY_COMPARE(dialog->findChild<QLabel *>("snackBar")->text(), QStringLiteral("Quantité invalide"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(env->server().countTo("PUT", "paniers-update/4"), 0);

        // Selecting all makes the typed "5" replace "2.5".
        field->selectAll();
        QTest::keyClicks(field, "5");
        const int loadsBefore = env->server().countTo("GET", "paniers");
        QTest::mouseClick(dialog->findChild<QPushButton *>("enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(!openDialog("editQuantiteDialog"));
        QTRY_VERIFY(TestEnv::hasToast("Quantité modifiée", true));
        const auto puts = env->server().requestsTo("PUT", "paniers-update/4");
        QCOMPARE(puts.size(), 1);
        // The PUT body holds exactly the new quantity and the line's product id, 5 here.
        QCOMPARE(puts.first().jsonKeys(), (QStringList{"quantite", "produit_id"}));
        QCOMPARE(puts.first().json()["quantite"].toInt(), 5);
        QCOMPARE(puts.first().json()["produit_id"].toInt(), 5);
        // One reload follows the save, so the row and total come from the server.
        QCOMPARE(env->server().countTo("GET", "paniers"), loadsBefore + 1);
        QCOMPARE(cell(0, 3), QStringLiteral("5"));
        // The total is 5 × 1500 = 7500.
        QCOMPARE(totalText(), QStringLiteral("7") + kNnbsp + QStringLiteral("500 GNF"));
    }

    // status is used only with a body. "above stock" goes to the server's own route, where 999
    // exceeds product 5's stock.
    void editRefused_data()
    {
        QTest::addColumn<QString>("quantite");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body"); // empty: the server's own route
        QTest::addColumn<QString>("toast");
        QTest::newRow("above stock") << "999" << 0 << QByteArray() << "Stock insuffisant";
        QTest::newRow("no message") << "3" << 400 << QByteArray("{}") << "Erreur";
        QTest::newRow("refused, not JSON") << "3" << 400 << QByteArray("oops") << "Erreur";
    }
    void editRefused()
    {
        QFETCH(QString, quantite);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        env->server().setTable("paniers", QJsonArray{saleCartRow(4, 5, 2, 1500)});
        load();
        if (!body.isEmpty())
            env->server().setOverride("PUT", "paniers-update/4", DevOverride{status, body, "application/json"});
        QTest::mouseClick(rowButton(0, "modifierButton"), Qt::LeftButton);
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog("editQuantiteDialog")));
        auto *field = dialog->findChild<QLineEdit *>("nouvelleQuantiteEdit");
        field->clear();
        QTest::keyClicks(field, quantite);
        const int loadsBefore = env->server().countTo("GET", "paniers");
        QTest::mouseClick(dialog->findChild<QPushButton *>("enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(toast, false));
        // Nothing changed: the cart read again says so.
        QTRY_COMPARE(env->server().countTo("GET", "paniers"), loadsBefore + 1);
        QTRY_VERIFY(card->isCurrent());
        QCOMPARE(cell(0, 3), QStringLiteral("2"));
        // A refused change keeps the dialog and what was typed, its button back.
        QVERIFY(dialog->isVisible());
        QCOMPARE(field->text(), quantite);
        QVERIFY(dialog->findChild<QPushButton *>("enregistrerButton")->isEnabled());
        // Closes the dialog, which the refusal left open.
        dialog->reject();
    }

    // While the change is on its way the dialog stays, Esc and "Annuler" without
    // effect (a second press cannot send it twice); an answer that never comes
    // closes it, says so and reads the cart again.
    void editDialogStaysWhileSaving()
    {
        env->server().setTable("paniers", QJsonArray{saleCartRow(4, 5, 2, 1500)});
        load();
        // The PUT gets no answer at all, once.
        DevOverride silent;
        silent.noReply = true;
        silent.times = 1;
        env->server().setOverride("PUT", "paniers-update/4", silent);
        // Bounds the write at 2000 ms, so the unanswered PUT ends in the unknown-outcome toast
        // within the QTRY wait.
        Http::setWriteTimeoutMs(2000);
        QTest::mouseClick(rowButton(0, "modifierButton"), Qt::LeftButton);
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog("editQuantiteDialog")));
        auto *field = dialog->findChild<QLineEdit *>("nouvelleQuantiteEdit");
        field->selectAll();
        QTest::keyClicks(field, "5");
        auto *enregistrer = dialog->findChild<QPushButton *>("enregistrerButton");
        const int loadsBefore = env->server().countTo("GET", "paniers");
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        // The save button is disabled as soon as the PUT is sent.
        QVERIFY(!enregistrer->isEnabled());
        // Esc, Annuler and a second save during the request must change nothing; the single PUT
        // counted below shows the save was not sent twice.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::mouseClick(dialog->findChild<QPushButton *>("annulerButton"), Qt::LeftButton);
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QTRY_VERIFY2(TestEnv::hasToast(ErrorText::unknownOutcome(), false),
                     qPrintable(TestEnv::toastTexts().join(" | ")));
        // The timeout closes the dialog even though the change's outcome is unknown.
        QTRY_VERIFY(!openDialog("editQuantiteDialog"));
        QTRY_COMPARE(env->server().countTo("GET", "paniers"), loadsBefore + 1);
        QCOMPARE(env->server().countTo("PUT", "paniers-update/4"), 1);
    }

    void deleteLine()
    {
        env->server().setTable("paniers", QJsonArray{saleCartRow(6, 1, 1, 12500)});
        load();

        // Cancel in the confirm dialog must send no DELETE; the second pass confirms.
        QTest::mouseClick(rowButton(0, "supprimerButton"), Qt::LeftButton);
        QDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = openDialog("confirmDialog")));
        QCOMPARE(confirm->findChild<QLabel *>("confirmQuestionLabel")->text(),
                 QStringLiteral("Voulez-vous vraiment supprimer AMOXICILLINE 500MG GÉLULES du panier ?"));
        QTest::mouseClick(confirm->findChild<QPushButton *>("annulerButton"), Qt::LeftButton);
        QTRY_VERIFY(!openDialog("confirmDialog"));
        QCOMPARE(env->server().countTo("DELETE", "paniers-delete/6"), 0);

        QTest::mouseClick(rowButton(0, "supprimerButton"), Qt::LeftButton);
        QTRY_VERIFY((confirm = openDialog("confirmDialog")));
        QTest::mouseClick(confirm->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast("Produit retiré du panier", true));
        QCOMPARE(env->server().countTo("DELETE", "paniers-delete/6"), 1);
        QTRY_VERIFY(showsEmptyState());
        // With the only line gone, the cart shows its empty state and a total of 0 GNF.
        QCOMPARE(totalText(), QStringLiteral("0 GNF"));
    }

    void deleteFailureKeepsCart()
    {
        env->server().setTable("paniers", QJsonArray{saleCartRow(6, 1, 1, 12500)});
        load();
        env->server().setOverride("DELETE", "paniers-delete/6",
                                  DevOverride{422, R"({"message":"Ligne déjà vendue"})", "application/json"});
        const int loadsBefore = env->server().countTo("GET", "paniers");
        // Starts the delete of row 0 directly, without the row's button; it opens the same confirm
        // dialog.
        card->_supprimerDuPanier(0);
        QDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = openDialog("confirmDialog")));
        QTest::mouseClick(confirm->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        // The message from the refusal's JSON body becomes the failure toast.
        QTRY_VERIFY(TestEnv::hasToast("Ligne déjà vendue", false));
        // The cart the server holds, read again after the refusal.
        QTRY_COMPARE(env->server().countTo("GET", "paniers"), loadsBefore + 1);
        QTRY_VERIFY(card->isCurrent());
        // The server still holds the line after the refusal, so the reread keeps its row.
        QCOMPARE(rowCount(), 1);
    }
};

MIRVOLA_TEST_MAIN(TestSaleCart)
#include "tst_sale_cart.moc"
