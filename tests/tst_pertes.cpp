// The losses page against the stand-in server: the period sent with every load,
// rows, totals and the name filter, its pager, failed and overlapping loads.
#include "core/http.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/pager.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/states.h"
#include "screens/admin/analyses/pertes.h"
#include "support/amount_text.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// Returns the ISO date daysAgo days before today. This is the same form the server's created_at
// dates start with and the date fields show.
QString day(int daysAgo)
{
    return QDate::currentDate().addDays(-daysAgo).toString(Qt::ISODate);
}

// Builds a row as stored in the server's table, with montant = prix × quantite. For example, loss
// 3 stores 3 × 3000 = 9000. A fixed time is appended to the date to form created_at.
QJsonObject storedLoss(int id, int productId, int quantite, double prix, const QString &date)
{
    return QJsonObject{{"id", id},
                       {"produit_id", productId},
                       {"quantite", quantite},
                       {"prix_cession", prix},
                       {"montant", prix * quantite},
                       {"created_at", date + QStringLiteral("T09:00:00.000000Z")}};
}

// Builds the reply shape the page reads: pertes.data plus current_page and last_page. The
// top-level montant is 0, yet the tests expect nonzero totals, so the shown total comes from the
// rows.
QByteArray pertesEnvelope(const QJsonArray &data, int current, int last)
{
    return QJsonDocument(
               QJsonObject{{"pertes", QJsonObject{{"data", data}, {"current_page", current}, {"last_page", last}}},
                           {"montant", 0}})
        .toJson(QJsonDocument::Compact);
}

// Every field is a QJsonValue, so tests can send numbers, strings or null. The static counter
// gives each row a new id across the whole run, test functions included.
QJsonObject replyLoss(const QJsonValue &designation, const QJsonValue &quantite, const QJsonValue &prix,
                      const QJsonValue &created)
{
    static int id = 0;
    return QJsonObject{{"id", ++id},
                       {"created_at", created},
                       {"quantite", quantite},
                       {"prix_cession", prix},
                       {"produit", QJsonObject{{"designation", designation}}}};
}

} // namespace

class TestPertes : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init and destroyed in cleanup, so each test starts with fresh server tables and
    // session.
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;
    // A QPointer, so it becomes null once the window holding the page is destroyed in cleanup.
    QPointer<PertesPage> page;
    // Counts every finished reply on the HTTP manager, including replies the page ignores.
    int repliesFinished = 0;

    // qFatal aborts the run when a widget is missing, instead of letting the test dereference
    // null.
    template <class T> T *child(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }

    void openPage(int width = 1300) { page = TestEnv::show<PertesPage>(QSize(width, 1000), window); }

    // Returns null while the page shows its empty state instead of a table, which the filter test
    // checks with !table().
    Kit::RecordTable *table() const { return page->findChild<Kit::RecordTable *>(QStringLiteral("pertesTable")); }
    QStringList column(int c) const
    {
        QStringList out;
        if (Kit::RecordTable *t = table())
            for (int r = 0; r < t->model()->rowCount(); ++r)
                out << t->cellText(r, c);
        return out;
    }
    QString total() const
    {
        auto *l = page->findChild<QLabel *>(QStringLiteral("totalValueLabel"));
        return l ? l->text() : QString();
    }
    bool emptyShown() const { return page->findChild<QWidget *>(QStringLiteral("pertesEmptyState")) != nullptr; }
    QList<RecordedRequest> loads() const { return env->server().requestsTo("POST", QStringLiteral("pertes")); }
    // Only visible buttons whose names start with "page" are read, so previousPageButton and
    // nextPageButton are excluded. Hidden page numbers are skipped too.
    QStringList shownNumbers() const
    {
        QStringList out;
        auto *pager = page->findChild<Kit::Pagination *>(QStringLiteral("pertesPager"));
        if (!pager)
            return out;
        for (QPushButton *b : pager->findChildren<QPushButton *>())
            if (b->objectName().startsWith(QLatin1String("page")) && b->isVisible())
                out << b->text();
        return out;
    }
    QPushButton *pagerButton(const QString &name) const
    {
        auto *pager = page->findChild<Kit::Pagination *>(QStringLiteral("pertesPager"));
        return pager ? pager->findChild<QPushButton *>(name) : nullptr;
    }
    // Clicking the field opens a date picker somewhere under window. The lambda finds the visible
    // one, picks the date, then waits for the dialog to close so later steps see the new value.
    void pickDate(const char *field, const QString &iso)
    {
        QTest::mouseClick(child<QLineEdit>(QString::fromLatin1(field)), Qt::LeftButton);
        const auto shown = [this]() -> Kit::DatePickerDialog * {
            for (Kit::DatePickerDialog *d : window->findChildren<Kit::DatePickerDialog *>())
                if (d->isVisible())
                    return d;
            return nullptr;
        };
        QTRY_VERIFY(shown());
        shown()->pick(QDate::fromString(iso, Qt::ISODate));
        QTRY_VERIFY(!shown());
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        // The sign-in happens before the page opens, so its requests carry the token checked in
        // loadsTheYearSoFar.
        env->signIn();
        repliesFinished = 0;
        // The connection is to the shared manager, so cleanup must disconnect it, or a later
        // test's replies would reach a destroyed object.
        connect(Http::manager(), &QNetworkAccessManager::finished, this, [this] { ++repliesFinished; });
        // Twelve losses of this year, newest first on the server's pages of ten.
        QJsonArray rows;
        // Loss i is dated i days ago with quantity i and price 1000 × i. For example, loss 10
        // carries 10 × 10000 = 100000.
        for (int i = 1; i <= 12; ++i)
            rows.append(storedLoss(i, i, i, 1000.0 * i, day(i)));
        rows.append(storedLoss(13, 5, 2, 3200, QStringLiteral("2000-06-01"))); // outside the period
        env->server().setTable(QStringLiteral("pertes"), rows);
    }
    void cleanup()
    {
        disconnect(Http::manager(), nullptr, this, nullptr);
        window.reset();
        env.reset();
    }

    void loadsTheYearSoFar()
    {
        openPage();
        const QList<RecordedRequest> sent = loads();
        QCOMPARE(sent.size(), 1);
        // The page number travels in the query string, while the period goes in the JSON body.
        QCOMPARE(sent[0].rawQuery, QStringLiteral("page=1"));
        QCOMPARE(sent[0].header("Authorization"), "Bearer " + env->token().toUtf8());
        QCOMPARE(sent[0].header("Accept"), QByteArray("application/json"));
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
        // The body carries exactly these two keys and nothing else.
        QCOMPARE(sent[0].jsonKeys(), (QStringList{"date_debut", "date_fin"}));
        const QDate today = QDate::currentDate();
        QCOMPARE(sent[0].json()["date_debut"].toString(), QDate(today.year(), 1, 1).toString(Qt::ISODate));
        QCOMPARE(sent[0].json()["date_fin"].toString(), today.toString(Qt::ISODate));
        QCOMPARE(child<QLineEdit>("dateDebutEdit")->text(), QDate(today.year(), 1, 1).toString(Qt::ISODate));

        // Only the losses of this year appear (those of the first days of January
        // may fall in last year: the count depends on today's date).
        const int inYear = [&] {
            int n = 0;
            for (int i = 1; i <= 12; ++i)
                n += QDate::currentDate().addDays(-i).year() == today.year() ? 1 : 0;
            return n;
        }();
        if (inYear < 12)
            QSKIP("the fixture's losses cross the new year");
        QCOMPARE(table()->model()->rowCount(), 10);
        // Column 0 is the position on the page, 1 the date, 2 the product name, 3 the unit price
        // without currency, 4 the quantity and 5 the amount in GNF. Newest first means loss 1
        // leads.
        QCOMPARE(column(0).first(), QStringLiteral("1"));
        QCOMPARE(column(1).first(), day(1));
        QVERIFY(!column(2).first().isEmpty());
        QCOMPARE(column(3).first(), QStringLiteral("1") + kNnbsp + QStringLiteral("000")); // no currency
        QCOMPARE(column(4).at(1), QStringLiteral("2"));
        QCOMPARE(column(5).at(1), QStringLiteral("4") + kNnbsp + QStringLiteral("000 GNF"));
        // 1×1000 + 2×2000 + … + 10×10000
        QCOMPARE(total(), QStringLiteral("385") + kNnbsp + QStringLiteral("000 GNF"));
        // Twelve rows on pages of ten give two pages. On page 1 only next is enabled.
        QCOMPARE(shownNumbers(), (QStringList{"1", "2"}));
        QVERIFY(!pagerButton("previousPageButton")->isEnabled());
        QVERIFY(pagerButton("nextPageButton")->isEnabled());

        QTest::mouseClick(pagerButton("nextPageButton"), Qt::LeftButton);
        // Waits for both the new page number and the end of loading before reading rows.
        QTRY_COMPARE(page->currentPage(), 2);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=2"));
        QCOMPARE(column(0), (QStringList{"1", "2"}));                                  // N° restarts on every page
        QCOMPARE(total(), QStringLiteral("265") + kNnbsp + QStringLiteral("000 GNF")); // 11×11000 + 12×12000
    }

    void nameFilterFollowsTheBox()
    {
        // These rows probe parsing: numbers sent as strings ("2", "5500") still count, a null name
        // and date, a quantity "x", and a date without a time. The third and fourth rows are
        // dropped. The date-only row is kept and shown as sent.
        const QJsonArray data{replyLoss("PARACÉTAMOL 500MG", 3, 3200, "2026-03-02T10:00:00Z"),
                              replyLoss("Ibuprofène 400mg", "2", "5500", "2026-03-03T10:00:00Z"),
                              replyLoss(QJsonValue(), 1, 700, QJsonValue()),
                              replyLoss("PARACÉTAMOL SIROP", "x", 6500, "2026-03-04"),
                              replyLoss("PARACÉTAMOL SIROP", 1, 6500, "2026-03-04")};
        // Every pertes load now gets this fixed reply, whatever the period or page.
        env->server().setOverride("POST", QStringLiteral("pertes"), DevOverride{200, pertesEnvelope(data, 1, 1)});
        openPage();
        // A loss without its product's name or with a quantity that is not a number is no row.
        QCOMPARE(table()->model()->rowCount(), 3);
        QCOMPARE(column(1), (QStringList{"2026-03-02", "2026-03-03", "2026-03-04"}));
        QCOMPARE(column(4), (QStringList{"3", "2", "1"}));
        QCOMPARE(total(), QStringLiteral("27") + kNnbsp + QStringLiteral("100 GNF")); // 9600 + 11000 + 6500
        const int sent = loads().size();

        // Matching ignores case: "parac" keeps both PARACÉTAMOL rows and drops the ibuprofen row.
        QTest::keyClicks(child<QLineEdit>("searchEdit"), QStringLiteral("parac"));
        QTRY_COMPARE(table()->model()->rowCount(), 2);
        // Row numbers count the filtered rows, not their positions in the reply.
        QCOMPARE(column(0), (QStringList{"1", "2"}));
        QCOMPARE(column(2), (QStringList{"PARACÉTAMOL 500MG", "PARACÉTAMOL SIROP"}));
        // The total follows the filter: 9600 + 6500 = 16100.
        QCOMPARE(total(), QStringLiteral("16") + kNnbsp + QStringLiteral("100 GNF"));

        // The word null does not find a product without a name.
        child<QLineEdit>("searchEdit")->clear();
        QTest::keyClicks(child<QLineEdit>("searchEdit"), QStringLiteral("null"));
        QTRY_VERIFY(emptyShown());
        // With no match, the table, the total and the pager are removed, not merely emptied.
        QVERIFY(!table());
        QVERIFY(total().isEmpty());
        QVERIFY(!page->findChild<Kit::Pagination *>(QStringLiteral("pertesPager")));

        child<QLineEdit>("searchEdit")->clear();
        // table() is null until the cleared filter brings the rows back, hence the guard inside
        // the retrying compare.
        QTRY_COMPARE(table() ? table()->model()->rowCount() : 0, 3);
        QCOMPARE(loads().size(), sent); // the filter sends nothing
    }

    void pagerNumbers_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("numbers");
        // With 7 pages every number shows. With 20 pages only the first, the last, and the current
        // page with its neighbours show.
        QTest::newRow("1 of 1") << 1 << 1 << QStringList{"1"};
        QTest::newRow("3 of 7") << 3 << 7 << QStringList{"1", "2", "3", "4", "5", "6", "7"};
        QTest::newRow("10 of 20") << 10 << 20 << QStringList{"1", "9", "10", "11", "20"};
        QTest::newRow("1 of 20") << 1 << 20 << QStringList{"1", "2", "20"};
        QTest::newRow("20 of 20") << 20 << 20 << QStringList{"1", "19", "20"};
    }
    void pagerNumbers()
    {
        QFETCH(int, current);
        QFETCH(int, last);
        QFETCH(QStringList, numbers);
        // One row keeps the page out of its empty state. The current and last page numbers come
        // from the envelope, not from the rows.
        const QJsonArray data{replyLoss("A", 1, 100, "2026-01-02T00:00:00Z")};
        env->server().setOverride("POST", QStringLiteral("pertes"),
                                  DevOverride{200, pertesEnvelope(data, current, last)});
        openPage();
        QCOMPARE(shownNumbers(), numbers);
        QCOMPARE(pagerButton("previousPageButton")->isEnabled(), current > 1);
        QCOMPARE(pagerButton("nextPageButton")->isEnabled(), current < last);
        QVERIFY(pagerButton(QStringLiteral("page%1Button").arg(current))->property("current").toBool());
        // The current page's number loads it again.
        QTest::mouseClick(pagerButton(QStringLiteral("page%1Button").arg(current)), Qt::LeftButton);
        // The first load happened when the page opened, and the click makes the second.
        QTRY_COMPARE(loads().size(), 2);
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=%1").arg(current));
    }

    void pickedDatesGoWithTheNextLoad()
    {
        openPage();
        pickDate("dateDebutEdit", QStringLiteral("2025-12-01"));
        pickDate("dateFinEdit", QStringLiteral("2025-12-31"));
        QCOMPARE(child<QLineEdit>("dateDebutEdit")->text(), QStringLiteral("2025-12-01"));
        QCOMPARE(loads().size(), 1); // picking sends nothing

        // A page click sends the picked dates: the period in the fields goes with whichever load
        // comes next.
        QTest::mouseClick(pagerButton("page2Button"), Qt::LeftButton);
        QTRY_COMPARE(loads().size(), 2);
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=2"));
        QCOMPARE(loads().last().json()["date_debut"].toString(), QStringLiteral("2025-12-01"));
        QCOMPARE(loads().last().json()["date_fin"].toString(), QStringLiteral("2025-12-31"));
        QTRY_VERIFY(!page->isLoading());

        // Rechercher goes back to page 1 with the same dates.
        QTest::mouseClick(child<QPushButton>("rechercherButton"), Qt::LeftButton);
        QTRY_COMPARE(loads().size(), 3);
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=1"));
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(emptyShown()); // nothing was lost in that December
    }

    void failedLoads()
    {
        openPage();
        const int rows = table()->model()->rowCount();
        QVERIFY(rows > 0);
        // The same period failing keeps what is shown.
        env->server().setOverride("POST", QStringLiteral("pertes"), DevOverride{500, "{}"});
        QTest::mouseClick(child<QPushButton>("rechercherButton"), Qt::LeftButton);
        QTRY_COMPARE(loads().size(), 2);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(table()->model()->rowCount(), rows);
        // The failure is reported as a toast naming the status code.
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{QStringLiteral("Erreur serveur 500")});
        // Closing the toasts lets the later isEmpty check see only toasts raised after this point.
        TestEnv::closeToasts();
        // A new period failing clears the rows: they belong to the old one. A
        // reply without its page numbers is a failure, not an empty period.
        pickDate("dateDebutEdit", QStringLiteral("2024-01-01"));
        env->server().setOverride("POST", QStringLiteral("pertes"), DevOverride{200, R"({"pertes":{"data":[]}})"});
        QTest::mouseClick(child<QPushButton>("rechercherButton"), Qt::LeftButton);
        QTRY_COMPARE(loads().size(), 3);
        QTRY_VERIFY(!page->isLoading());
        // For a new period there is neither an empty state nor a toast. The failure state is shown
        // in the page, and lastPage falls back to 1.
        QVERIFY(!emptyShown());
        QVERIFY(page->rows().isEmpty());
        QCOMPARE(page->lastPage(), 1);
        QVERIFY(TestEnv::toastTexts().isEmpty());
        auto *failure = page->findChild<Kit::FailureState *>(QStringLiteral("failureState"));
        QVERIFY(failure && failure->isVisible());
        // "Réessayer" repeats the load of the dates shown.
        env->server().clearOverrides();
        // Without overrides, the server answers from its table again.
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(loads().size(), 4);
        QCOMPARE(loads().last().json()["date_debut"].toString(), QStringLiteral("2024-01-01"));
        QTRY_VERIFY(!page->isLoading());
        // A successful load removes the failure state widget.
        QTRY_VERIFY(!page->findChild<Kit::FailureState *>(QStringLiteral("failureState")));
    }

    void withoutTokenTheRequestStillGoes()
    {
        // After reset, the request still goes out, with "null" in place of a token.
        env->reset();
        openPage();
        QCOMPARE(loads().size(), 1);
        QCOMPARE(loads()[0].header("Authorization"), QByteArray("Bearer null"));
        // The server refuses it: a failed load, not an empty period.
        QVERIFY(!emptyShown());
        QVERIFY(page->findChild<Kit::FailureState *>(QStringLiteral("failureState")));
    }

    void anOlderReplyIsDropped()
    {
        const QJsonArray old{replyLoss("ANCIENNE", 1, 100, "2026-01-02T00:00:00Z")};
        // Only the first load is answered, after 300 ms. The second load gets the table's rows at
        // once, so the first reply can arrive after the second's.
        DevOverride slow{200, pertesEnvelope(old, 1, 1)};
        slow.delayMs = 300;
        slow.times = 1;
        env->server().setOverride("POST", QStringLiteral("pertes"), slow);
        // waitLoaded is false so the page returns before the slow reply, letting Rechercher start
        // a second load while the first is pending.
        page = TestEnv::show<PertesPage>(QSize(1300, 1000), window, TestEnv::Show{.waitLoaded = false});
        QTRY_COMPARE(loads().size(), 1);
        QTest::mouseClick(child<QPushButton>("rechercherButton"), Qt::LeftButton);
        QTRY_COMPARE(repliesFinished, 2); // the late reply came in too
        QTRY_VERIFY(!page->isLoading());
        // The page keeps the newer load's rows even though the older reply finished too.
        QVERIFY(!column(2).contains(QStringLiteral("ANCIENNE")));
        QVERIFY(table()->model()->rowCount() > 0);
    }

    void narrowFilterCard()
    {
        openPage(700);
        auto *search = child<QLineEdit>("searchEdit");
        auto *debut = child<QLineEdit>("dateDebutEdit");
        auto *host = child<QWidget>("filterItems");
        QCOMPARE(search->width(), host->width());
        // At 700 wide, the search box takes the whole row and the two date fields share one row,
        // 12 pixels apart.
        QVERIFY(qAbs(debut->width() - (host->width() - 12) / 2) <= 1);
        // At 780, item 0 gets 300 and item 3 gets 160. At 779, item 1 gets (779 − 12) / 2 = 383.5.
        QCOMPARE(PertesPage::filterItemWidth(0, 780), 300.0);
        QCOMPARE(PertesPage::filterItemWidth(3, 780), 160.0);
        QCOMPARE(PertesPage::filterItemWidth(1, 779), (779 - 12) / 2.0);
    }

    void demoPage()
    {
        env->reset();
        env->signIn(); // the demo seed's losses
        openPage();
        QTRY_COMPARE(page->findChild<QWidget *>(QStringLiteral("pertesContentCard"))->isVisible(), true);
        // Once laid out, the total box sits under the table, not over it.
        QTRY_VERIFY(child<QWidget>("totalBox")->mapTo(page, QPoint(0, 0)).y() >=
                    table()->mapTo(page, QPoint(0, table()->height())).y());
        QVERIFY(TestEnv::pagePicture(window, QStringLiteral("PertesPage")));
    }
};

MIRVOLA_TEST_MAIN(TestPertes)
#include "tst_pertes.moc"
