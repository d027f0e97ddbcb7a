// The dashboard: its request, the masked cards, the alert centre, the best
// sellers, the responsive grid and what a failed load shows.
#include "core/api_error.h"
#include "core/widgets/dashboard_cards1.h"
#include "core/widgets/dashboard_stat_card1.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/dashboard/dashboard.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Returns the text the card currently displays, read from its child label named valueLabel, so a
// masked card yields the bullets rather than its figure.
QString valueOf(DashboardStatCard1 *card)
{
    return card->findChild<QLabel *>(QStringLiteral("valueLabel"))->text();
}

// Compact JSON bytes, the form openLoaded takes as the body of the dashboard reply.
QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// One "title=count" string per alert row, in the order findChildren returns the rows; the alerts
// test compares this with an ordered list, so the rows' order among the page's children is part of
// what is checked.
QStringList alertRows(QWidget *page)
{
    QStringList out;
    for (QFrame *row : page->findChildren<QFrame *>(QStringLiteral("alertRow"))) {
        out << row->findChild<QLabel *>(QStringLiteral("alertTitleLabel"))->text() + QLatin1Char('=') +
                   row->findChild<QLabel *>(QStringLiteral("alertCountLabel"))->text();
    }
    return out;
}

} // namespace

// One TestEnv serves every test: it is built once in initTestCase and reset before each test. Each
// test builds its own page through openPage or openLoaded, and cleanup destroys it.
class TestDashboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // Owned here so cleanup can destroy the page before the next test runs; assigning a new page
    // destroys the previous one.
    std::unique_ptr<DashboardPage> m_page;

    // Builds a fresh page and sizes it before show, so the first layout already uses the requested
    // size. The page sends its request without further calls, so callers sign in and set overrides
    // first.
    DashboardPage *openPage(QSize size = QSize(1200, 1600))
    {
        m_page = std::make_unique<DashboardPage>();
        m_page->resize(size);
        m_page->show();
        return m_page.get();
    }
    // Signs in, has the server answer the dashboard GET with the given status and body, opens the
    // page and waits until it stops loading. Both a failed and a successful load end the wait, so
    // callers check the outcome themselves.
    DashboardPage *openLoaded(const QByteArray &body, int status = 200, QSize size = QSize(1200, 1600))
    {
        m_env->signIn();
        m_env->server().setOverride("GET", QStringLiteral("dashboard"), DevOverride{status, body});
        DashboardPage *page = openPage(size);
        // QTRY_VERIFY returns from the enclosing function when it fails, which cannot compile in a
        // function returning a pointer; the void lambda gives it a function to return from.
        [&] { QTRY_VERIFY(!page->isLoading()); }();
        return page;
    }
    // The eight stat cards of the grid named dashboardCards on the current page, in display order;
    // a page must be open first.
    QList<DashboardStatCard1 *> cards() const
    {
        return m_page->findChild<DashboardCards1 *>(QStringLiteral("dashboardCards"))->cards();
    }

private slots:
    // The theme is applied to the application once, before any page is built, so every page and
    // the standalone grid are laid out with the same styles.
    void initTestCase()
    {
        Theme::apply(*qApp);
        m_env = std::make_unique<TestEnv>();
    }
    // Runs before each test, so each one starts from the environment's reset state and not from
    // the previous test's sign-in and overrides.
    void init() { m_env->reset(); }
    // The page goes first, then the toasts, so no toast from this test is left for the next test's
    // toastTexts checks.
    void cleanup()
    {
        m_page.reset();
        TestEnv::closeToasts();
    }

    // With no override the server's own dashboard reply is used. The page must send exactly one
    // GET, with a JSON content type and the signed-in token as a bearer.
    void requestAndMaskedCards()
    {
        m_env->signIn();
        DashboardPage *page = openPage();
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(page->hasSummary());
        const QList<RecordedRequest> sent = m_env->server().requestsTo("GET", QStringLiteral("dashboard"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer ") + m_env->token().toUtf8());

        // Expected titles in grid order: cards()[i] must carry titles[i]. Reordering the grid
        // breaks this list and the card indexes used below, 2 for the yearly amount and 4 for the
        // profit.
        const QStringList titles = {
            QStringLiteral("Total Achat Dû"),   QStringLiteral("Vente du jour"), QStringLiteral("Montant total / An"),
            QStringLiteral("Total des achats"), QStringLiteral("Bénéfice réel"), QStringLiteral("Chiffre d'affaires"),
            QStringLiteral("Pertes réelles"),   QStringLiteral("Stock Réel"),
        };
        const QList<DashboardStatCard1 *> all = cards();
        QCOMPARE(all.size(), 8);
        for (int i = 0; i < all.size(); ++i) {
            QCOMPARE(all[i]->title(), titles[i]);
            // Every card opens masked with eight bullets, whatever the server sent.
            QCOMPARE(valueOf(all[i]), QStringLiteral("••••••••"));
        }
    }

    // Only montantVente is sent, and it appears on card 2: 2500000 unmasks as "2 500 000", grouped
    // by threes with narrow no-break spaces.
    void unmaskingOneCardLeavesTheOthers()
    {
        QJsonObject summary{{QStringLiteral("montantVente"), 2500000}};
        DashboardPage *page = openLoaded(json(summary));
        // The page is opened only for its side effects; the cards are reached through cards().
        Q_UNUSED(page);
        const QList<DashboardStatCard1 *> all = cards();
        // The eye button's tooltip names the action it will take: "Afficher" while the card is
        // masked, "Masquer" once the value is shown.
        auto *eye = all[2]->findChild<QToolButton *>(QStringLiteral("eyeButton"));
        QCOMPARE(eye->toolTip(), QStringLiteral("Afficher"));
        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(valueOf(all[2]), QStringLiteral("2\u202F500\u202F000"));
        QCOMPARE(eye->toolTip(), QStringLiteral("Masquer"));
        // Masking is per card: opening card 2 leaves the seven others masked.
        for (int i = 0; i < all.size(); ++i) {
            if (i != 2)
                QCOMPARE(valueOf(all[i]), QStringLiteral("••••••••"));
        }
        // A second click on the same eye masks the card again.
        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(valueOf(all[2]), QStringLiteral("••••••••"));
    }

    // Rows for the profit card (index 4): a numeric string parses, while null, absent or
    // unreadable values show 0. Fractions round half away from zero, and negative values keep
    // their sign.
    void amounts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("numeric text") << QByteArray(R"({"benefice":"1500000"})")
                                      << QStringLiteral("1\u202F500\u202F000");
        // Beside other figures: a reply of nulls only, or of no key, is a failed load.
        QTest::newRow("null") << QByteArray(R"({"benefice":null,"montantVente":1})") << QStringLiteral("0");
        QTest::newRow("missing") << QByteArray(R"({"montantVente":1})") << QStringLiteral("0");
        // "abc" alone still loads, because the reply holds one of the dashboard's keys; only a
        // reply with none of them fails.
        QTest::newRow("unreadable") << QByteArray(R"({"benefice":"abc"})") << QStringLiteral("0");
        // 1234.5 lies halfway between 1234 and 1235 and rounds away from zero, to 1235.
        QTest::newRow("decimal rounds half away")
            << QByteArray(R"({"benefice":1234.5})") << QStringLiteral("1\u202F235");
        // The minus sign goes before the first group: -45000 shows as "-45 000".
        QTest::newRow("negative") << QByteArray(R"({"benefice":-45000})") << QStringLiteral("-45\u202F000");
    }
    // The value is checked unmasked, after one click on the card's eye button.
    void amounts()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        openLoaded(body);
        DashboardStatCard1 *benefice = cards()[4];
        QCOMPARE(benefice->title(), QStringLiteral("Bénéfice réel"));
        QTest::mouseClick(benefice->findChild<QToolButton *>(QStringLiteral("eyeButton")), Qt::LeftButton);
        QCOMPARE(valueOf(benefice), shown);
    }

    // Rows are listed as périmés, rupture, then expiration proche, whatever their counts. A zero
    // count makes no row, and no row at all means the all-clear panel.
    void alerts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("0,0,0: all clear")
            << QByteArray(R"({"countPerimes":0,"countRupture":0,"countPeremption":0})") << QStringList();
        QTest::newRow("0,3,0: out of stock only")
            << QByteArray(R"({"countPerimes":0,"countRupture":3,"countPeremption":0})")
            << QStringList{QStringLiteral("Produits en rupture=3")};
        // With counts 2, 0 and 5, the zero is skipped and the other two keep their order.
        QTest::newRow("2,0,5: in order") << QByteArray(R"({"countPerimes":2,"countRupture":0,"countPeremption":5})")
                                         << QStringList{QStringLiteral("Produits périmés=2"),
                                                        QStringLiteral("Expiration proche=5")};
        QTest::newRow("all three") << QByteArray(R"({"countPerimes":1,"countRupture":4,"countPeremption":7})")
                                   << QStringList{QStringLiteral("Produits périmés=1"),
                                                  QStringLiteral("Produits en rupture=4"),
                                                  QStringLiteral("Expiration proche=7")};
        // A count sent as "2.0" still counts 2.
        QTest::newRow("count as decimal text")
            << QByteArray(R"({"countPerimes":"2.0"})") << QStringList{QStringLiteral("Produits périmés=2")};
        // A reply holding only benefice loads; its absent counts read as zero, so the page is all
        // clear.
        QTest::newRow("some keys only") << QByteArray(R"({"benefice":0})") << QStringList();
    }
    // The all-clear panel exists exactly when the alert list is empty, and the unavailable panel
    // never appears on a load that succeeded.
    void alerts()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, rows);
        DashboardPage *page = openLoaded(body);
        QCOMPARE(alertRows(page), rows);
        QFrame *allClear = page->findChild<QFrame *>(QStringLiteral("allClearPanel"));
        QCOMPARE(allClear != nullptr, rows.isEmpty());
        if (allClear) {
            QCOMPARE(allClear->findChild<QLabel *>(QStringLiteral("panelTitleLabel"))->text(),
                     QStringLiteral("Aucune notification"));
            QCOMPARE(allClear->findChild<QLabel *>(QStringLiteral("panelTextLabel"))->text(),
                     QStringLiteral("Tout est en ordre. Aucun produit périmé, en rupture ou proche de péremption."));
        }
        QVERIFY(!page->findChild<QFrame *>(QStringLiteral("alertsUnavailablePanel")));
    }

    // A failed load must not read as "everything is in order".
    void failedLoadIsShownAsUnavailable_data()
    {
        // When signedIn is false the sign-in is skipped, so the page has no token and sends no
        // request.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure"); // the one wording of a failed load
        // The wording for a reply that was read but does not have the dashboard's shape; several
        // rows below share it.
        const QString shape = QStringLiteral("Réponse inattendue du serveur");
        // A 401 shows the request layer's session-ended text, not the server's "Unauthenticated.".
        QTest::newRow("401") << true << 401 << QByteArray(R"({"message":"Unauthenticated."})")
                             << ErrorText::sessionEnded();
        QTest::newRow("500") << true << 500 << QByteArray("{}") << QStringLiteral("Erreur serveur 500");
        QTest::newRow("not JSON") << true << 200 << QByteArray("<html>")
                                  << QStringLiteral("Réponse illisible du serveur");
        // Valid JSON that is not an object counts as the wrong shape.
        QTest::newRow("JSON null") << true << 200 << QByteArray("null") << shape;
        QTest::newRow("no token") << false << 200 << QByteArray("{}") << QStringLiteral("Token non trouvé");
        // Counts that are not numbers must not read as "no alert".
        QTest::newRow("counts of letters")
            << true << 200 << QByteArray(R"({"countPerimes":"abc","countRupture":"x","countPeremption":"trois"})")
            << shape;
        QTest::newRow("one count of letters")
            << true << 200 << QByteArray(R"({"countPerimes":0,"countRupture":"beaucoup","countPeremption":0})")
            << shape;
        // 1e308 is a number but lies far beyond any count, so it fails the way letters do.
        QTest::newRow("count beyond range") << true << 200 << QByteArray(R"({"countPerimes":1e308})") << shape;
        QTest::newRow("count as an object") << true << 200 << QByteArray(R"({"countRupture":{"n":3}})") << shape;
        // A reply without any of the dashboard's keys is not a day of zeros.
        QTest::newRow("empty object") << true << 200 << QByteArray("{}") << shape;
        QTest::newRow("none of its keys") << true << 200 << QByteArray(R"({"data":[],"total":3})") << shape;
    }
    // Every row must end in the same state: no summary, the unavailable panels, dashes on the
    // cards, and the failure text with its retry button.
    void failedLoadIsShownAsUnavailable()
    {
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        if (signedIn)
            m_env->signIn();
        m_env->server().setOverride("GET", QStringLiteral("dashboard"), DevOverride{status, body});
        DashboardPage *page = openPage();
        QTRY_VERIFY(!page->isLoading());
        // One request is sent when signed in. Without a token there is none, because the failure
        // comes before any network call.
        QCOMPARE(m_env->server().countTo("GET", QStringLiteral("dashboard")), signedIn ? 1 : 0);

        QVERIFY(!page->hasSummary());
        // A failed load must not show the all-clear panel, which would read as "no alerts".
        QVERIFY(!page->findChild<QFrame *>(QStringLiteral("allClearPanel")));
        QFrame *unavailable = page->findChild<QFrame *>(QStringLiteral("alertsUnavailablePanel"));
        QVERIFY(unavailable);
        QCOMPARE(unavailable->findChild<QLabel *>(QStringLiteral("panelTextLabel"))->text(),
                 QStringLiteral("Données indisponibles pour le moment."));
        // The failure state: the server's message, else the request layer's text
        // for the kind of failure, and "Réessayer".
        QFETCH(QString, failure);
        auto *failureLabel = page->findChild<QLabel *>(QStringLiteral("failureText"));
        QVERIFY(failureLabel);
        // Polled rather than checked once, because the failure label may become visible only after
        // the load has ended.
        QTRY_VERIFY(failureLabel->isVisible());
        QCOMPARE(failureLabel->text(), failure);
        QTRY_VERIFY(page->findChild<QPushButton *>(QStringLiteral("retryButton"))->isVisible());
        // Each card shows an em dash and hides its eye button, so there is no figure to unmask.
        for (DashboardStatCard1 *card : cards()) {
            QCOMPARE(valueOf(card), QStringLiteral("—"));
            QVERIFY(!card->findChild<QToolButton *>(QStringLiteral("eyeButton"))->isVisible());
        }
        QVERIFY(alertRows(page).isEmpty());
        // Not "no sale": the best sellers are unavailable, as the alerts are.
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("bestSellersEmptyState")));
        QVERIFY(page->findChild<QFrame *>(QStringLiteral("bestSellersUnavailablePanel")));
        // The failure is shown on the page only, never as a toast.
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }

    // "Réessayer" loads again; once the server answers, the figures show.
    void retryAfterRecovery()
    {
        // "{}" fails because it has none of the dashboard's keys. Clearing the overrides lets the
        // retry get the server's own reply, making two requests in all.
        m_env->signIn();
        m_env->server().setOverride("GET", QStringLiteral("dashboard"), DevOverride{200, "{}"});
        DashboardPage *page = openPage();
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(!page->hasSummary());
        m_env->server().clearOverrides();
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("retryButton")), Qt::LeftButton);
        QTRY_VERIFY(page->hasSummary());
        QCOMPARE(m_env->server().countTo("GET", QStringLiteral("dashboard")), 2);
        // Polled, since the failure state is expected to disappear once the loaded content
        // replaces it.
        QTRY_VERIFY(!page->findChild<QWidget *>(QStringLiteral("failureState")));
        QVERIFY(!page->findChild<QFrame *>(QStringLiteral("alertsUnavailablePanel")));
    }

    // Two entries have a name, with total_ventes given as the text "42" and as the number 17, and
    // both show as integers. The third entry has no designation and yields no row.
    void bestSellers()
    {
        const QByteArray body = R"({"produitsVendus":[{"designation":"DOLIPRANE 1000","total_ventes":"42"},
            {"designation":"AMOXICILLINE 500","total_ventes":17},{"total_ventes":3}]})";
        DashboardPage *page = openLoaded(body);
        auto *table = page->findChild<Kit::RecordTable *>(QStringLiteral("bestSellersTable"));
        QVERIFY(table);
        const auto heading = [table](int c) { return table->model()->headerData(c, Qt::Horizontal).toString(); };
        QCOMPARE(heading(0), QStringLiteral("N°"));
        QCOMPARE(heading(1), QStringLiteral("DÉSIGNATION"));
        QCOMPARE(heading(2), QStringLiteral("QTE VENDUE"));
        // A best seller without its product's name is no row.
        QCOMPARE(table->model()->rowCount(), 2);
        const QStringList names = {QStringLiteral("DOLIPRANE 1000"), QStringLiteral("AMOXICILLINE 500")};
        const QStringList qty = {QStringLiteral("42"), QStringLiteral("17")};
        for (int r = 0; r < 2; ++r) {
            // Column 0 numbers the rows from 1, whatever the data.
            QCOMPARE(table->cellText(r, 0), QString::number(r + 1));
            QCOMPARE(table->cellText(r, 1), names[r]);
            QCOMPARE(table->cellText(r, 2), qty[r]);
            // The chip is painted, not a widget per row.
            const Kit::ListCell *chip = table->piece(r, 2, QStringLiteral("qtyChip"));
            QVERIFY(chip);
            QCOMPARE(chip->fill, QColor(0xFF, 0xF4, 0xD6));
            QVERIFY(!table->cellWidget(r, 2));
        }
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("bestSellersEmptyState")));
        auto *subtitle = page->findChild<QFrame *>(QStringLiteral("bestSellersCard"))
                             ->findChild<QLabel *>(QStringLiteral("cardSubtitleLabel"));
        // The subtitle is compared character for character, including its two spaces.
        QCOMPARE(subtitle->text(), QStringLiteral("Ce tableau présente un aperçu  des produits les plus vendus."));
    }

    // Up to 50 rows the table is as high as its rows and the page scrolls; a longer
    // list keeps the card 50 rows high and scrolls inside the table, down to its last row.
    void bestSellersHeight_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("3 rows") << 3;
        QTest::newRow("50 rows") << 50;
        QTest::newRow("80 rows") << 80;
    }
    // Rows are 48 px high and the table shows min(count, 50) of them. Three rows give the header
    // plus 144 px and no scroll bar; 80 rows give the header plus 2400 px and a vertical bar that
    // scrolls down to row 80.
    void bestSellersHeight()
    {
        QFETCH(int, count);
        QJsonArray sold;
        for (int i = 0; i < count; ++i)
            sold.append(
                QJsonObject{{"designation", QStringLiteral("PRODUIT %1").arg(i + 1)}, {"total_ventes", 100 - i}});
        DashboardPage *page = openLoaded(QJsonDocument(QJsonObject{{"produitsVendus", sold}}).toJson());
        // The content is built anew once loaded: the table shown, not one on its way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<Kit::RecordTable *> tables =
            page->findChildren<Kit::RecordTable *>(QStringLiteral("bestSellersTable"));
        QCOMPARE(tables.size(), 1);
        Kit::RecordTable *table = tables.first();
        QTRY_VERIFY(table->isVisible());
        QCOMPARE(table->model()->rowCount(), count);
        const int shown = qMin(count, 50);
        // Polled, since the table's height follows its rows only once layout has run.
        QTRY_COMPARE(table->height(), table->horizontalHeader()->height() + shown * 48);
        QCOMPARE(table->viewport()->height(), shown * 48);
        QCOMPARE(table->verticalScrollBar()->isVisible(), count > 50);
        // Once scrolled to the end, the last row's rectangle must lie wholly in the viewport; on
        // failure the message gives that row's bottom edge.
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        const QRect last = table->visualRect(table->model()->index(count - 1, 1));
        QVERIFY2(table->viewport()->rect().contains(last), qPrintable(QString::number(last.bottom())));
        QCOMPARE(table->cellText(count - 1, 1), QStringLiteral("PRODUIT %1").arg(count));
        // Every column in view: the rows' bar takes its width from the columns, not the card's.
        QCOMPARE(table->columnsWidth(), table->viewport()->width());
        QVERIFY(!table->horizontalScrollBar()->isVisible());
    }

    // An empty list shows the empty-state widget and no table at all.
    void noBestSellers()
    {
        DashboardPage *page = openLoaded(R"({"produitsVendus":[]})");
        QVERIFY(!page->findChild<Kit::RecordTable *>(QStringLiteral("bestSellersTable")));
        auto *empty = page->findChild<QWidget *>(QStringLiteral("bestSellersEmptyState"));
        QVERIFY(empty);
        QCOMPARE(empty->findChild<QLabel *>(QStringLiteral("emptyLabel"))->text(),
                 QStringLiteral("Aucune donnée de vente disponible"));
    }

    // The column count changes at 1100, 800 and 550 px wide (4, 3, 2, then 1). The card aspect
    // changes at 1200 and 800 (3.4, 3.0, then 2.8), so 1199 and 1100 pair four columns with 3.0.
    void gridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("aspect");
        QTest::newRow("1300") << 1300 << 4 << 3.4;
        QTest::newRow("1200") << 1200 << 4 << 3.4;
        QTest::newRow("1199") << 1199 << 4 << 3.0;
        QTest::newRow("1100") << 1100 << 4 << 3.0;
        QTest::newRow("1099") << 1099 << 3 << 3.0;
        QTest::newRow("800") << 800 << 3 << 3.0;
        QTest::newRow("799") << 799 << 2 << 2.8;
        QTest::newRow("550") << 550 << 2 << 2.8;
        QTest::newRow("549") << 549 << 1 << 2.8;
        QTest::newRow("360") << 360 << 1 << 2.8;
    }
    // The grid is built alone, with an empty summary, in a host taller than it needs, so its
    // height comes from its rows and not from the host.
    void gridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(double, aspect);
        QWidget host;
        auto *grid = new DashboardCards1(QJsonObject(), &host);
        grid->resize(width, 100);
        host.resize(width, 2000);
        host.show();
        QCOMPARE(grid->columns(), columns);
        const QList<DashboardStatCard1 *> all = grid->cards();
        int inFirstRow = 0;
        for (DashboardStatCard1 *c : all)
            inFirstRow += c->geometry().top() == all[0]->geometry().top() ? 1 : 0;
        QCOMPARE(inFirstRow, columns);
        const QRect first = all[0]->geometry();
        // The first card's width over its height must be within 0.05 of the expected aspect.
        QVERIFY(qAbs(first.width() / double(first.height()) - aspect) < 0.05);
        if (columns > 1)
            QCOMPARE(all[1]->geometry().left() - first.right() - 1, 20);
        // all[columns] is the first card of the second row, for example all[4] with four columns;
        // the modulo keeps the index within the list. Its top sits 20 px below the first row.
        QCOMPARE(all[columns % all.size()]->geometry().top() - first.bottom() - 1, columns < 8 ? 20 : 0);
        // The grid is as tall as its last card's bottom edge, so it shows every row without
        // scrolling.
        QCOMPARE(grid->height(), all.last()->geometry().bottom() + 1); // the grid holds all rows, unscrolled
    }

    // From a content width of 1000 px the alert centre and best sellers sit side by side, 24 px
    // apart, with widths within 1 px of each other. Below 1000 px they stack, alert centre first,
    // at the full content width.
    void alertsBesideBestSellersFrom1000_data()
    {
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<int>("columns");
        QTest::newRow("1050") << 1050 << true << 3;
        QTest::newRow("1000") << 1000 << true << 3;
        QTest::newRow("999") << 999 << false << 3;
        QTest::newRow("700") << 700 << false << 2;
    }
    void alertsBesideBestSellersFrom1000()
    {
        QFETCH(int, contentWidth);
        QFETCH(bool, sideBySide);
        QFETCH(int, columns);
        // Tall enough that no scroll bar takes width from the content.
        DashboardPage *page = openLoaded("{}", 200, QSize(contentWidth + 56, 3000));
        auto *alerts = page->findChild<QFrame *>(QStringLiteral("alertCentreCard"));
        auto *best = page->findChild<QFrame *>(QStringLiteral("bestSellersCard"));
        // Polled until layout gives the grid the content width. The column count then follows the
        // grid's own breakpoints, so 999 px still gives 3 columns.
        QTRY_COMPARE(page->findChild<DashboardCards1 *>(QStringLiteral("dashboardCards"))->width(), contentWidth);
        QCOMPARE(page->findChild<DashboardCards1 *>(QStringLiteral("dashboardCards"))->columns(), columns);
        const QRect a(alerts->mapTo(page, QPoint()), alerts->size());
        const QRect b(best->mapTo(page, QPoint()), best->size());
        if (sideBySide) {
            QCOMPARE(a.top(), b.top());
            QCOMPARE(b.left() - a.right() - 1, 24);
            QVERIFY(qAbs(a.width() - b.width()) <= 1);
        } else {
            QCOMPARE(a.left(), b.left());
            QVERIFY(b.top() > a.bottom()); // the alert centre first
            QCOMPARE(a.width(), contentWidth);
        }
    }

    // With this override the server counts the request while the page is still loading, so the
    // shimmer can be examined.
    void shimmerWhileLoading()
    {
        m_env->signIn();
        m_env->server().setOverride("GET", QStringLiteral("dashboard"),
                                    DevOverride{200, "{}", "application/json", 0, true});
        DashboardPage *page = openPage(QSize(1100, 1200));
        QTRY_COMPARE(m_env->server().countTo("GET", QStringLiteral("dashboard")), 1);
        QVERIFY(page->isLoading());
        auto *shimmer = page->findChild<Shimmer *>(QStringLiteral("dashboardShimmer"));
        QVERIFY(shimmer && shimmer->isVisible());
        const QList<ShimmerBar *> bars = shimmer->findChildren<ShimmerBar *>();
        // Four bars: two of 110 px, then two side by side, the third 320 px high. At a page width
        // of 1100 px the content is 1100 - 56 = 1044 px, which is above the 1000 px from which the
        // two cards share a row.
        QCOMPARE(bars.size(), 4);
        QCOMPARE(bars[0]->height(), 110);
        QCOMPARE(bars[1]->height(), 110);
        QCOMPARE(bars[2]->height(), 320);
        // Content 1044 wide: the two cards side by side.
        QCOMPARE(bars[2]->geometry().top(), bars[3]->geometry().top());
        // The phase must pass between 0.3 and 0.6, and still differ from its start after a
        // screenshot is written, so the band is animated and not drawn once.
        const qreal start = shimmer->phase();
        QTRY_VERIFY(shimmer->phase() > 0.3 && shimmer->phase() < 0.6); // the band sweeps
        QVERIFY(page->grab().save(TestEnv::outputPath(QStringLiteral("dashboard-loading.png"))));
        QVERIFY(shimmer->phase() != start);
        QVERIFY(!page->findChild<QFrame *>(QStringLiteral("allClearPanel")));
        // Dropping the page with its request in flight must be harmless.
        m_page.reset();
        QTest::qWait(50); // what does not happen: a late step of the dropped page
    }

    void hoverLiftsTheCard()
    {
        const TestEnv::RealMotion motion; // the test of the lift itself
        openLoaded(R"({"montantVente":1})");
        DashboardStatCard1 *card = cards()[0];
        const int restTop = card->geometry().top();
        // An enter event sent directly stands for the mouse arriving. The card is expected to rise
        // 6 px, both in lift() and in its geometry.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(card, &enter);
        QTRY_COMPARE(card->lift(), 6.0);
        QCOMPARE(card->geometry().top(), restTop - 6);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(card, &leave);
        // Leaving brings lift() and the card's top back to their resting values.
        QTRY_COMPARE(card->lift(), 0.0);
        QCOMPARE(card->geometry().top(), restTop);
        QCOMPARE(valueOf(card), QStringLiteral("••••••••")); // hovering is not a click
    }
};

MIRVOLA_TEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
