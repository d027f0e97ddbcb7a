// The expenses page against the stand-in server: modes and pages loaded, an
// expense recorded (its body and checks) and deleted, the page total and pager.
#include "core/config.h"
#include "core/format.h"
#include "core/http.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/pager.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "screens/admin/analyses/depenses.h"
#include "support/amount_text.h"
#include "support/failed_loads.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// Builds a list reply shaped {"depenses":{"data":..., "current_page":..., "last_page":...}}. An
// Undefined current or last value leaves that key out, which is how the rows below send a reply
// without pagination.
QByteArray page(const QJsonArray &data, const QJsonValue &current, const QJsonValue &last)
{
    QJsonObject inner{{"data", data}};
    if (!current.isUndefined())
        inner.insert("current_page", current);
    if (!last.isUndefined())
        inner.insert("last_page", last);
    return QJsonDocument(QJsonObject{{"depenses", inner}}).toJson(QJsonDocument::Compact);
}

} // namespace

// Each test gets a fresh signed-in environment and a window holding the expenses page. The page is
// reached through a guarded pointer, and the helpers read its widgets by object name and the
// server's recorded requests by method and path.
class TestDepenses : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    // Owns the page through TestEnv::show; resetting it in cleanup destroys the page before the
    // environment it talks to.
    std::unique_ptr<QWidget> window;
    // A QPointer, so it reads null once the window has destroyed the page.
    QPointer<DepensesPage> depenses;

    // Ends the whole run with qFatal when the named widget is absent, rather than handing a null
    // pointer to the caller.
    template <class T> T *child(const QString &name) const
    {
        T *w = depenses->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    // Can be null: a failed first load shows the failure state and no table.
    Kit::RecordTable *table() const { return depenses->findChild<Kit::RecordTable *>(QStringLiteral("depensesTable")); }
    QString total() const { return child<QLabel>("totalValueLabel")->text(); }
    // The POSTs the server recorded on depenses, one per expense sent.
    QList<RecordedRequest> creations() const { return env->server().requestsTo("POST", QStringLiteral("depenses")); }
    QList<RecordedRequest> listLoads() const { return env->server().requestsTo("GET", QStringLiteral("depenses")); }
    // Texts of the pager's visible buttons, or an empty list when the pager is absent or hidden.
    // Hidden buttons are left out.
    QStringList pagerNumbers() const
    {
        QStringList out;
        auto *pager = depenses->findChild<Kit::Pagination *>(QStringLiteral("depensesPager"));
        if (!pager || !pager->isVisible())
            return out;
        for (QPushButton *b : pager->findChildren<QPushButton *>())
            if (b->isVisible())
                out << b->text();
        return out;
    }

    // Shows the page in a 1300 by 1000 window. The predicate tells TestEnv::show that the page is
    // ready once neither the list nor the payment modes are loading.
    void openPage()
    {
        depenses = TestEnv::show<DepensesPage>(QSize(1300, 1000), window, {},
                                               [](DepensesPage *p) { return !p->listLoading() && !p->modesLoading(); });
    }

    // Picks an entry by pressing Down from the current index up to the entry's index, as a
    // keyboard user would. Going from nothing chosen (-1) to index 2 takes three presses. The
    // entry must not lie before the current one, or no key is pressed and the final compare fails.
    void choose(const char *dropdown, const QString &text)
    {
        QComboBox *box = child<Kit::RequiredDropdown>(QString::fromLatin1(dropdown))->comboBox();
        box->setFocus();
        const int index = box->findText(text);
        QVERIFY(index >= 0);
        // Down from nothing chosen lands on the first entry.
        for (int i = box->currentIndex(); i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), text);
    }

private slots:
    // Each test starts with a new environment, signed in, so requests and overrides never carry
    // over.
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->signIn();
    }
    // The window, and the page with it, is destroyed before the environment.
    void cleanup()
    {
        window.reset();
        env.reset();
    }

    // The first load fetches the payment modes once, as a GET with the bearer token and no
    // Content-Type. It then loads page 1 of the list with the same token.
    void listsThePageAndItsTotal()
    {
        openPage();
        const QList<RecordedRequest> modes = env->server().requestsTo("GET", QStringLiteral("mode-paiements"));
        QCOMPARE(modes.size(), 1);
        QCOMPARE(modes[0].header("Authorization"), "Bearer " + env->token().toUtf8());
        QVERIFY(!modes[0].hasHeader("Content-Type"));
        QCOMPARE(depenses->modeLabels().first(), QStringLiteral("Espèces"));
        QCOMPARE(listLoads().size(), 1);
        QCOMPARE(listLoads()[0].rawQuery, QStringLiteral("page=1"));
        QCOMPARE(listLoads()[0].header("Authorization"), "Bearer " + env->token().toUtf8());

        Kit::RecordTable *t = table();
        // Page 1 holds 10 rows; page 2 of the server's default data holds 3.
        QCOMPARE(t->model()->rowCount(), 10);
        // Newest first; a time just before midnight UTC keeps its UTC day.
        QCOMPARE(t->cellText(0, 1), QStringLiteral("14/12/2026"));
        QCOMPARE(t->cellText(0, 2), QStringLiteral("Electricité"));
        QCOMPARE(t->cellText(0, 3), QStringLiteral("Orange Money"));
        // Amounts are grouped by threes with a narrow no-break space, so 200000 shows as "200
        // 000".
        QCOMPARE(t->cellText(0, 4), QStringLiteral("200") + kNnbsp + QStringLiteral("000"));
        QCOMPARE(pagerNumbers(), (QStringList{"1", "2"})); // no arrows, no page text
        // The total is the sum of montant over the rows of the current page only, formatted by
        // Format::money.
        double sum = 0;
        for (const QJsonObject &row : depenses->rows())
            sum += row.value("montant").toDouble();
        QCOMPARE(depenses->pageTotal(), sum);
        QCOMPARE(total(), Format::money(sum));
        // Once laid out, the table sits inside its card, above the total.
        QTRY_VERIFY(child<QWidget>("totalBox")->mapTo(depenses, QPoint(0, 0)).y() >=
                    t->mapTo(depenses, QPoint(0, t->height())).y());
        // The page picture must be written for the test to pass.
        QVERIFY(TestEnv::pagePicture(window, QStringLiteral("DepensesPage")));

        QTest::mouseClick(depenses->findChild<QPushButton *>(QStringLiteral("page2Button")), Qt::LeftButton);
        QTRY_COMPARE(depenses->currentPage(), 2);
        QTRY_VERIFY(!depenses->listLoading());
        QCOMPARE(listLoads().last().rawQuery, QStringLiteral("page=2"));
        QCOMPARE(table()->model()->rowCount(), 3);
        // Row numbers start again at 1 on each page.
        QCOMPARE(table()->cellText(0, 0), QStringLiteral("1"));
        // The current page's button does nothing.
        QTest::mouseClick(depenses->findChild<QPushButton *>(QStringLiteral("page2Button")), Qt::LeftButton);
        QTest::qWait(50); // what does not happen: time for a load to reach the in-process server
        QCOMPARE(listLoads().size(), 2);
    }

    // Starts on page 2 so the test can check that a recording brings the list back to page 1.
    void recordsAnExpense()
    {
        openPage();
        QTest::mouseClick(depenses->findChild<QPushButton *>(QStringLiteral("page2Button")), Qt::LeftButton);
        QTRY_COMPARE(depenses->currentPage(), 2);
        choose("categorieDropdown", QStringLiteral("Salaires"));
        QTest::keyClicks(child<QLineEdit>("montantEdit"), QStringLiteral("12500"));
        choose("modeDropdown", QStringLiteral("Orange Money"));
        QTest::keyClicks(child<QLineEdit>("libelleEdit"), QStringLiteral("Prime de fin d'annee"));
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        QTRY_COMPARE(creations().size(), 1);
        const RecordedRequest sent = creations().first();
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent.header("Authorization"), "Bearer " + env->token().toUtf8());
        // The body has exactly these four keys in this order, and montant is the text as typed,
        // not a number.
        QCOMPARE(sent.jsonKeys(), (QStringList{"montant", "libelle", "categories", "mode_paiement"}));
        QCOMPARE(sent.json()["montant"], QJsonValue(QStringLiteral("12500"))); // the text typed
        QCOMPARE(sent.json()["categories"].toString(), QStringLiteral("Salaires"));
        QCOMPARE(sent.json()["mode_paiement"].toString(), QStringLiteral("Orange Money")); // the label, no id
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Dépense enregistrée avec succès"), true));
        // Back to page 1, the new expense first, the form emptied.
        QTRY_COMPARE(depenses->currentPage(), 1);
        QTRY_VERIFY(!depenses->listLoading());
        QCOMPARE(listLoads().last().rawQuery, QStringLiteral("page=1"));
        // The new expense is first on the reloaded page 1, with 12500 grouped as "12 500".
        QCOMPARE(table()->cellText(0, 2), QStringLiteral("Salaires"));
        QCOMPARE(table()->cellText(0, 4), QStringLiteral("12") + kNnbsp + QStringLiteral("500"));
        QCOMPARE(child<QLineEdit>("montantEdit")->text(), QString());
        QCOMPARE(child<QLineEdit>("libelleEdit")->text(), QString());
        // Both dropdowns return to nothing chosen (-1), and the modes are kept rather than fetched
        // again.
        QCOMPARE(child<Kit::RequiredDropdown>("categorieDropdown")->comboBox()->currentIndex(), -1);
        QCOMPARE(child<Kit::RequiredDropdown>("modeDropdown")->comboBox()->currentIndex(), -1);
        QCOMPARE(env->server().requestsTo("GET", QStringLiteral("mode-paiements")).size(), 1); // not reloaded
    }

    // An expense of an amount alone (no category, no mode, no label) is shown
    // with its deletion, and counts in the page's total.
    void anExpenseOfAnAmountAloneIsListed()
    {
        // Only an amount is typed; the category and mode stay unchosen and the label stays empty.
        openPage();
        const double before = depenses->pageTotal();
        const int rowsBefore = int(depenses->rows().size());
        QTest::keyClicks(child<QLineEdit>("montantEdit"), QStringLiteral("12500"));
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Dépense enregistrée avec succès"), true));
        QCOMPARE(creations().size(), 1);
        QTRY_COMPARE(listLoads().size(), 2);
        QTRY_VERIFY(!depenses->listLoading());
        // The page holds one more row: the last of the page before moves to page 2.
        QCOMPARE(int(depenses->rows().size()), rowsBefore);
        QCOMPARE(depenses->rows().first()["montant"].toVariant().toDouble(), 12500.0);
        // The absent category shows as an empty cell.
        QCOMPARE(table()->cellText(0, 2), QString());
        QCOMPARE(table()->cellText(0, 4), QStringLiteral("12") + kNnbsp + QStringLiteral("500"));
        QVERIFY(table()->actionButton(0, QStringLiteral("supprimerButton")));
        double sum = 0;
        for (const QJsonObject &row : depenses->rows())
            sum += row.value("montant").toDouble();
        QCOMPARE(depenses->pageTotal(), sum);
        // The total changed along with the page's rows, and the note about unreadable records
        // stays hidden.
        QVERIFY(sum != before);
        QCOMPARE(total(), Format::money(sum));
        QVERIFY(child<QLabel>("unreadableNoteLabel")->isHidden());
    }

    // Of a mixed page the note under the table says how many records it left out.
    void aMixedPageSaysWhatItLeftOut()
    {
        // Two of the four records are left out: the one with id 0 and the one whose amount is in
        // letters. The row with null category, label and mode stays, so the total is 2000 + 500 =
        // 2500 and the note counts the 2 left out.
        const QByteArray body = R"({"depenses":{"data":[
            {"id":1,"montant":2000,"libelle":"Eau","created_at":"2026-12-14T10:00:00.000000Z"},
            {"id":0,"montant":5000,"libelle":"sans id"},
            {"id":3,"montant":"cinq","libelle":"montant en lettres"},
            {"id":4,"montant":500,"categories":null,"libelle":null,"mode_paiement":null}
        ],"current_page":1,"last_page":1,"per_page":10,"total":4}})";
        env->server().setOverride("GET", QStringLiteral("depenses"), DevOverride{200, body});
        openPage();
        QCOMPARE(table()->model()->rowCount(), 2);
        QCOMPARE(total(), Format::money(2500.0));
        QLabel *note = child<QLabel>("unreadableNoteLabel");
        QVERIFY(!note->isHidden());
        QCOMPARE(note->text(), QStringLiteral("2 enregistrement(s) illisible(s) non affiché(s)"));
        QVERIFY(TestEnv::pagePicture(window, QStringLiteral("DepensesPage_illisibles")));
    }

    // Empty or blank input asks for an amount. Letters, zero, negatives and two separate numbers
    // are invalid, and a decimal part is refused. Spaces, points and narrow no-break spaces
    // between groups are dropped before sending, so "12.5" is refused while "1.500" is sent as
    // 1500.
    void amountChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: sent
        QTest::addColumn<QString>("sentAs");
        QTest::newRow("empty") << QString() << "Entrer un montant" << QString();
        QTest::newRow("spaces") << QStringLiteral("   ") << "Entrer un montant" << QString();
        QTest::newRow("letters") << QStringLiteral("abc") << "Montant invalide" << QString();
        QTest::newRow("zero") << QStringLiteral("0") << "Montant invalide" << QString();
        QTest::newRow("negative") << QStringLiteral("-5") << "Montant invalide" << QString();
        QTest::newRow("negative with a comma") << QStringLiteral("-1,5") << "Montant invalide" << QString();
        // Whole francs: a decimal part is refused, group separators dropped.
        QTest::newRow("comma") << QStringLiteral("12,5") << "Montant en francs entiers" << QString();
        QTest::newRow("point") << QStringLiteral("12.5") << "Montant en francs entiers" << QString();
        QTest::newRow("grouped") << QStringLiteral("1 500") << QString() << QStringLiteral("1500");
        QTest::newRow("grouped with a point") << QStringLiteral("1.500") << QString() << QStringLiteral("1500");
        QTest::newRow("narrow no-break space") << QStringLiteral("1\u202F500") << QString() << QStringLiteral("1500");
        QTest::newRow("12 000 000") << QStringLiteral("12 000 000") << QString() << QStringLiteral("12000000");
        // Two numbers are no amount: "10 50" is never 1050.
        QTest::newRow("two numbers") << QStringLiteral("10 50") << "Montant invalide" << QString();
    }
    // Rows with a refusal expect the reason under the field and no POST. The other rows expect one
    // POST whose montant is the typed text with its separators dropped.
    void amountChecks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, sentAs);
        const bool sent = refusal.isEmpty();
        openPage();
        TestEnv::typeText(child<QLineEdit>("montantEdit"), typed);
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        auto *error = child<QLabel>("montantErrorLabel");
        if (!sent) {
            QVERIFY(error->isVisible());
            QCOMPARE(error->text(), refusal);
            QTest::qWait(50); // what does not happen: time for a write to reach the in-process server
            QVERIFY(creations().isEmpty());
            return;
        }
        QTRY_COMPARE(creations().size(), 1);
        QVERIFY(!error->isVisible());
        const QJsonValue body = creations()[0].json();
        // The amount goes out as a string: "1 500" is sent as "1500".
        QCOMPARE(body["montant"], QJsonValue(sentAs));
        // Nothing chosen: null category and mode, an empty label.
        QVERIFY(body["categories"].isNull());
        QVERIFY(body["mode_paiement"].isNull());
        QCOMPARE(body["libelle"], QJsonValue(QString()));
    }

    // Twenty digits: the refusal wraps under the amount, whose column keeps its
    // width, and so do the fields beside it and "Enregistrer".
    void longAmountRefusalKeepsTheColumns()
    {
        // The amount, label, category and save button must keep their x position and their width
        // when a twenty-digit amount is refused.
        openPage();
        auto *montant = child<QLineEdit>("montantEdit");
        const QList<QWidget *> row{montant, child<QLineEdit>("libelleEdit"), child<QWidget>("categorieDropdown"),
                                   child<QPushButton>("enregistrerButton")};
        // Layouts are finished before each measurement, so both sets of figures come from settled
        // geometry.
        TestEnv::finishLayouts();
        // Where each stands across the row and how wide (the reason below may make the row taller).
        const auto across = [this](QWidget *w) {
            return QPair<int, int>(w->mapTo(depenses, QPoint(0, 0)).x(), w->width());
        };
        QList<QPair<int, int>> before;
        for (QWidget *w : row)
            before << across(w);
        TestEnv::typeText(montant, QStringLiteral("12345678901234567890"));
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        auto *error = child<QLabel>("montantErrorLabel");
        QVERIFY(error->isVisible());
        QVERIFY(!error->text().isEmpty());
        TestEnv::finishLayouts();
        for (int i = 0; i < row.size(); ++i)
            QCOMPARE(across(row[i]), before[i]);
        // The reason is no wider than the amount field and at least as tall as its text needs at
        // that width, so it wraps in full.
        QVERIFY(error->width() <= montant->width());
        QVERIFY(error->height() >= error->heightForWidth(error->width())); // whole, on its lines
        TestEnv::pagePicture(window, QStringLiteral("DepensesPage-long-amount"));
    }

    // A reply without its list fails the load: the rows and total shown stay
    // and the failure is a toast; a failed first load shows the failure state,
    // whose "Réessayer" brings the rows.
    void failedListLoads()
    {
        // A 503 HTML reply to the first list load shows the failure state with "Erreur serveur
        // 503", no table and no toast.
        env->server().setOverride("GET", QStringLiteral("depenses"), DevOverride{503, "<html></html>", "text/html"});
        openPage();
        auto *failure = depenses->findChild<Kit::FailureState *>(QStringLiteral("failureState"));
        QVERIFY(failure && failure->isVisible());
        QCOMPARE(failure->text(), QStringLiteral("Erreur serveur 503"));
        QVERIFY(!table());
        QVERIFY(TestEnv::toastTexts().isEmpty());
        env->server().clearOverrides();
        // Clicking retry after the overrides are cleared brings the table, through a second list
        // load.
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(table() && table()->isVisible());
        QCOMPARE(listLoads().size(), 2);
        const int rows = table()->model()->rowCount();
        const QString shownTotal = total();

        // A 200 reply that has pagination but no data array; loading page 2 with it must fail.
        env->server().setOverride("GET", QStringLiteral("depenses"),
                                  DevOverride{200, R"({"depenses":{"current_page":1,"last_page":1}})"});
        // Page 2's button is found by its text among the pager's buttons.
        QPushButton *second = nullptr;
        for (QPushButton *b :
             depenses->findChild<Kit::Pagination *>(QStringLiteral("depensesPager"))->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("2"))
                second = b;
        QVERIFY(second);
        QTest::mouseClick(second, Qt::LeftButton);
        QTRY_COMPARE(listLoads().size(), 3);
        QTRY_VERIFY(!depenses->listLoading());
        // That failure is reported as a toast, and the rows and total of the page shown before
        // stay in place.
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{QStringLiteral("Réponse inattendue du serveur")});
        QCOMPARE(table()->model()->rowCount(), rows);
        QCOMPARE(total(), shownTotal);
    }

    // A 300-character mode of payment is cut in its choice list (whole in the
    // list that opens): the form keeps its width and "Enregistrer" stays in view.
    void longChoicesKeepTheFormInView()
    {
        // A mode label of 300 characters, served as the only mode, with id 1, under the key
        // mode_paiements.
        const QString longMode = QString(300, QLatin1Char('M'));
        env->server().setOverride(
            "GET", QStringLiteral("mode-paiements"),
            DevOverride{200, QJsonDocument(QJsonArray{QJsonObject{{"id", 1}, {"mode_paiements", longMode}}}).toJson()});
        openPage();
        QComboBox *modes = child<Kit::RequiredDropdown>(QStringLiteral("modeDropdown"))->comboBox();
        QCOMPARE(modes->itemText(modes->findText(longMode)), longMode);
        choose("modeDropdown", longMode);
        // After the long mode is chosen, the window keeps its 1300 px, the save button lies wholly
        // inside it, and the box stays under a third of the window's width.
        QCOMPARE(window->width(), 1300);
        QPushButton *save = child<QPushButton>("enregistrerButton");
        const QRect inWindow(save->mapTo(window.get(), QPoint(0, 0)), save->size());
        QVERIFY2(window->rect().contains(inWindow), qPrintable(QStringLiteral("right edge %1").arg(inWindow.right())));
        QVERIFY(modes->width() < window->width() / 3);
    }

    // A mode list that does not load says why in a toast; the rest of the page
    // works, an expense goes out without a mode, and opening the empty list tries again.
    void failedModeLoads_data()
    {
        // Columns and rows come from the FailedLoads helper.
        FailedLoads::addColumns();
        FailedLoads::addRows(QString(), true);
    }
    void failedModeLoads()
    {
        const FailedLoads::Row failure = FailedLoads::current();
        const QString &toast = failure.toast;
        // A refused row points the application at an address where nothing answers; the other rows
        // override only the modes GET.
        if (failure.refused)
            AppConfig::setBaseUrl(TestEnv::closedBaseUrl());
        else
            env->server().setOverride("GET", QStringLiteral("mode-paiements"), failure.reply);
        openPage();
        // Exactly one toast, the one for this failure; hasToast with false checks it as an error.
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{toast});
        QVERIFY(TestEnv::hasToast(toast, false));
        QComboBox *modes = child<Kit::RequiredDropdown>(QStringLiteral("modeDropdown"))->comboBox();
        // The box is shown again, empty, once the modes load has ended.
        QVERIFY(modes->isVisible()); // the loading bar is gone
        QCOMPARE(modes->count(), 0);
        // With nothing answering, the list load failed too. The base URL is restored because it is
        // set for the whole application, and the remaining checks are left to the other rows.
        if (failure.refused) {
            AppConfig::setBaseUrl(env->server().baseUrl());
            return;
        }
        QCOMPARE(table()->model()->rowCount(), 10);
        // Without modes an expense still goes out, with a null mode_paiement.
        QTest::keyClicks(child<QLineEdit>("montantEdit"), QStringLiteral("700"));
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        QTRY_COMPARE(creations().size(), 1);
        QCOMPARE(creations().first().json()["mode_paiement"], QJsonValue(QJsonValue::Null));

        // Opening the empty box sends a second modes GET, and the popup is closed again at once.
        QTest::mouseClick(modes, Qt::LeftButton);
        modes->hidePopup();
        QTRY_COMPARE(env->server().requestsTo("GET", QStringLiteral("mode-paiements")).size(), 2);
        QTRY_VERIFY(!depenses->modesLoading());
        QCOMPARE(modes->itemText(0), QStringLiteral("Espèces"));
        choose("modeDropdown", QStringLiteral("Orange Money"));
        // A filled list opens without a load.
        QTest::mouseClick(modes, Qt::LeftButton);
        modes->hidePopup();
        // Opening a filled list sends no new load, so there are still two GETs.
        QCOMPARE(env->server().requestsTo("GET", QStringLiteral("mode-paiements")).size(), 2);
    }

    void failedRecordings_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        // A 422 shows the server's message; the 400 HTML reply has no message and shows "Erreur".
        QTest::newRow("refused") << 422 << QByteArray(R"({"message":"Montant invalide"})")
                                 << QStringLiteral("Montant invalide");
        QTest::newRow("refused, not json") << 400 << QByteArray("<html>") << QStringLiteral("Erreur");
    }

    // An expense answered 2xx is recorded whatever the body: never reported as failed.
    void recordedWhateverTheBody()
    {
        // A 200 HTML reply to the POST still counts as recorded: a success toast with the default
        // text, the form emptied and the list reloaded.
        env->server().setOverride("POST", QStringLiteral("depenses"), DevOverride{200, "<html>", "text/html"});
        openPage();
        QTest::keyClicks(child<QLineEdit>("montantEdit"), QStringLiteral("9000"));
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Dépense ajoutée"), true));
        QCOMPARE(child<QLineEdit>("montantEdit")->text(), QString());
        QTRY_COMPARE(listLoads().size(), 2);
    }
    // A refused recording keeps the typed amount, re-enables the save button and does not reload
    // the list.
    void failedRecordings()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        env->server().setOverride("POST", QStringLiteral("depenses"), DevOverride{status, body});
        openPage();
        QTest::keyClicks(child<QLineEdit>("montantEdit"), QStringLiteral("9000"));
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(toast, false));
        QCOMPARE(child<QLineEdit>("montantEdit")->text(), QStringLiteral("9000"));
        QVERIFY(child<QPushButton>("enregistrerButton")->isEnabled());
        QCOMPARE(listLoads().size(), 1);
    }

    void saveButtonHeldWhileSending()
    {
        // The POST is answered after 250 ms, which leaves time to check the button's disabled
        // state and a second click before the reply arrives.
        DevOverride slow{200, R"({"message":"ok"})"};
        slow.delayMs = 250;
        env->server().setOverride("POST", QStringLiteral("depenses"), slow);
        openPage();
        QTest::keyClicks(child<QLineEdit>("montantEdit"), QStringLiteral("5000"));
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        QVERIFY(!child<QPushButton>("enregistrerButton")->isEnabled());
        // This second click lands on the disabled button and sends nothing; once the reply
        // arrives, the toast shows its message "ok".
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("ok"), true));
        QTRY_VERIFY(child<QPushButton>("enregistrerButton")->isEnabled());
        QCOMPARE(creations().size(), 1); // a double click records once
    }

    // override picks the server's behaviour. An empty value lets the server delete; "404" removes
    // the record first, so the server finds nothing; "200" answers "{}" with no message.
    void deletesAfterConfirmation_data()
    {
        QTest::addColumn<QByteArray>("override");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("success");
        QTest::newRow("server") << QByteArray() << QStringLiteral("Dépense supprimée avec succès") << true;
        QTest::newRow("missing") << QByteArray("404") << QStringLiteral("Dépense introuvable") << false;
        // A 200 without `message` is a success with the default text, not an error.
        QTest::newRow("no message") << QByteArray("200") << QStringLiteral("Dépense supprimée") << true;
    }
    void deletesAfterConfirmation()
    {
        QFETCH(QByteArray, override);
        QFETCH(QString, toast);
        QFETCH(bool, success);
        openPage();
        // The first row's id names the DELETE path depenses-delete/<id>.
        const qint64 id = depenses->rows().first().value("id").toInteger();
        if (override == "404")
            env->server().removeById("depenses", id);
        else if (override == "200")
            env->server().setOverride("DELETE", QStringLiteral("depenses-delete/%1").arg(id), DevOverride{200, "{}"});
        QTest::mouseClick(table()->actionButton(0, QStringLiteral("supprimerButton")), Qt::LeftButton);
        Kit::ConfirmDialog *confirm = nullptr;
        // The confirmation dialog is looked up in the whole window and polled for until it
        // appears.
        QTRY_VERIFY((confirm = window->findChild<Kit::ConfirmDialog *>()) != nullptr);
        QCOMPARE(confirm->findChild<QLabel *>("confirmQuestionLabel")->text(),
                 QStringLiteral("Voulez-vous vraiment supprimer cette dépense ?"));
        QCOMPARE(confirm->findChild<QLabel *>("confirmDetailLabel")->text(),
                 QStringLiteral("Cette action est irréversible."));
        QTest::mouseClick(confirm->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(toast, success));
        const QList<RecordedRequest> sent =
            env->server().requestsTo("DELETE", QStringLiteral("depenses-delete/%1").arg(id));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Authorization"), "Bearer " + env->token().toUtf8());
        // Only a successful deletion reloads the list.
        QTRY_COMPARE(listLoads().size(), success ? 2 : 1);
        if (success) {
            QTRY_VERIFY(!depenses->listLoading());
            // Only the server's own handling removes the record; the "200" row leaves it in place.
            if (override.isEmpty())
                QVERIFY(!env->server().findById("depenses", id));
        }
    }

    void cancellingTheConfirmationSendsNothing()
    {
        openPage();
        // After the cancel click, the server's record must hold no DELETE request on any path.
        QTest::mouseClick(table()->actionButton(0, QStringLiteral("supprimerButton")), Qt::LeftButton);
        Kit::ConfirmDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = window->findChild<Kit::ConfirmDialog *>()) != nullptr);
        QTest::mouseClick(confirm->findChild<QPushButton *>("annulerButton"), Qt::LeftButton);
        QTest::qWait(50); // what does not happen: time for a deletion to reach the in-process server
        for (const RecordedRequest &r : env->server().requests())
            QVERIFY(r.method != "DELETE");
    }

    void emptyAndSinglePages_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QStringList>("numbers");
        // With no last_page there is no pager, and the single row's zero amount shows as "0".
        QTest::newRow("no last_page") << page({QJsonObject{{"id", 1}, {"categories", "Autres"}, {"montant", 0}}},
                                              QJsonValue::Undefined, QJsonValue::Undefined)
                                      << false << QStringList();
        // Page 2 of 3 with no rows shows the empty state, the pager's three numbers and a total of
        // 0.
        QTest::newRow("empty page of 3") << page({}, 2, 3) << true << QStringList{"1", "2", "3"};
        // Each of the twelve pages gets a number button.
        QTest::newRow("twelve pages") << page({QJsonObject{{"id", 1}, {"categories", "Autres"}, {"montant", 10}}}, 1,
                                              12)
                                      << false
                                      << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    }
    void emptyAndSinglePages()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, empty);
        QFETCH(QStringList, numbers);
        env->server().setOverride("GET", QStringLiteral("depenses"), DevOverride{200, body});
        openPage();
        // The empty state exists exactly for the empty page.
        QCOMPARE(depenses->findChild<QWidget *>(QStringLiteral("depensesEmptyState")) != nullptr, empty);
        QCOMPARE(pagerNumbers(), numbers);
        if (empty)
            QCOMPARE(total(), QStringLiteral("0"));
        else if (numbers.isEmpty())
            QCOMPARE(table()->cellText(0, 4), QStringLiteral("0"));
    }

    void anOlderPageIsDropped()
    {
        openPage();
        // Page 2 is answered once, after 300 ms, with a row marked ANCIENNE; times = 1 leaves
        // later list loads to the server's usual reply.
        DevOverride slow{200, page({QJsonObject{{"id", 99}, {"montant", 1}, {"categories", "ANCIENNE"}}}, 2, 2)};
        slow.delayMs = 300;
        slow.times = 1;
        env->server().setOverride("GET", QStringLiteral("depenses"), slow);
        int finished = 0;
        // Counts every reply the shared network manager finishes; the lambda holds a reference to
        // the local counter.
        connect(Http::manager(), &QNetworkAccessManager::finished, this, [&finished] { ++finished; });
        QTest::mouseClick(depenses->findChild<QPushButton *>(QStringLiteral("page2Button")), Qt::LeftButton);
        QTRY_COMPARE(listLoads().size(), 2);
        // A recording sends the list back to page 1 while page 2 is still on its way.
        QTest::keyClicks(child<QLineEdit>("montantEdit"), QStringLiteral("700"));
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        // The recording sends the list back to page 1 while page 2 is still due, making a third
        // list load.
        QTRY_COMPARE(listLoads().size(), 3);
        QTRY_COMPARE(finished, 3); // page 2 (late), the recording, page 1
        QTRY_VERIFY(!depenses->listLoading());
        // Disconnected before the counter goes out of scope, so later replies cannot write to it.
        disconnect(Http::manager(), nullptr, this, nullptr);
        QCOMPARE(depenses->currentPage(), 1);
        // The late page 2 reply is dropped: the list stays on page 1 and the ANCIENNE row is not
        // shown.
        QVERIFY(table()->cellText(0, 2) != QStringLiteral("ANCIENNE"));
    }
};

MIRVOLA_TEST_MAIN(TestDepenses)
#include "tst_depenses.moc"
