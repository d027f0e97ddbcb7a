// The sales journal against the stand-in server: the request line, the lines and
// totals, the closing of the day with its failure, and the rules that keep the
// lines shown matching the period shown.
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/notification.h"
#include "core/widgets/save_document.h"
#include "core/widgets/theme.h"
#include "documents/background.h"
#include "screens/admin/ventes/journal_vente.h"
#include "support/amount_text.h"
#include "support/fixture.h"
#include "support/pdf_text.h"
#include "support/test_main.h"

#include <QDate>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>
#include <memory>

namespace {

// One sale of 2 × 1500 = 3000 and one return of −1 × 1500 = −1500, with a discount of 500: the
// total is 1500 and the net 1000.
const QByteArray kTwoLines = R"({"ventes":[{"designation":"AMOXICILLINE","prix_public":1500,"quantite":2},)"
                             R"({"designation":"RETOUR IBUPROFENE","prix_public":1500,"quantite":-1}],"remise":500})";

} // namespace

class TestJournalVente : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;
    // Held as a QPointer because a test deletes the page and later code must see it gone.
    QPointer<JournalVentePage> page;

    // Stops the run with the widget's name if it is missing, instead of crashing on a null pointer
    // later.
    template <class T> T *child(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    QString label(const char *name) const { return child<QLabel>(QString::fromLatin1(name))->text(); }
    Kit::RecordTable *table() const { return child<Kit::RecordTable>("journalTable"); }
    // The current page of the journal's stack: the table's parent, the empty state or the failure
    // state.
    QWidget *shown() const { return child<QStackedWidget>("journalArea")->currentWidget(); }
    QPushButton *telecharger() const { return child<QPushButton>("telechargerButton"); }
    QPushButton *cloturer() const { return child<QPushButton>("cloturerButton"); }
    // Counts the GET requests to "ventes-historic" the server has recorded, that is, the journal
    // loads.
    int loads() const { return env->server().countTo("GET", "ventes-historic"); }

    void openPage()
    {
        // Shows the page in a 1280×900 window, activated, keeping the window in window and the
        // page in page.
        page = TestEnv::show<JournalVentePage>(QSize(1280, 900), window, TestEnv::Show{.activate = true});
    }

    // Picks a date for a field through its picker, as the user would.
    void pickDate(const char *field, const QDate &date)
    {
        // The click opens a DatePickerDialog under the window, found by retrying because it may
        // appear later.
        QTest::mouseClick(child<QLineEdit>(QString::fromLatin1(field)), Qt::LeftButton);
        Kit::DatePickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = window->findChild<Kit::DatePickerDialog *>()));
        picker->pick(date);
    }

    QDialog *openConfirm()
    {
        QTest::mouseClick(cloturer(), Qt::LeftButton);
        QDialog *dialog = nullptr;
        // QTRY_VERIFY leaves its enclosing function with a bare return on failure, so it runs
        // inside a void lambda; openConfirm itself returns a pointer.
        [&] { QTRY_VERIFY((dialog = window->findChild<QDialog *>("confirmDialog"))); }();
        return dialog;
    }

private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    // Each test starts from a reset server, a fresh sign-in and an empty save seam.
    void init()
    {
        env->reset();
        env->signIn();
        SaveFileDialog::resetSeam();
    }

    void cleanup()
    {
        Documents::holdWorkers(false);
        TestEnv::closeToasts();
        ToastHost::instance().setHost(nullptr);
        window.reset();
    }

    void opensOnTodayWithItsLinesAndTotals()
    {
        env->server().setOverride("GET", "ventes-historic", DevOverride{200, kTwoLines});
        openPage();
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QCOMPARE(child<QLineEdit>("dateDebutEdit")->text(), today);
        QCOMPARE(child<QLineEdit>("dateFinEdit")->text(), today);
        const RecordedRequest sent = env->server().requestsTo("GET", "ventes-historic").first();
        // The first load asks page 1 with an empty search and today as both start and end.
        QCOMPARE(sent.rawQuery, QStringLiteral("page=1&search=&date_debut=%1&date_fin=%1").arg(today));
        QCOMPARE(sent.header("Authorization"), "Bearer " + env->token().toUtf8());
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));

        QCOMPARE(shown(), static_cast<QWidget *>(table()->parentWidget()));
        QCOMPARE(table()->model()->rowCount(), 2);
        QCOMPARE(table()->cellText(0, 1), QStringLiteral("AMOXICILLINE"));
        // Column 2 is the unit price and column 4 the amount: 2 × 1500 = 3000.
        QCOMPARE(table()->cellText(0, 2), QStringLiteral("1") + kNnbsp + QStringLiteral("500"));
        QCOMPARE(table()->cellText(0, 4), QStringLiteral("3") + kNnbsp + QStringLiteral("000"));
        // The return is red, its quantity and amount negative.
        QCOMPARE(table()->cellText(1, 3), QStringLiteral("-1"));
        QCOMPARE(table()->cellText(1, 4), QStringLiteral("-1") + kNnbsp + QStringLiteral("500"));
        // The return's designation is drawn in this red; the sale's is not.
        QCOMPARE(table()->cell(1, 1).colour, QColor(0xB7, 0x1C, 0x1C));
        QVERIFY(table()->cell(0, 1).colour != QColor(0xB7, 0x1C, 0x1C));
        // Total 3000 − 1500 = 1500, discount 500, net 1000; the pill shows the net followed by "
        // GNF".
        QCOMPARE(label("montantTotalLabel"), QStringLiteral("1") + kNnbsp + QStringLiteral("500"));
        QCOMPARE(label("remiseLabel"), QStringLiteral("500"));
        QCOMPARE(label("montantNetLabel"), QStringLiteral("1") + kNnbsp + QStringLiteral("000"));
        QCOMPARE(label("netPillLabel"), QStringLiteral("1") + kNnbsp + QStringLiteral("000 GNF"));
        QCOMPARE(label("pagerLabel"), QStringLiteral("Page 1 sur 1"));
        QVERIFY(telecharger()->isEnabled());
    }

    // An empty `ventes` is a day without sales; a reply without its list is a
    // failed load, whose "Telecharger" says why it exports nothing.
    void emptyReplies_data()
    {
        // body is the reply, pill the expected net pill text, and failed says whether the reply
        // counts as a failed load.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<bool>("failed");
        QTest::newRow("no line") << QByteArray(R"({"ventes":[]})") << "0 GNF" << false;
        // A discount given as the string "300" is still read, so a day with no sales nets −300.
        QTest::newRow("discount only") << QByteArray(R"({"ventes":[],"remise":"300"})") << "-300 GNF" << false;
        QTest::newRow("nothing") << QByteArray("{}") << "0 GNF" << true;
        // A null list is a failure like a missing one, and its "300" discount is ignored: the pill
        // reads 0 GNF.
        QTest::newRow("null list") << QByteArray(R"({"ventes":null,"remise":"300"})") << "0 GNF" << true;
    }
    void emptyReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, pill);
        QFETCH(bool, failed);
        env->server().setOverride("GET", "ventes-historic", DevOverride{200, body});
        openPage();
        QCOMPARE(shown(), child<QWidget>(failed ? "failureState" : "journalEmptyState"));
        QCOMPARE(label("netPillLabel"), pill);
        QVERIFY(telecharger()->isEnabled());
        QTest::mouseClick(telecharger(), Qt::LeftButton);
        if (failed)
            QVERIFY(TestEnv::toastTexts().first().startsWith(QStringLiteral("Journal non chargé : ")));
        else
            QVERIFY(TestEnv::hasToast("Aucune vente à exporter", false));
    }

    void demoJournalFromTheServer()
    {
        // The demo as scripts/run serves it: its days moved onto today, so that the
        // journal opens on the lines its own day sold.
        QVERIFY(env->server().moveDaysTo(QDate::currentDate()));
        // The server's demo days are moved onto today, so the default period finds lines.
        openPage();
        QTRY_VERIFY(table()->model()->rowCount() > 0);
        QVERIFY(shown() != child<QWidget>("journalEmptyState"));
        TestEnv::pagePicture(window, QStringLiteral("JournalVentePage"));
    }

    void newPeriodThatFailsClearsTheLines()
    {
        env->server().setOverride("GET", "ventes-historic",
                                  DevOverride{200, kTwoLines, "application/json", 0, false, 1});
        openPage();
        QCOMPARE(table()->model()->rowCount(), 2);
        // The next load answers late, then fails.
        env->server().setOverride("GET", "ventes-historic",
                                  DevOverride{500, R"({"message":"panne"})", "application/json", 300, false, 1});
        // Picking a new start date starts a new load for the new period.
        pickDate("dateDebutEdit", QDate(2026, 12, 1));
        QCOMPARE(child<QLineEdit>("dateDebutEdit")->text(), QStringLiteral("2026-12-01"));
        QTRY_COMPARE(loads(), 2);
        QCOMPARE(env->server().requestsTo("GET", "ventes-historic").last().query("date_debut"),
                 QStringLiteral("2026-12-01"));
        // While the new period loads, no PDF of the old lines under the new dates.
        QVERIFY(!telecharger()->isEnabled());
        QTRY_VERIFY(!page->isLoading());
        // Not "nothing sold": the failure state, and "Telecharger" says why it exports nothing.
        QCOMPARE(shown(), child<QWidget>("failureState"));
        QCOMPARE(label("failureText"), QStringLiteral("panne")); // the server's own message
        // No "0 GNF" total beside the failure: the chip is gone until lines load.
        QVERIFY(child<QWidget>("netPill")->isHidden());
        // After the failure the button is enabled again, so that pressing it can say why nothing
        // is exported.
        QVERIFY(telecharger()->isEnabled());
        QTest::mouseClick(telecharger(), Qt::LeftButton);
        QVERIFY(TestEnv::hasToast("Journal non chargé : panne", false));
        QVERIFY(!TestEnv::hasToast("Aucune vente à exporter", false));

        // "Réessayer" loads the dates shown again, and the lines come.
        env->server().setOverride("GET", "ventes-historic", DevOverride{200, kTwoLines});
        // Retrying reloads the dates shown: the third request still starts on 2026-12-01.
        QTest::mouseClick(child<QPushButton>("retryButton"), Qt::LeftButton);
        QTRY_COMPARE(loads(), 3);
        QCOMPARE(env->server().requestsTo("GET", "ventes-historic").last().query("date_debut"),
                 QStringLiteral("2026-12-01"));
        QTRY_VERIFY(!child<QWidget>("netPill")->isHidden()); // with the lines loaded
        QTRY_COMPARE(table()->model()->rowCount(), 2);
        QVERIFY(!child<QWidget>("failureState")->isVisible());
        QVERIFY(label("netPillLabel") != QStringLiteral("0 GNF"));
    }

    void closingReloadsTheJournal()
    {
        env->server().setOverride("GET", "ventes-historic", DevOverride{200, kTwoLines});
        openPage();
        QDialog *dialog = openConfirm();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QPushButton *>("confirmButton")->text(), QStringLiteral("Clôturer"));
        // Gathers every label in the confirm dialog, so the title and the page's confirm text can
        // be found without knowing their names.
        const QStringList texts = [dialog] {
            QStringList out;
            for (QLabel *l : dialog->findChildren<QLabel *>())
                out << l->text();
            return out;
        }();
        QVERIFY(texts.contains(QStringLiteral("Clôture des ventes")));
        QVERIFY(texts.contains(JournalVentePage::confirmText()));
        // The close reply is delayed, so the closing state can be observed before it ends.
        env->server().setOverride("GET", "cloturer",
                                  DevOverride{200, R"({"message":"Journée close"})", "application/json", 300});
        // The page logs the server's message, and this exact debug line is required.
        QTest::ignoreMessage(QtDebugMsg, "MESSAGE API : Journée close");
        QTest::mouseClick(dialog->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        QTRY_VERIFY(page->isClosing());
        QVERIFY(!cloturer()->isEnabled()); // one closing at a time
        QTRY_VERIFY(TestEnv::hasToast("Vente clôturée avec succès", true));
        // Exactly one close request, sent with Accept: application/json.
        QCOMPARE(env->server().countTo("GET", "cloturer"), 1);
        QCOMPARE(env->server().requestsTo("GET", "cloturer").first().header("Accept"), QByteArray("application/json"));
        // A successful close reloads the journal: the second load.
        QTRY_COMPARE(loads(), 2);
        QVERIFY(cloturer()->isEnabled());
        QCOMPARE(cloturer()->text(), QStringLiteral("Clôturer"));
    }

    void closingCancelledSendsNothing()
    {
        openPage();
        QDialog *dialog = openConfirm();
        QTest::mouseClick(dialog->findChild<QPushButton *>("annulerButton"), Qt::LeftButton);
        QTRY_VERIFY(!window->findChild<QDialog *>("confirmDialog"));
        QCOMPARE(env->server().countTo("GET", "cloturer"), 0);
        // Cancelling sends no close request and leaves the journal with its single load.
        QCOMPARE(loads(), 1);
    }

    void closingRefusedShowsRedSnackBar()
    {
        openPage();
        // A 422 refusal carries a message that the page shows in a red snack bar, not in a toast.
        env->server().setOverride("GET", "cloturer",
                                  DevOverride{422, R"({"message":"Journée déjà clôturée"})", "application/json"});
        QTest::ignoreMessage(QtDebugMsg, "Journée déjà clôturée");
        QDialog *dialog = openConfirm();
        QTest::mouseClick(dialog->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        QLabel *bar = nullptr;
        QTRY_VERIFY((bar = window->findChild<QLabel *>("snackBar")));
        QCOMPARE(bar->text(), QStringLiteral("Journée déjà clôturée"));
        QVERIFY(bar->styleSheet().contains(Theme::rgba(Theme::errorRed)));
        QVERIFY(TestEnv::toastTexts().isEmpty());
        QTRY_VERIFY(cloturer()->isEnabled());
        QCOMPARE(loads(), 1); // not reloaded
    }

    // Unlike a new period, a failed reload of the same period keeps the lines, the totals and the
    // export, and only raises an error toast.
    void failedReloadOfTheSamePeriodKeepsTheLines()
    {
        env->server().setOverride("GET", "ventes-historic",
                                  DevOverride{200, kTwoLines, "application/json", 0, false, 1});
        openPage();
        env->server().setOverride("GET", "ventes-historic", DevOverride{500, "{}"});
        // Accepts one debug line containing "MESSAGE API", whatever follows.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("MESSAGE API"));
        QDialog *dialog = openConfirm();
        QTest::mouseClick(dialog->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast("Vente clôturée avec succès", true));
        QTRY_COMPARE(loads(), 2);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(table()->model()->rowCount(), 2);
        QCOMPARE(label("montantNetLabel"), QStringLiteral("1") + kNnbsp + QStringLiteral("000"));
        QVERIFY(telecharger()->isEnabled());
        QTRY_VERIFY(TestEnv::hasToast("Erreur serveur 500", false));
        QVERIFY(!child<QWidget>("failureState")->isVisible());
    }

    void telechargerSavesTheJournalShown()
    {
        QJsonArray lines;
        lines.append(QJsonObject{{"designation", "AMOXICILLINE 500MG"}, {"prix_public", 1500}, {"quantite", 2}});
        lines.append(QJsonObject{{"designation", "RETOUR IBUPROFENE"}, {"prix_public", 1500}, {"quantite", -2}});
        // Adds 23 lines, "LIGNE 003" to "LIGNE 025", each 1 × 250; the number is zero-padded to
        // three digits.
        for (int i = 3; i <= 25; ++i)
            lines.append(QJsonObject{{"designation", QStringLiteral("LIGNE %1").arg(i, 3, 10, QLatin1Char('0'))},
                                     {"prix_public", 250},
                                     {"quantite", 1}});
        const QByteArray body =
            QJsonDocument(QJsonObject{{"ventes", lines}, {"remise", 500}}).toJson(QJsonDocument::Compact);
        env->server().setOverride("GET", "ventes-historic", DevOverride{200, body});
        openPage();
        // A start date other than today makes the period and file name show two different dates;
        // it causes the second load.
        pickDate("dateDebutEdit", QDate(2026, 12, 1));
        QTRY_COMPARE(loads(), 2);
        QTRY_VERIFY(telecharger()->isEnabled());

        const QString target = TestEnv::documentPath(QStringLiteral("journal-ventes.pdf"));
        QFile::remove(target);
        SaveFileDialog::setNextFileName(target);
        QTest::mouseClick(telecharger(), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast("PDF téléchargé avec succès", true));
        const SaveFileDialog::Request asked = SaveFileDialog::requests().value(0);
        QCOMPARE(asked.title, QStringLiteral("Enregistrer le journal des ventes"));
        const QString fin = QDate::currentDate().toString("yyyyMMdd");
        // The name is "Journal_Ventes_" + start + "_" + end + ".pdf", both dates as yyyyMMdd.
        QCOMPARE(asked.suggestedName, QStringLiteral("Journal_Ventes_20261201_%1.pdf").arg(fin));

        // Read back: the header on every page, the lines and totals shown on screen.
        const QStringList pages = PdfText::pages(target);
        // 25 lines take two pages, and each page repeats the header and the period.
        QCOMPARE(pages.size(), 2);
        const QString period = QStringLiteral("Periode : 01/12/2026 au ") + QDate::currentDate().toString("dd/MM/yyyy");
        for (const QString &p : pages) {
            QVERIFY2(p.contains(QStringLiteral("PHARMACIE DU NIGER")), qPrintable(p));
            QVERIFY(p.contains(QStringLiteral("Avenue de la République")));
            QVERIFY(p.contains(QStringLiteral("JOURNAL DES VENTES")));
            QVERIFY(p.contains(period));
        }
        // The PDF row reads index, designation, unit price, quantity and amount: −2 × 1500 =
        // −3000.
        QVERIFY(pages[0].contains(QStringLiteral("2 RETOUR IBUPROFENE 1 500 -2 -3 000")));
        // 3 000 - 3 000 + 23 × 250 = 5 750, less 500.
        QVERIFY(pages[1].contains(QStringLiteral("Montant Total 5 750 GNF")));
        QVERIFY(pages[1].contains(QStringLiteral("Remise 500 GNF")));
        QVERIFY(pages[1].contains(QStringLiteral("Montant Net 5 250 GNF")));
    }

    void telechargerCancelledOrFailing()
    {
        env->server().setOverride("GET", "ventes-historic", DevOverride{200, kTwoLines});
        openPage();
        SaveFileDialog::setNextCancel();
        QTest::mouseClick(telecharger(), Qt::LeftButton);
        QTRY_COMPARE(SaveFileDialog::requests().size(), 1);
        // The cancelled dialog is recorded as one request.
        QVERIFY(TestEnv::toastTexts().isEmpty()); // a cancelled dialog says nothing
        // A folder that does not exist makes the write fail, which must give the error toast; one
        // debug line of any text is accepted.
        SaveFileDialog::setNextFileName(QStringLiteral("/nonexistent-folder/journal.pdf"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(".*"));
        QTest::mouseClick(telecharger(), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast("Erreur lors de la génération du PDF", false));
    }

    // While the journal is made "Telecharger" shows the kit's spinner and takes no
    // second press: one PDF, one save dialog; then it is itself again.
    void telechargerShowsItsWorkAndMakesOnePdf()
    {
        env->server().setOverride("GET", "ventes-historic", DevOverride{200, kTwoLines});
        openPage();
        QTRY_VERIFY(telecharger()->isEnabled());
        // Two file names are queued, but only one save dialog may be asked, so only the first may
        // be used.
        SaveFileDialog::setNextFileName(TestEnv::documentPath(QStringLiteral("journal-une-fois.pdf")));
        SaveFileDialog::setNextFileName(TestEnv::documentPath(QStringLiteral("journal-deux-fois.pdf")));
        Documents::holdWorkers(true);
        const int before = Documents::finished();
        QTest::mouseClick(telecharger(), Qt::LeftButton);
        QTRY_COMPARE(Documents::waiting(), 1);
        QVERIFY(Kit::isButtonBusy(telecharger()));
        QVERIFY(!telecharger()->isEnabled());
        QTest::mouseClick(telecharger(), Qt::LeftButton);
        // click() on a disabled button does nothing, so the held build stays the only one.
        telecharger()->click(); // not even from the keyboard's default button
        QCOMPARE(Documents::waiting(), 1);
        Documents::holdWorkers(false);
        QTRY_VERIFY(TestEnv::hasToast("PDF téléchargé avec succès", true));
        // After release exactly one build has finished and one save dialog has been asked.
        QCOMPARE(Documents::finished(), before + 1);
        QCOMPARE(SaveFileDialog::requests().size(), 1);
        QVERIFY(!Kit::isButtonBusy(telecharger()));
        QVERIFY(telecharger()->isEnabled());
        QCOMPARE(telecharger()->text(), QStringLiteral("Telecharger"));
    }

    // The journal is drawn off the window's thread: the page answers meanwhile, and a
    // page closed before the journal is made asks nothing and shows nothing.
    void pageAnswersWhileTheJournalIsMadeAndClosedShowsNothing()
    {
        env->server().setOverride("GET", "ventes-historic", DevOverride{200, kTwoLines});
        openPage();
        SaveFileDialog::setNextFileName(TestEnv::documentPath(QStringLiteral("journal-jamais.pdf")));
        Documents::holdWorkers(true);
        const int before = Documents::finished();
        QTest::mouseClick(telecharger(), Qt::LeftButton);
        QTRY_COMPARE(Documents::waiting(), 1);
        // While the journal is held, the confirm dialog still opens: the window answers.
        QDialog *confirm = openConfirm();
        QVERIFY(confirm->isVisible());
        // The journal holds none of the threads Qt's painting waits on: the page paints.
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        QVERIFY(!page->window()->grab().isNull());
        confirm->reject();
        // The page is deleted while the journal is held; after release the build ends, yet no save
        // dialog is asked and no toast is shown.
        delete page.data();
        Documents::holdWorkers(false);
        QTRY_COMPARE(Documents::finished(), before + 1);
        QCoreApplication::processEvents();
        QVERIFY(SaveFileDialog::requests().isEmpty());
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }
};

MIRVOLA_TEST_MAIN(TestJournalVente)
#include "tst_journal_vente.moc"
