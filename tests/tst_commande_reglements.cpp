// Supplier settlement against the stand-in server: the unpaid list, a payment
// recorded with its body, the order then in the paid list with its history.
#include "core/config.h"
#include "core/http.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/shared/settlement_dialogs.h"
#include "screens/admin/stocks/commande_non_regler.h"
#include "screens/admin/stocks/commande_regler.h"
#include "support/failed_loads.h"
#include "support/fault_proxy.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// Same format as the amount text the lists show: spaces become U+202F, the narrow no-break space,
// and one trailing space is added.
QString amountText(QString digits)
{
    digits.replace(QLatin1Char(' '), QChar(0x202F));
    return digits + QLatin1Char(' ');
}

} // namespace

// Tests the unpaid and paid order pages, the payment dialog and the settlement history dialog,
// against recorded requests and server data.
class TestCommandeReglements : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;
    QPointer<QWidget> page;

    template <class Page> Page *open()
    {
        // show is given a predicate and returns once the page's list frame stops loading, so tests
        // read rows right after open. template is needed before findChild because Page is a
        // dependent type.
        auto *p = TestEnv::show<Page>(QSize(1360, 900), window, TestEnv::Show{.activate = true}, [](Page *shown) {
            return !shown->template findChild<Kit::PagedListFrame *>()->isLoading();
        });
        page = p;
        return p;
    }
    Kit::PagedListFrame *frame() const { return page->findChild<Kit::PagedListFrame *>(); }
    QList<RecordedRequest> loads(const char *path) const
    {
        return env->server().requestsTo("GET", QString::fromLatin1(path));
    }
    int rows() const { return frame()->table()->model()->rowCount(); }
    QString text(int row, int column) const { return frame()->table()->model()->index(row, column).data().toString(); }
    template <class T> T *cell(int row, int column) const
    {
        return qobject_cast<T *>(frame()->cellWidget(row, column));
    }
    // A painted amount chip.
    const Kit::ListCell &chip(int row, int column) const { return frame()->recordTable()->cell(row, column); }
    // Finds a row by the identifier on its column 2 button, or returns -1 when no row carries it.
    int rowOf(const QString &identifiant) const
    {
        for (int r = 0; r < rows(); ++r)
            if (cell<QPushButton>(r, 2)->text() == identifiant)
                return r;
        return -1;
    }
    template <class T> T *dialogChild(QDialog *d, const char *name) const
    {
        return d->findChild<T *>(QString::fromLatin1(name));
    }
    QDialog *waitDialog(const char *name) const
    {
        QDialog *d = nullptr;
        // d is set inside the polled condition, and the lambda lets QTRY_VERIFY return on failure.
        // It stays null if the poll times out.
        [&] { QTRY_VERIFY((d = window->findChild<QDialog *>(QString::fromLatin1(name)))); }();
        return d;
    }
    QDialog *openPayment(const QString &identifiant)
    {
        auto *np = qobject_cast<CommandeNonRegler *>(page.data());
        // The test waits for the payment modes first. failedModeLoads shows that a press while
        // modes are missing starts a reload instead of opening the dialog.
        [&] { QTRY_VERIFY(!np->modesLoading()); }();
        // Column 7 holds "Régler la facture".
        QTest::mouseClick(cell<QPushButton>(rowOf(identifiant), 7), Qt::LeftButton);
        return waitDialog("paymentDialog");
    }
    void savePage(const QString &pageClass)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(TestEnv::pagePicture(window, pageClass));
    }

private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void init()
    {
        env->reset();
        env->signIn();
    }

    void cleanup()
    {
        TestEnv::closeToasts();
        ToastHost::instance().setHost(nullptr);
        window.reset();
    }

    void unpaidList()
    {
        open<CommandeNonRegler>();
        // Only the list request is checked for Accept and the token here.
        QCOMPARE(loads("commandes-non-regler-v02").first().rawQuery, QStringLiteral("page=1&search="));
        QCOMPARE(loads("commandes-non-regler-v02").first().header("Accept"), QByteArray("application/json"));
        // The modes go without any header; the list with the token.
        const RecordedRequest modes = loads("mode-paiements").first();
        QVERIFY(!modes.hasHeader("Authorization"));
        QVERIFY(!modes.hasHeader("Accept"));
        QCOMPARE(rows(), 2);
        const int r = rowOf(QStringLiteral("CA-2026-0002"));
        QCOMPARE(text(r, 3), QStringLiteral("PHARMAGUI DISTRIBUTION"));
        // CA-2026-0002 has 300 000 paid in column 5. The chip in column 6 shows 560 000 remaining,
        // out of a net of 860 000.
        QCOMPARE(frame()->cellText(r, 5), amountText("300 000"));
        QCOMPARE(chip(r, 6).text, amountText("560 000"));
        QCOMPARE(chip(r, 6).colour, Kit::Colors::redAccent);
        QCOMPARE(cell<QPushButton>(r, 7)->text(), QStringLiteral("Régler la facture"));
        savePage(QStringLiteral("CommandeNonRegler"));
    }

    // The payment recorded with its body; the order then paid, with its history.
    void settlementMovesTheOrderToThePaidList()
    {
        auto *np = open<CommandeNonRegler>();
        frame()->searchEdit()->setFocus();
        QTest::keyClicks(frame()->searchEdit(), "pharma");
        QTRY_COMPARE(loads("commandes-non-regler-v02").size(), 2);
        QTRY_VERIFY(!frame()->isLoading());
        // The seed offers five payment modes.
        QCOMPARE(np->modes().size(), 5);
        QDialog *d = openPayment(QStringLiteral("CA-2026-0002"));
        QCOMPARE(dialogChild<QLabel>(d, "resteLabel")->text(),
                 QStringLiteral("Reste à payer : ") + amountText("560 000"));
        auto *mode = dialogChild<QComboBox>(d, "modeCombo");
        mode->setFocus();
        // The mode is picked by its text. The id it maps to (2) is checked in the body below.
        mode->setCurrentIndex(mode->findText(QStringLiteral("Orange Money")));
        dialogChild<QLineEdit>(d, "montantEdit")->setFocus();
        QTest::keyClicks(dialogChild<QLineEdit>(d, "montantEdit"), "560000");
        QTest::keyClicks(dialogChild<QLineEdit>(d, "libelleEdit"), "Solde");
        QTest::mouseClick(dialogChild<QPushButton>(d, "enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Paiement effectué avec succès"), true));

        const RecordedRequest post = env->server().requestsTo("POST", "commandes-payer/2").first();
        // The body must hold exactly these keys in this order.
        QCOMPARE(post.jsonKeys(), (QStringList{"montant", "libelle", "mode_paiement_id", "date_reglements"}));
        // The amount is sent as a decimal, 560000.0, although only whole francs are accepted.
        QVERIFY(post.body.contains("\"montant\":560000.0"));
        QCOMPARE(post.json()["libelle"].toString(), QStringLiteral("Solde"));
        QCOMPARE(post.json()["mode_paiement_id"].toInt(), 2);
        const QString when = post.json()["date_reglements"].toString();
        // The date has no time zone and carries milliseconds, or six fraction digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}(\\d{3})?$"))
                     .match(when)
                     .hasMatch(),
                 qPrintable(when));
        QCOMPARE(post.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(post.header("Authorization"), "Bearer " + env->token().toUtf8());
        // Reloaded on page 1 with the text the field holds; the order left the list.
        QTRY_COMPARE(loads("commandes-non-regler-v02").size(), 3);
        QCOMPARE(loads("commandes-non-regler-v02").last().rawQuery, QStringLiteral("page=1&search=pharma"));
        QTRY_VERIFY(!frame()->isLoading());
        QCOMPARE(rowOf(QStringLiteral("CA-2026-0002")), -1);
        // Paying the whole remainder leaves the order "regle" on the server.
        QCOMPARE(env->server().findById("achats", 2)->value("statut").toString(), QStringLiteral("regle"));

        open<CommandeRegler>();
        QCOMPARE(loads("commandes-regler-v02").last().rawQuery, QStringLiteral("page=1&search="));
        const int r = rowOf(QStringLiteral("CA-2026-0002"));
        QVERIFY(r >= 0);
        // The paid list shows 860 000: the earlier 300 000 plus the 560 000 just paid, in
        // Theme::brand.
        QCOMPARE(chip(r, 5).text, amountText("860 000"));
        QCOMPARE(chip(r, 5).colour, Theme::brand);
        savePage(QStringLiteral("CommandeRegler"));
        // Column 6 opens the settlement history, with entries numbered from 0, oldest first.
        QTest::mouseClick(cell<QPushButton>(r, 6), Qt::LeftButton);
        QDialog *history = waitDialog("settlementHistoryDialog");
        auto label = [history](const QString &name) { return history->findChild<QLabel *>(name)->text(); };
        QCOMPARE(label("settlementUser0Label"), QStringLiteral("Mamadou Camara"));
        QCOMPARE(label("settlementDate0Label"), QStringLiteral("05/12/2026"));
        QCOMPARE(label("settlementLibelle0Label"), QStringLiteral("Acompte"));
        QCOMPARE(label("settlementPrix0Label"), amountText("300 000"));
        QCOMPARE(label("settlementUser1Label"), QStringLiteral("Aïssatou Diallo"));
        QCOMPARE(label("settlementMode1Label"), QStringLiteral("Orange Money"));
        QCOMPARE(label("settlementLibelle1Label"), QStringLiteral("Solde"));
        QCOMPARE(label("settlementPrix1Label"), amountText("560 000"));
        // The payment made in this test is dated today, in dd/MM/yyyy.
        QCOMPARE(label("settlementDate1Label"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        history->close();
    }

    // A payment the server records whose answer is an error: the dialog closes on
    // the list read again (its remainder the server's), and the same payment of
    // the same order asks first, naming that remainder.
    void paymentAnsweredAnErrorAfterTheRecord()
    {
        FaultProxy proxy(env->server().port());
        // Requests now go through the proxy, so a reply can be replaced after the server has
        // recorded the call.
        AppConfig::setBaseUrl(proxy.baseUrl());
        open<CommandeNonRegler>();
        const auto pay = [this](QDialog *d) {
            auto *mode = dialogChild<QComboBox>(d, "modeCombo");
            mode->setCurrentIndex(mode->findText(QStringLiteral("Orange Money")));
            dialogChild<QLineEdit>(d, "montantEdit")->setFocus();
            QTest::keyClicks(dialogChild<QLineEdit>(d, "montantEdit"), "100000");
            QTest::keyClicks(dialogChild<QLineEdit>(d, "libelleEdit"), "Acompte");
            QTest::mouseClick(dialogChild<QPushButton>(d, "enregistrerButton"), Qt::LeftButton);
        };
        const int listLoads = int(loads("commandes-non-regler-v02").size());
        // The next payment to order 2 is still recorded by the server, while the app receives a
        // 500 with a message.
        proxy.replaceReplies("POST", QStringLiteral("commandes-payer/2"), 1, 500, R"({"message":"Erreur interne"})");
        QPointer<QDialog> first = openPayment(QStringLiteral("CA-2026-0002"));
        pay(first);
        QTRY_VERIFY(!first);
        // The toast joins the server's message and ErrorText::unknownOutcome with ". ".
        QVERIFY(TestEnv::hasToast(QStringLiteral("Erreur interne. ") + ErrorText::unknownOutcome(), false));
        // The error closes the dialog and reloads the list once, so the remainder comes from the
        // server.
        QTRY_COMPARE(int(loads("commandes-non-regler-v02").size()), listLoads + 1);
        QTRY_VERIFY(!frame()->isLoading());
        QCOMPARE(env->server().countTo("POST", "commandes-payer/2"), 1);

        QDialog *second = openPayment(QStringLiteral("CA-2026-0002"));
        // The server kept the 100 000, so the remainder is 560 000 − 100 000 = 460 000.
        QCOMPARE(dialogChild<QLabel>(second, "resteLabel")->text(),
                 QStringLiteral("Reste à payer : ") + amountText("460 000"));
        pay(second);
        // Sending the same amount to the same order again asks first, through repeatDialog, and
        // names that remainder in GNF.
        QDialog *ask = waitDialog("repeatDialog");
        QVERIFY2(dialogChild<QLabel>(ask, "confirmDetailLabel")
                     ->text()
                     .contains(QStringLiteral("460") + QChar(0x202F) + QStringLiteral("000 GNF")),
                 qPrintable(dialogChild<QLabel>(ask, "confirmDetailLabel")->text()));
        QTest::mouseClick(dialogChild<QPushButton>(ask, "annulerButton"), Qt::LeftButton);
        QTRY_VERIFY(!window->findChild<QDialog *>("repeatDialog"));
        // Cancelling the question sends nothing, and the count stays at 1.
        QCOMPARE(env->server().countTo("POST", "commandes-payer/2"), 1);
        // Another amount goes out without a question.
        QLineEdit *montant = dialogChild<QLineEdit>(second, "montantEdit");
        // selectAll makes the typed text replace 100000, so 60000 is sent.
        montant->selectAll();
        QTest::keyClicks(montant, "60000");
        QTest::mouseClick(dialogChild<QPushButton>(second, "enregistrerButton"), Qt::LeftButton);
        QTRY_COMPARE(env->server().countTo("POST", "commandes-payer/2"), 2);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Paiement effectué avec succès"), true));
    }

    void refusedLocally_data()
    {
        QTest::addColumn<bool>("chooseMode");
        QTest::addColumn<QString>("montant");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no mode") << false << "1000"
                                 << "Veuillez remplir tous les champs";
        QTest::newRow("no amount") << true << ""
                                   << "Veuillez remplir tous les champs";
        QTest::newRow("negative") << true << "-5000"
                                  << "Montant invalide";
        QTest::newRow("zero") << true << "0"
                              << "Montant invalide";
        QTest::newRow("not a number") << true << "abc"
                                      << "Montant invalide";
        // "99 999 999" reads as one grouped number, above what order 5 has left.
        QTest::newRow("above what remains") << true << "99 999 999"
                                            << "Le montant dépasse le reste à payer";
        // "1.500" is 1500 francs, never 1.5; a decimal part is refused.
        QTest::newRow("a decimal part") << true << "1000,5"
                                        << "Montant en francs entiers";
        // U+2212, the typographic minus sign, is refused like "-".
        QTest::newRow("a minus sign") << true << "\u22125000"
                                      << "Montant invalide";
        // Two numbers are no amount: "10 50" is never 1050.
        QTest::newRow("two numbers") << true << "10 50"
                                     << "Montant invalide";
    }
    void refusedLocally()
    {
        QFETCH(bool, chooseMode);
        QFETCH(QString, montant);
        QFETCH(QString, toast);
        open<CommandeNonRegler>();
        QDialog *d = openPayment(QStringLiteral("CA-2026-0005"));
        // Without setCurrentIndex(0) the combo keeps its starting state, which the "no mode" row
        // expects to count as no mode.
        if (chooseMode)
            dialogChild<QComboBox>(d, "modeCombo")->setCurrentIndex(0);
        TestEnv::typeText(dialogChild<QLineEdit>(d, "montantEdit"), montant);
        QTest::mouseClick(dialogChild<QPushButton>(d, "enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(toast, false));
        // A refusal keeps the dialog open and sends no POST.
        QVERIFY(d->isVisible());
        QCOMPARE(env->server().countTo("POST", "commandes-payer/5"), 0);
        d->close();
    }

    // Whole francs, group separators of every kind dropped, sent as a decimal; up to what remains.
    void amountAsTyped_data()
    {
        QTest::addColumn<QString>("montant");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("grouped") << "1 000" << QByteArray("\"montant\":1000.0");
        QTest::newRow("grouped with a point") << "1.500" << QByteArray("\"montant\":1500.0");
        QTest::newRow("no-break space") << "1\u00A0500" << QByteArray("\"montant\":1500.0");
        // Exactly the 560 000 left on order 2 is accepted.
        QTest::newRow("all that remains") << "560\u202F000" << QByteArray("\"montant\":560000.0");
    }
    void amountAsTyped()
    {
        QFETCH(QString, montant);
        QFETCH(QByteArray, sent);
        open<CommandeNonRegler>();
        QDialog *d = openPayment(QStringLiteral("CA-2026-0002"));
        dialogChild<QComboBox>(d, "modeCombo")->setCurrentIndex(0);
        // typeText is used here and in refusedLocally, where the rows hold characters such as
        // U+00A0 and U+202F.
        TestEnv::typeText(dialogChild<QLineEdit>(d, "montantEdit"), montant);
        QTest::mouseClick(dialogChild<QPushButton>(d, "enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Paiement effectué avec succès"), true));
        QVERIFY(env->server().requestsTo("POST", "commandes-payer/2").first().body.contains(sent));
    }

    // A recorded payment is a success whatever the body of its 2xx: no second payment invited.
    void anyTwoHundredIsRecorded_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("200 text") << 200 << QByteArray("OK") << QByteArray("text/plain");
        QTest::newRow("200 html") << 200 << QByteArray("<html>ok</html>") << QByteArray("text/html");
        QTest::newRow("201 empty") << 201 << QByteArray() << QByteArray("application/json");
        QTest::newRow("200 message number") << 200 << QByteArray(R"({"message":5})") << QByteArray("application/json");
    }
    void anyTwoHundredIsRecorded()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        // The override replaces the server's answer to every payment to order 2 with the row's
        // status, body and content type.
        env->server().setOverride("POST", QStringLiteral("commandes-payer/2"), DevOverride{status, body, contentType});
        open<CommandeNonRegler>();
        QPointer<QDialog> d = openPayment(QStringLiteral("CA-2026-0002"));
        dialogChild<QComboBox>(d, "modeCombo")->setCurrentIndex(0);
        QTest::keyClicks(dialogChild<QLineEdit>(d, "montantEdit"), "1000");
        QTest::mouseClick(dialogChild<QPushButton>(d, "enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Paiement effectué avec succès"), true));
        // The QPointer covers a dialog that is deleted as well as one that is only hidden.
        QTRY_VERIFY(!d || !d->isVisible());
        QVERIFY(!TestEnv::hasToast(QStringLiteral("Erreur"), false));
    }

    // What remains is the net (total less discount) less what was paid.
    void remainingIsNetOfTheDiscount()
    {
        QJsonObject order = env->server().findById("achats", 2).value();
        // Net is 860 000 − 10 000 = 850 000. With 300 000 paid, 550 000 is left, so 560 000 is
        // refused before any POST.
        order.insert("remise", 10000);
        env->server().replaceById("achats", order);
        open<CommandeNonRegler>();
        const int r = rowOf(QStringLiteral("CA-2026-0002"));
        QCOMPARE(chip(r, 6).text, amountText("550 000"));
        QDialog *d = openPayment(QStringLiteral("CA-2026-0002"));
        QCOMPARE(dialogChild<QLabel>(d, "resteLabel")->text(),
                 QStringLiteral("Reste à payer : ") + amountText("550 000"));
        dialogChild<QComboBox>(d, "modeCombo")->setCurrentIndex(0);
        QTest::keyClicks(dialogChild<QLineEdit>(d, "montantEdit"), "560000");
        QTest::mouseClick(dialogChild<QPushButton>(d, "enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Le montant dépasse le reste à payer"), false));
        QCOMPARE(env->server().countTo("POST", "commandes-payer/2"), 0);
        d->close();
    }

    // Modes that fail to load say why in a toast; "Régler la facture" then loads
    // them again and says they are loading, and the next press opens the dialog.
    void failedModeLoads_data()
    {
        FailedLoads::addColumns();
        FailedLoads::addRows();
    }
    void failedModeLoads()
    {
        const FailedLoads::Row failure = FailedLoads::current();
        const QString &toast = failure.toast;
        env->server().setOverride("GET", "mode-paiements", failure.reply);
        auto *np = open<CommandeNonRegler>();
        QTRY_VERIFY(!np->modesLoading());
        // Exactly one toast, the failure's.
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{toast});
        QVERIFY(TestEnv::hasToast(toast, false));
        QPushButton *regler = cell<QPushButton>(rowOf(QStringLiteral("CA-2026-0002")), 7);
        // During the failure, the press opens no dialog. It shows the loading message and triggers
        // the second GET of the modes.
        QTest::mouseClick(regler, Qt::LeftButton);
        QVERIFY(!window->findChild<QDialog *>("paymentDialog"));
        bool snack = false;
        for (QLabel *l : window->findChildren<QLabel *>())
            snack = snack || l->text() == QStringLiteral("Chargement des modes de paiement...");
        QVERIFY(snack);
        QTRY_COMPARE(loads("mode-paiements").size(), 2);
        QTRY_VERIFY(!np->modesLoading());
        QCOMPARE(np->modes().size(), 5);
        // With the modes loaded, the press opens the dialog without a third load or a second
        // toast.
        QTest::mouseClick(regler, Qt::LeftButton);
        waitDialog("paymentDialog");
        QCOMPARE(loads("mode-paiements").size(), 2);
        QCOMPARE(TestEnv::toastTexts().size(), 1);
    }

    // An order whose id is not a whole number is no row: no dialog and no request.
    void noSettlementWithoutAWholeId()
    {
        QJsonArray orders = env->server().table("achats");
        for (int i = 0; i < orders.size(); ++i) {
            QJsonObject o = orders.at(i).toObject();
            if (o.value("identifiant").toString() == QLatin1String("CA-2026-0002")) {
                // Only that order's id becomes 2.5, and the other orders stay as seeded.
                o.insert("id", 2.5);
                orders.replace(i, o);
            }
        }
        env->server().setTable("achats", orders);
        auto *np = open<CommandeNonRegler>();
        QTRY_VERIFY(!np->modesLoading());
        QCOMPARE(rowOf(QStringLiteral("CA-2026-0002")), -1);
        // Other orders still show, so only the order with the fractional id is dropped.
        QVERIFY(rows() > 0);
        QVERIFY(!window->findChild<QDialog *>("paymentDialog"));
        for (const RecordedRequest &r : env->server().requests())
            QVERIFY2(!r.path.startsWith(QLatin1String("commandes-payer")), qPrintable(r.path));
    }

    // A settlement whose date cannot be read shows "-"; an order without an
    // array of settlements opens nothing.
    void historyEdgeCases()
    {
        QJsonObject order = env->server().findById("achats", 1).value();
        QJsonArray settlements = order.value("reglement_fournisseurs").toArray();
        QJsonObject undated = settlements.first().toObject();
        // The copy keeps everything but created_at, so it becomes the second entry with an
        // unreadable date.
        undated.remove("created_at");
        settlements.append(undated);
        order.insert("reglement_fournisseurs", settlements);
        env->server().replaceById("achats", order);
        QJsonObject broken = env->server().findById("achats", 4).value();
        // Order 4's settlements become null instead of an array.
        broken.insert("reglement_fournisseurs", QJsonValue::Null);
        env->server().replaceById("achats", broken);
        open<CommandeRegler>();
        QTest::mouseClick(cell<QPushButton>(rowOf(QStringLiteral("CA-2026-0001")), 6), Qt::LeftButton);
        QDialog *history = waitDialog("settlementHistoryDialog");
        QCOMPARE(history->findChild<QLabel *>("settlementDate0Label")->text(), QStringLiteral("20/11/2026"));
        QCOMPARE(history->findChild<QLabel *>("settlementDate1Label")->text(), QStringLiteral("-"));
        history->close();
        // Renaming the closed dialog keeps it from being found by name below, in case it still
        // exists.
        history->setObjectName(QStringLiteral("closedDialog"));
        QTest::mouseClick(cell<QPushButton>(rowOf(QStringLiteral("CA-2026-0004")), 6), Qt::LeftButton);
        // One round of events is enough, since nothing should appear: no dialog and no toast.
        QCoreApplication::processEvents();
        QVERIFY(!window->findChild<QDialog *>("settlementHistoryDialog"));
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }
};

// Q_OBJECT is declared in this .cpp, so the .moc include after this line is needed.
MIRVOLA_TEST_MAIN(TestCommandeReglements)
#include "tst_commande_reglements.moc"
