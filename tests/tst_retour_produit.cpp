// Product returns against the stand-in server: the returns of a period, a return
// recorded through the dialog, the form bodies as sent, and a malformed element
// failing the list.
#include "core/api_error.h"
#include "core/config.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "core/widgets/sidebar.h"
#include "core/widgets/theme.h"
#include "screens/admin/ventes/retour_produit.h"
#include "support/fault_proxy.h"
#include "support/fixture.h"
#include "support/layout_check.h"
#include "support/test_main.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// Builds one return as the list endpoint sends it, always for product 5, with created_at made of
// the date plus a fixed time. prix is a QJsonValue so rows can give a number, a numeric string
// such as "800", null or plain text; tests then edit the nested produit and user objects to make
// malformed or avatar-bearing records.
QJsonObject returnRecord(int id, const QString &date, int quantite, const QJsonValue &prix)
{
    return QJsonObject{{"id", id},
                       {"produit_id", 5},
                       {"quantite", quantite},
                       {"prix_cession", prix},
                       {"created_at", date + "T09:30:00.000000Z"},
                       {"produit", QJsonObject{{"designation", "PARACÉTAMOL 500MG COMPRIMÉS"}}},
                       {"user", QJsonObject{{"nom", "CAMARA"},
                                            {"prenom", "AÏSSATOU"},
                                            {"matricule", "MRV-001"},
                                            {"avatar", QJsonValue::Null}}}};
}

} // namespace

class TestRetourProduit : public QObject
{
    Q_OBJECT

private:
    // Created once for the whole case; init() resets it and signs in again before each test.
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;
    // A QPointer turns null when the page is deleted instead of dangling between tests.
    QPointer<RetourProduitPage> page;
    // Computed once, in the yyyy-MM-dd form the page sends and shows, so records built with it
    // fall in the opening period.
    QString today = QDate::currentDate().toString("yyyy-MM-dd");

    // qFatal stops the run instead of handing back null, so a renamed objectName fails at the
    // lookup rather than as a crash further on.
    template <class T> T *child(QObject *in, const QString &name) const
    {
        T *w = in->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    Kit::RecordTable *table() const { return child<Kit::RecordTable>(page, "retoursTable"); }
    QWidget *shown() const
    {
        return table()->parentWidget() ? static_cast<QStackedWidget *>(table()->parentWidget())->currentWidget()
                                       : nullptr;
    }
    QLabel *chip() const { return child<QLabel>(page, "countChip"); }

    // The page is shown without waiting for its load; the test then waits for exactly one list
    // request, the end of loading and a filled catalogue. Later counts of "ventes-retourner" take
    // this single request as their starting point.
    void openPage()
    {
        page = TestEnv::show<RetourProduitPage>(QSize(1280, 900), window,
                                                TestEnv::Show{.activate = true, .waitLoaded = false});
        QTRY_COMPARE(env->server().countTo("POST", "ventes-retourner"), 1);
        QTRY_VERIFY(!page->isLoading());
        QTRY_VERIFY(!page->catalogue().isEmpty());
    }

    RetourProduitDialog *openDialog()
    {
        QTest::mouseClick(child<QPushButton>(page, "retournerButton"), Qt::LeftButton);
        RetourProduitDialog *dialog = nullptr;
        // QTRY_VERIFY returns from the enclosing function on failure, which a function returning a
        // pointer cannot do, so each wait runs in a void lambda.
        [&] { QTRY_VERIFY((dialog = page->findChild<RetourProduitDialog *>())); }();
        [&] { QTRY_VERIFY(dialog->isVisible()); }();
        return dialog;
    }

    // The dialog is activated and the field focused before typing, because typed keys only reach a
    // focused field; after "parac" the field must be offering a match, and Tab takes it, which
    // callers confirm through selectedProduct().
    void pickProduct(RetourProduitDialog *dialog, const QString &typed)
    {
        auto *search = child<Kit::AutocompleteField>(dialog, "produitSearchEdit");
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        search->setFocus();
        QTRY_VERIFY(search->hasFocus());
        QTest::keyClicks(search, typed);
        QVERIFY(search->isOffering());
        QTest::keyClick(search, Qt::Key_Tab);
    }

private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void init()
    {
        // Seeds two returns: one dated today for 3 units at 1250, and one dated 2026-01-02 whose
        // price is the string "800". Only the first falls in today's opening period.
        env->reset();
        env->signIn();
        env->server().setTable("retours",
                               QJsonArray{returnRecord(1, today, 3, 1250.0), returnRecord(2, "2026-01-02", 1, "800")});
    }

    void cleanup()
    {
        // Toasts are closed and the host cleared before the window goes, so none is left pointing
        // at a destroyed widget.
        TestEnv::closeToasts();
        ToastHost::instance().setHost(nullptr);
        window.reset();
    }

    void todaysReturnsOnOpening()
    {
        openPage();
        // The first list load is a form POST with both dates set to today, e.g.
        // date_debut=2026-05-04&date_fin=2026-05-04.
        const RecordedRequest sent = env->server().requestsTo("POST", "ventes-retourner").first();
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
        QCOMPARE(sent.body, QStringLiteral("date_debut=%1&date_fin=%1").arg(today).toUtf8());
        const RecordedRequest catalogue = env->server().requestsTo("GET", "produits").first();
        // The catalogue GET carries the signed-in token as a bearer header, and every product on
        // the server reaches the page.
        QCOMPARE(catalogue.header("Authorization"), "Bearer " + env->token().toUtf8());
        QVERIFY(env->server().table("produits").size() == page->catalogue().size());

        // Only today's record is shown; the one dated 2026-01-02 lies outside the period.
        QCOMPARE(table()->model()->rowCount(), 1);
        QCOMPARE(table()->cellText(0, 2), today);
        QCOMPARE(table()->cellText(0, 3), QStringLiteral("PARACÉTAMOL 500MG COMPRIMÉS"));
        QCOMPARE(table()->cellText(0, 4), QStringLiteral("3"));
        QCOMPARE(table()->cellText(0, 5), QStringLiteral("1250"));
        // The total is quantity times price: 3 × 1250 = 3750.
        QCOMPARE(table()->cellText(0, 6), QStringLiteral("3750"));
        // Collects every label text in the manager cell so the name and the number can be found
        // whatever their order.
        const QStringList gerant = [this] {
            QStringList out;
            for (QLabel *l : table()->cellWidget(0, 1)->findChildren<QLabel *>())
                out << l->text();
            return out;
        }();
        QVERIFY(gerant.contains("CAMARA") && gerant.contains("MRV-001"));
        // The manager's names are not cut by their column.
        for (QLabel *l : table()->cellWidget(0, 1)->findChildren<QLabel *>())
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
        QVERIFY(chip()->isVisible());
        QCOMPARE(chip()->text(), QStringLiteral("1 retour(s)"));
        TestEnv::pagePicture(window, QStringLiteral("RetourProduitPage"));
    }

    void mixedListSaysWhatItLeftOut()
    {
        // Two broken records next to a good one: one with an empty produit object, one whose price
        // "gratuit" is not a number.
        QJsonObject noDesignation = returnRecord(3, today, 1, 500.0);
        noDesignation.insert("produit", QJsonObject());
        QJsonObject badPrice = returnRecord(4, today, 1, 500.0);
        badPrice.insert("prix_cession", "gratuit");
        env->server().setTable("retours", QJsonArray{returnRecord(1, today, 3, 1250.0), noDesignation, badPrice});
        openPage();
        // Only the good record becomes a row; the note counts the 2 left out, and the chip counts
        // only the rows shown.
        QCOMPARE(table()->model()->rowCount(), 1);
        auto *note = child<QLabel>(page, "unreadableNoteLabel");
        QVERIFY(note->isVisibleTo(page));
        QCOMPARE(note->text(), QStringLiteral("2 enregistrement(s) illisible(s) non affiché(s)"));
        QCOMPARE(chip()->text(), QStringLiteral("1 retour(s)"));
        TestEnv::pagePicture(window, QStringLiteral("RetourProduitPage-illisibles"));
    }

    // The history card is as high as its rows, whatever the width and however many
    // rows, and the table's rounded border shows all round, its bottom too.
    void historyKeepsItsHeightToItsRowsAndItsBorder_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("width");
        QTest::newRow("1 row") << 1 << 1280;
        QTest::newRow("4 rows") << 4 << 1280;
        QTest::newRow("4 rows, narrower") << 4 << 1000;
    }
    void historyKeepsItsHeightToItsRowsAndItsBorder()
    {
        QFETCH(int, rows);
        QFETCH(int, width);
        QJsonArray retours;
        // Ids count down from rows to 1, so the list is newest first, and quantities run 1 to
        // rows.
        for (int i = 0; i < rows; ++i)
            retours.append(returnRecord(rows - i, today, i + 1, 1250.0));
        env->server().setTable("retours", retours);
        openPage();
        // The resize comes after loading; QTRY waits until the width applies, and processEvents
        // lets the layouts settle before heights are read.
        window->resize(width, 900);
        QTRY_COMPARE(window->width(), width);
        QCoreApplication::processEvents();
        Kit::RecordTable *t = table();
        QCOMPARE(t->model()->rowCount(), rows);
        const int bar = t->horizontalScrollBar()->isVisible() ? t->horizontalScrollBar()->height() : 0;
        // The expected height grows by 56 per row, e.g. 4 rows with no horizontal bar: 45 + 4 × 56
        // + 3 = 272; a visible bar adds its own height.
        QTRY_COMPARE(t->height(), 45 + rows * 56 + 3 + bar);
        // The table's parent is exactly as high as the table, so it adds no height of its own.
        QCOMPARE(t->parentWidget()->height(), t->height());
        // The card ends under the table, not at the bottom of the page.
        QWidget *card = t;
        // Walks up the parent chain to the nearest Kit::Surface, the card holding the table.
        while (card && !qobject_cast<Kit::Surface *>(card))
            card = card->parentWidget();
        QVERIFY(card);
        const int tableBottom = t->mapTo(card, QPoint(0, t->height())).y();
        QCOMPARE(card->height(), card->sizeHint().height());
        // At most 60 pixels of the card may lie below the table; the difference is printed when
        // this fails.
        QVERIFY2(card->height() - tableBottom <= 60, qPrintable(QString::number(card->height() - tableBottom)));
        // With one row the card must end more than 100 pixels above the window's bottom; with more
        // rows this check always passes.
        QVERIFY(card->mapTo(window.get(), QPoint(0, card->height())).y() < window->height() - 100 || rows > 1);

        // As the window shows it: the table's rounded mask over the card.
        const QImage shot = window->grab(QRect(t->mapTo(window.get(), QPoint()), t->size())).toImage();
        const QColor border = Theme::grey200;
        // Colours count as near when their channel differences add up to at most 12, which
        // tolerates antialiasing.
        const auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= 12;
        };
        const int w = shot.width();
        const int h = shot.height();
        // Middle of the top and bottom edges, middle of the left and right edges, and a third of
        // the way along the bottom must all show the border grey.
        for (const QPoint at :
             {QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 3, h - 1)})
            QVERIFY2(near(shot.pixelColor(at), border),
                     qPrintable(QStringLiteral("(%1,%2) %3").arg(at.x()).arg(at.y()).arg(shot.pixelColor(at).name())));
        // Rounded: the very corner is the card's white, not the border's grey.
        QVERIFY(!near(shot.pixelColor(0, h - 1), border));
        // A grey row is grey behind its manager too.
        if (rows > 1) {
            // Row 1 is the second row; a pixel 2 from the manager cell's right and top edges must
            // be exactly Theme::grey100, like the rest of that row.
            QWidget *gerant = t->cellWidget(1, 1);
            const QPoint inCell = gerant->mapTo(t, QPoint(gerant->width() - 2, 2));
            QCOMPARE(shot.pixelColor(inCell), Theme::grey100);
        }
    }

    void managersPicturesAreFetchedOncePerAddress()
    {
        // Pictures are fetched from the test server so their requests are recorded; the base is
        // cleared again at the end.
        Sidebar::setAvatarBaseForTesting(QStringLiteral("http://127.0.0.1:%1").arg(env->server().port()));
        // Newest first: the two rows of one manager on top, then one without a picture.
        QJsonObject first = returnRecord(3, today, 3, 1250.0);
        QJsonObject user = first.value("user").toObject();
        user.insert("avatar", "camara.png");
        first.insert("user", user);
        // The second row copies the first, avatar included, changing only its id.
        QJsonObject second = first;
        second.insert("id", 2);
        // A user without an avatar key has no picture: the list still shows.
        QJsonObject none = returnRecord(1, today, 1, 800);
        QJsonObject bare = none.value("user").toObject();
        bare.remove("avatar");
        none.insert("user", bare);
        env->server().setTable("retours", QJsonArray{first, second, none});
        openPage();
        QCOMPARE(table()->model()->rowCount(), 3);
        const auto avatar = [this](int row) { return table()->cellWidget(row, 1)->findChild<QWidget *>("avatarView"); };
        // Rows 0 and 1 share one picture address and must both reach the "image" state, while the
        // row whose user has no avatar key stays on "placeholder".
        QTRY_COMPARE(avatar(0)->property("avatarState").toString(), QStringLiteral("image"));
        QTRY_COMPARE(avatar(1)->property("avatarState").toString(), QStringLiteral("image"));
        QCOMPARE(avatar(2)->property("avatarState").toString(), QStringLiteral("placeholder"));
        QVERIFY(avatar(0)->property("avatarUrl").toString().endsWith("/avatar/camara.png"));
        // Two rows of one manager: one request, without the token.
        const QList<RecordedRequest> sent = env->server().requestsTo("GET", QStringLiteral("avatar/camara.png"));
        // Two rows with one address may cause at most one request, and any request sent carries no
        // Authorization header.
        QVERIFY(sent.size() <= 1);
        for (const RecordedRequest &r : sent)
            QVERIFY(!r.hasHeader("Authorization"));
        Sidebar::setAvatarBaseForTesting(QString());
    }

    void datesReloadOnlyOnRechercher()
    {
        openPage();
        // Changing the start date alone sends nothing: the count stays at the one request from
        // opening.
        child<QLineEdit>(page, "dateDebutEdit")->setText("2026-01-01");
        QCoreApplication::processEvents();
        QCOMPARE(env->server().countTo("POST", "ventes-retourner"), 1);
        QTest::mouseClick(child<QPushButton>(page, "rechercherButton"), Qt::LeftButton);
        QTRY_COMPARE(env->server().countTo("POST", "ventes-retourner"), 2);
        // From 2026-01-01 to today both seeded records fall in the period, so the reload shows 2
        // rows.
        QTRY_COMPARE(table()->model()->rowCount(), 2);
        QCOMPARE(env->server().requestsTo("POST", "ventes-retourner").last().form("date_debut"),
                 QStringLiteral("2026-01-01"));
        QCOMPARE(chip()->text(), QStringLiteral("2 retour(s)"));
    }

    void failedRechercherClearsTheTable_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << QByteArray(R"({"message":"panne"})") << 500;
        // The second case answers 200 with an array holding no readable record: two returns with
        // null prices and a bare number.
        QJsonArray malformed{returnRecord(1, "2026-12-15", 3, QJsonValue::Null),
                             returnRecord(2, "2026-12-15", 1, QJsonValue::Null), QJsonValue(3)};
        QTest::newRow("malformed elements only") << QJsonDocument(malformed).toJson(QJsonDocument::Compact) << 200;
    }
    void failedRechercherClearsTheTable()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        openPage();
        QCOMPARE(table()->model()->rowCount(), 1);
        // From now on the list POST answers with this status and body instead of the server's
        // data.
        env->server().setOverride("POST", "ventes-retourner", DevOverride{status, body});
        // Each failure prints its own debug lines; ignoreMessage keeps them out of the test log.
        if (status != 200) {
            QTest::ignoreMessage(QtDebugMsg, "500");
            QTest::ignoreMessage(QtDebugMsg, R"({"message":"panne"})");
            QTest::ignoreMessage(QtDebugMsg, "Erreur de chargement");
        } else {
            QTest::ignoreMessage(QtDebugMsg, "Réponse inattendue du serveur");
        }
        QTest::mouseClick(child<QPushButton>(page, "rechercherButton"), Qt::LeftButton);
        QTRY_COMPARE(env->server().countTo("POST", "ventes-retourner"), 2);
        QTRY_VERIFY(!page->isLoading());
        // A failed search empties the list, hides the chip and the table and shows no toast.
        QVERIFY(page->retours().isEmpty());
        QVERIFY(chip()->isHidden());
        QVERIFY(!table()->isVisible());
        QVERIFY(TestEnv::toastTexts().isEmpty()); // the failure is said in place of the rows
        // Not "no return on this period": the failure state, then "Réessayer" once the server answers.
        QVERIFY(!child<QWidget>(page, "returnsEmptyState")->isVisible());
        auto *failure = child<Kit::FailureState>(page, "failureState");
        QVERIFY(failure->isVisible());
        QVERIFY(!failure->text().isEmpty());
        // With the override cleared, "Réessayer" sends a third request that returns the seeded
        // data, and the failure state goes away.
        env->server().clearOverrides();
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(env->server().countTo("POST", "ventes-retourner"), 3);
        QTRY_VERIFY(!page->isLoading() && table()->isVisible());
        QCOMPARE(table()->model()->rowCount(), 1);
        QVERIFY(!failure->isVisible());
    }

    // What the user sees of the quantity: a click into the "1" a pick leaves and
    // 1000 typed replace it (not 11000); above the stock, or anything its rule
    // refuses, the field is red with the reason under it and "Enregistrer" sends
    // nothing, by click or by Enter; a whole quantity within the stock is recorded.
    void returnRecorded()
    {
        openPage();
        // Product 5 starts with 500 in stock.
        const double stockBefore = env->server().findById("produits", 5)->value("quantite").toDouble();
        QCOMPARE(stockBefore, 500.0);
        RetourProduitDialog *dialog = openDialog();
        auto *enregistrer = child<QPushButton>(dialog, "enregistrerButton");
        // Nothing can be recorded before a product is picked.
        QVERIFY(!enregistrer->isEnabled());
        pickProduct(dialog, "parac");
        QVERIFY(dialog->selectedProduct());
        auto *quantite = child<QLineEdit>(dialog, "quantiteRetourEdit");
        auto *error = child<QLabel>(dialog, "quantiteErrorLabel");
        // A pick fills the quantity with "1", moves the focus to it and shows the product's stock.
        QCOMPARE(quantite->text(), QStringLiteral("1"));
        QTRY_VERIFY(quantite->hasFocus());
        QCOMPARE(child<QLabel>(dialog, "dispoLabel")->text(), QStringLiteral("/ 500 dispo."));
        QVERIFY(enregistrer->isEnabled());
        QVERIFY(!error->isVisible());

        // The click lands near the field's right edge; the "1" must end up selected, so the 1000
        // typed next replaces it.
        QTest::mouseClick(quantite, Qt::LeftButton, {}, QPoint(quantite->width() - 12, quantite->height() / 2));
        QTRY_COMPARE(quantite->selectedText(), QStringLiteral("1"));
        QTest::keyClicks(quantite, "1000");
        QCOMPARE(quantite->text(), QStringLiteral("1000"));
        // 1000 is above the stock of 500, so the field carries the fieldError property and the
        // message names the stock.
        QVERIFY(quantite->property("fieldError").toBool());
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Quantité supérieure au stock disponible (500)"));
        QVERIFY(!enregistrer->isEnabled());
        QVERIFY(TestEnv::savePicture(dialog, TestEnv::dialogPath(QStringLiteral("RetourProduitDialog-overStock"))));
        // Both the click and Return are tried; neither sends the return nor closes the dialog.
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        QTest::keyClick(quantite, Qt::Key_Return);
        QVERIFY(dialog->isVisible()); // Enter neither sends nor throws away what was typed
        QCOMPARE(env->server().countTo("POST", "ventes-annuler"), 0);

        // Refused, never read as another number.
        const QList<QPair<QString, QString>> refused{
            {QStringLiteral("2.5"), QStringLiteral("Quantité invalide")},
            {QStringLiteral("-1"), QStringLiteral("Quantité invalide")},
            {QStringLiteral("1e2"), QStringLiteral("Quantité invalide")},
            {QStringLiteral("0"), QStringLiteral("Quantité invalide")},
        };
        // Each refused value is typed over the previous one: a decimal, a negative, an exponent
        // and zero all get "Quantité invalide" and keep the button disabled.
        for (const auto &[typed, reason] : refused) {
            quantite->selectAll();
            QTest::keyClicks(quantite, typed);
            QCOMPARE(quantite->text(), typed);
            QCOMPARE(error->text(), reason);
            QVERIFY(quantite->property("fieldError").toBool());
            QVERIFY(!enregistrer->isEnabled());
        }
        quantite->selectAll();
        // An empty field shows no error but still cannot be recorded.
        QTest::keyClick(quantite, Qt::Key_Backspace);
        QVERIFY(!error->isVisible());
        QVERIFY(!enregistrer->isEnabled());
        QCOMPARE(env->server().countTo("POST", "ventes-annuler"), 0);

        QTest::keyClicks(quantite, "2");
        QVERIFY(!quantite->property("fieldError").toBool());
        QVERIFY(!error->isVisible());
        child<QLineEdit>(dialog, "dateRetourEdit")->setText("2026-12-10");
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast("Produit retourné avec succès", true));
        QTRY_VERIFY(!page->findChild<RetourProduitDialog *>());

        const QList<RecordedRequest> sent = env->server().requestsTo("POST", "ventes-annuler");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // The form sends the product's id (5), the quantity and the return date as typed.
        QCOMPARE(sent.first().body, QByteArray("id=5&quantite=2&dateEnreg=2026-12-10"));
        // The page reloads both lists, and the product is back in stock.
        QTRY_COMPARE(env->server().countTo("POST", "ventes-retourner"), 2);
        QTRY_COMPARE(env->server().countTo("GET", "produits"), 2);
        // The product's stock rises by the quantity returned: 500 + 2 = 502.
        QCOMPARE(env->server().findById("produits", 5)->value("quantite").toDouble(), stockBefore + 2);
    }

    void editingTheSearchDropsTheProduct()
    {
        openPage();
        RetourProduitDialog *dialog = openDialog();
        pickProduct(dialog, "parac");
        QVERIFY(dialog->selectedProduct());
        auto *search = child<Kit::AutocompleteField>(dialog, "produitSearchEdit");
        search->setFocus();
        // A single Backspace after a pick is enough to drop the product and disable "Enregistrer".
        QTest::keyClick(search, Qt::Key_Backspace);
        QVERIFY(!dialog->selectedProduct());
        QVERIFY(!child<QPushButton>(dialog, "enregistrerButton")->isEnabled());
        dialog->reject();
    }

    // The return recorded, its answer lost: the dialog says so in its own words
    // (never a success, never "Exception: ..."), closes on the history read again,
    // and the server holds one return.
    void lostReturnAnswer()
    {
        openPage();
        // Requests now go through the proxy, which drops one reply to the return POST, so the
        // server records the return but the dialog gets no answer.
        FaultProxy proxy(env->server().port());
        AppConfig::setBaseUrl(proxy.baseUrl());
        proxy.dropReplies("POST", QStringLiteral("ventes-annuler"), 1);
        const double stockBefore = env->server().findById("produits", 5)->value("quantite").toDouble();
        RetourProduitDialog *dialog = openDialog();
        pickProduct(dialog, "parac");
        QTest::mouseClick(child<QPushButton>(dialog, "enregistrerButton"), Qt::LeftButton);
        // The dialog shows the unknown-outcome message, not the success toast, then closes and the
        // history is read again.
        QTRY_VERIFY(TestEnv::hasToast(ErrorText::unknownOutcome(), false));
        QVERIFY(!TestEnv::hasToast("Produit retourné avec succès", true));
        QTRY_VERIFY(!page->findChild<RetourProduitDialog *>());
        QTRY_COMPARE(env->server().countTo("POST", "ventes-retourner"), 2);
        QCOMPARE(env->server().countTo("POST", "ventes-annuler"), 1);
        // The default quantity of 1 was applied exactly once on the server.
        QCOMPARE(env->server().findById("produits", 5)->value("quantite").toDouble(), stockBefore + 1);
    }

    void refusedReturnKeepsTheDialog()
    {
        openPage();
        // The return POST is answered with 422 and a JSON message.
        env->server().setOverride("POST", "ventes-annuler",
                                  DevOverride{422, R"({"message":"Stock verrouillé"})", "application/json", 300});
        RetourProduitDialog *dialog = openDialog();
        pickProduct(dialog, "parac");
        QTest::mouseClick(child<QPushButton>(dialog, "enregistrerButton"), Qt::LeftButton);
        // While the answer is pending the dialog is saving: the button text changes, close and
        // cancel are disabled and Escape leaves it open.
        QVERIFY(dialog->isSaving());
        QCOMPARE(child<QPushButton>(dialog, "enregistrerButton")->text(), QStringLiteral("Enregistrement..."));
        // While the save runs the dialog cannot be closed.
        QVERIFY(!child<QPushButton>(dialog, "closeButton")->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "annulerButton")->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QLabel *bar = nullptr;
        // The server's message appears in a snack bar inside the dialog once the 422 arrives.
        QTRY_VERIFY((bar = dialog->findChild<QLabel *>("snackBar")));
        QCOMPARE(bar->text(), QStringLiteral("Stock verrouillé"));
        // It leaves the fields it speaks of ("Motif" is the last, above the buttons) and the buttons in sight.
        QVERIFY2(LayoutCheck::coveredControls(bar).isEmpty(), qPrintable(LayoutCheck::coveredControls(bar).join(", ")));
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isSaving());
        QVERIFY(child<QPushButton>(dialog, "closeButton")->isEnabled());
        QVERIFY(dialog->selectedProduct());
        // A refused return reloads nothing and keeps the picked product, so the user can correct
        // it and send again.
        QCOMPARE(env->server().countTo("POST", "ventes-retourner"), 1); // nothing reloaded
        TestEnv::windowsPicture(window.get(), TestEnv::outputPath(QStringLiteral("retour_dialog.png")));
        TestEnv::savePicture(dialog, TestEnv::outputPath(QStringLiteral("retour_dialog_only.png")));
        QTest::mouseClick(child<QPushButton>(dialog, "closeButton"), Qt::LeftButton);
        QTRY_VERIFY(!page->findChild<RetourProduitDialog *>());
    }
};

MIRVOLA_TEST_MAIN(TestRetourProduit)
#include "tst_retour_produit.moc"
