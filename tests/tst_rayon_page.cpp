// The shelves page against the stand-in server: list, add, rename, delete.
#include "core/http.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/notification.h"
#include "screens/admin/produits/rayon_page.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// Each test function starts from a fresh environment and sign-in made in init and torn down in
// cleanup, so the server overrides, tables and toasts that one function sets never reach the next.
class TestRayonPage : public QObject
{
    Q_OBJECT

private:
    // The signed-in session and its server, whose tables, overrides and recorded requests the
    // tests set and read; it is rebuilt for each test function.
    std::unique_ptr<TestEnv> env;
    // Filled by TestEnv::show; cleanup resets it before env, so the page and any dialog under it
    // are destroyed while the server still exists.
    std::unique_ptr<QWidget> window;
    // A QPointer turns null when the page is destroyed, which aDroppedPageIgnoresItsLateReply
    // waits for after deleteLater; the helpers below assume it is set.
    QPointer<RayonPage> page;

    // Looks a widget up by object name anywhere under the page; qFatal stops the whole run with
    // the name printed, so a renamed widget is reported at once rather than as a null dereference
    // later.
    template <class T> T *child(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    Kit::RecordTable *table() const { return child<Kit::RecordTable>("rayonTable"); }
    QLineEdit *field() const { return child<QLineEdit>("rayonEdit"); }
    QLabel *chip() const { return child<QLabel>("countChipLabel"); }
    // Judged against the page rather than the screen, so the answer follows which state the page
    // shows, whether or not the window is on screen.
    bool tableShown() const { return table()->isVisibleTo(page); }
    // Column 2 holds the shelf name (column 0 the id, column 1 the date, as
    // listsEveryShelfWithItsDate checks); rows are read in table order.
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < table()->model()->rowCount(); ++r)
            out << table()->cellText(r, 2);
        return out;
    }
    QPushButton *rowButton(int row, const char *name) const
    {
        return table()->actionButton(row, QString::fromLatin1(name));
    }
    // The number of shelves the server holds, which the page's row count and count chip are
    // compared to.
    int shelfCount() const { return int(env->server().table("rayons").size()); }

    // Uses TestEnv::show's default options; openPageWithoutWaiting below passes waitLoaded = false
    // instead.
    void openPage() { page = TestEnv::show<RayonPage>(QSize(1280, 800), window); }

    // Searched under the window, not the page; it returns null once the dialog is closed, so
    // QTRY_VERIFY(!editDialog()) waits for the dialog to close.
    QDialog *editDialog() const { return window->findChild<QDialog *>("editRayonDialog"); }

private slots:
    // Signing in before each test gives the token that listsEveryShelfWithItsDate finds in the
    // Authorization header.
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->signIn();
    }
    void cleanup()
    {
        // The order matters: the window with the page goes first, toasts are closed so none counts
        // in the next test's hasToast or toastTexts, and the environment goes last.
        window.reset();
        TestEnv::closeToasts();
        env.reset();
    }

    void listsEveryShelfWithItsDate()
    {
        // The expected first row is id 1, its created date as dd/MM/yyyy, and the name
        // ANTIBIOTIQUES, taken from the server's default shelves table.
        openPage();
        QTRY_VERIFY(tableShown());
        QCOMPARE(table()->model()->rowCount(), shelfCount());
        QCOMPARE(table()->cellText(0, 0), QStringLiteral("1"));
        QCOMPARE(table()->cellText(0, 1), QStringLiteral("10/01/2026"));
        QCOMPARE(table()->cellText(0, 2), QStringLiteral("ANTIBIOTIQUES"));
        QCOMPARE(chip()->text(), QString::number(shelfCount()));
        QVERIFY(chip()->isVisibleTo(page));
        // With every record readable, the note about left-out records stays hidden.
        QVERIFY(!child<QLabel>("unreadableNoteLabel")->isVisibleTo(page));
        // "Imprimer" has no action: shown disabled, not a button that silently does nothing.
        QVERIFY(!child<QPushButton>("imprimerButton")->isEnabled());
        QVERIFY(child<QPushButton>("enregistrerButton")->isEnabled());
        // Opening the page sends exactly one list request, carrying "Bearer " followed by the
        // session token.
        const auto gets = env->server().requestsTo("GET", "rayons");
        QCOMPARE(gets.size(), 1);
        QCOMPARE(gets.first().header("Authorization"), QByteArray("Bearer ") + env->token().toUtf8());
        QVERIFY(TestEnv::pagePicture(page, "RayonPage"));
    }

    // A shelf created late on a UTC day keeps that day whatever the local zone.
    void createdDatesAreReadInUtc_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("shown");
        // 23:30 UTC stays on the 5th even where the local zone has already reached the 6th.
        QTest::newRow("utc late") << "2024-03-05T23:30:00.000000Z"
                                  << "05/03/2024";
        // 00:30 at +01:00 is 23:30 UTC on the 5th, so the 5th is shown, not the 6th.
        QTest::newRow("offset") << "2024-03-06T00:30:00+01:00"
                                << "05/03/2024";
        // A time with no zone is taken as UTC, so 23:30 stays on the 5th.
        QTest::newRow("no zone") << "2024-03-05T23:30:00"
                                 << "05/03/2024";
        // An empty date gives an empty cell rather than a failure.
        QTest::newRow("missing") << ""
                                 << "";
    }
    void createdDatesAreReadInUtc()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, shown);
        // _formatDate is static, so the rows are checked without building a page.
        QCOMPARE(RayonPage::_formatDate(createdAt), shown);
    }

    void mixedListSaysWhatItLeftOut()
    {
        // Of the four entries only the first is readable: the record with id 0, the bare string
        // and the record without a name are each dropped and counted.
        env->server().setOverride(
            "GET", "rayons",
            DevOverride{200, R"([{"id":1,"rayons":"ANTALGIQUES"},{"id":0,"rayons":"SANS ID"},"texte",{"id":4}])"});
        openPage();
        QTRY_VERIFY(tableShown());
        QCOMPARE(names(), QStringList{QStringLiteral("ANTALGIQUES")});
        auto *note = child<QLabel>("unreadableNoteLabel");
        QVERIFY(note->isVisibleTo(page));
        // The note gives the dropped count, 3 here, instead of the whole list being refused.
        QCOMPARE(note->text(), QStringLiteral("3 enregistrement(s) illisible(s) non affiché(s)"));
        QVERIFY(TestEnv::pagePicture(page, "RayonPage-illisibles"));
    }

    void emptyListShowsItsPanel()
    {
        // An empty table is a successful load: the empty panel shows and the chip reads 0.
        env->server().setTable("rayons", {});
        openPage();
        QTRY_VERIFY(child<QWidget>("emptyState")->isVisibleTo(page));
        QCOMPARE(chip()->text(), QStringLiteral("0"));
    }

    void failedLoadsShowTheErrorAndKeepTheLastCount()
    {
        // Every list request fails with 500 from here until clearOverrides.
        env->server().setOverride("GET", "rayons", DevOverride{500, "{}"});
        openPage();
        QTRY_VERIFY(child<QWidget>("failureState")->isVisibleTo(page));
        QCOMPARE(child<QLabel>("failureText")->text(), QStringLiteral("Erreur serveur 500"));
        QVERIFY(child<QPushButton>("retryButton")->isVisibleTo(page));
        QVERIFY(!chip()->isVisibleTo(page)); // no list was ever received
        // A failed first load is reported only in the failure panel, with no toast.
        QVERIFY(TestEnv::toastTexts().isEmpty());

        // "Réessayer" once the server answers brings the shelves.
        env->server().clearOverrides();
        QTest::mouseClick(child<QPushButton>("retryButton"), Qt::LeftButton);
        QTRY_VERIFY(tableShown());
        // The retry is a second GET, not a reuse of the first answer.
        QCOMPARE(env->server().countTo("GET", "rayons"), 2);
        QVERIFY(!child<QWidget>("failureState")->isVisibleTo(page));

        // A change, then a failing reload: the shelves stay and the failure is a toast.
        env->server().setOverride("GET", "rayons", DevOverride{500, "{}"});
        // Saving "soins" is followed by a reload, the third GET, which the override makes fail.
        QTest::keyClicks(field(), "soins");
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        QTRY_COMPARE(env->server().countTo("GET", "rayons"), 3);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Erreur serveur 500"), false));
        // The table already shown is kept; only the toast reports the failed reload.
        QVERIFY(tableShown());
        env->server().clearOverrides();
        TestEnv::closeToasts();
        QTest::keyClicks(field(), "hygiene");
        QCOMPARE(field()->text(), QStringLiteral("HYGIENE")); // capitals as typed
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        // The fourth GET, after saving HYGIENE, succeeds; waiting for isLoading to end keeps the
        // next click off a page that is still reloading.
        QTRY_COMPARE(env->server().countTo("GET", "rayons"), 4);
        QTRY_VERIFY(tableShown() && !page->isLoading());
        // List requests fail again, so the GET count below is the only trace of a reload after the
        // delete.
        env->server().setOverride("GET", "rayons", DevOverride{500, "{}"});
        rowButton(0, "supprimerButton")->click();
        QTRY_VERIFY(qobject_cast<QDialog *>(QApplication::activeModalWidget()));
        // ANTIBIOTIQUES holds products: the server refuses, nothing is reloaded.
        QApplication::activeModalWidget()->findChild<QPushButton *>("confirmButton")->click();
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Ce rayon contient des produits"), false));
        QVERIFY(tableShown());
        // Still 4: a refused delete sends no reload.
        QCOMPARE(env->server().countTo("GET", "rayons"), 4);
    }

    void addsATrimmedShelfThenReloads()
    {
        openPage();
        // Read from the server before saving, so before + 1 is the expected count once the page
        // has reloaded.
        const int before = shelfCount();
        // Leading and trailing spaces are trimmed and the field uppercases, so the server receives
        // HYGIENE.
        QTest::keyClicks(field(), "  hygiene ");
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Rayon enregistré avec succès"), true));
        const auto posts = env->server().requestsTo("POST", "rayons-store");
        QCOMPARE(posts.size(), 1);
        // The POST body holds the single key rayons and nothing else.
        QCOMPARE(posts.first().jsonKeys(), QStringList{"rayons"});
        QCOMPARE(posts.first().json()["rayons"].toString(), QStringLiteral("HYGIENE"));
        // The field is cleared only after a successful save, unlike the refusals in
        // refusesAnEmptyNameAndReportsServerRefusals.
        QCOMPARE(field()->text(), QString());
        QTRY_COMPARE(table()->model()->rowCount(), before + 1);
        QVERIFY(names().contains(QStringLiteral("HYGIENE")));
        QCOMPARE(chip()->text(), QString::number(before + 1));
    }

    void refusesAnEmptyNameAndReportsServerRefusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("sent");
        // Empty and all-space names are refused on the page itself: the toast shows and no POST is
        // sent.
        QTest::newRow("empty") << ""
                               << "Veuillez entrer un rayon" << 0;
        QTest::newRow("spaces") << "   "
                                << "Veuillez entrer un rayon" << 0;
        // Typed in lower case but uppercased to ANTALGIQUES, an existing shelf: this name is sent
        // once, and the server's refusal is what the toast shows.
        QTest::newRow("duplicate") << "antalgiques"
                                   << "Ce rayon existe déjà" << 1;
    }
    void refusesAnEmptyNameAndReportsServerRefusals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, toast);
        QFETCH(int, sent);
        openPage();
        QTest::keyClicks(field(), typed);
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(toast, false));
        QCOMPARE(env->server().countTo("POST", "rayons-store"), sent);
        // toUpper leaves spaces as they are, so the "spaces" row expects three untrimmed spaces
        // still in the field.
        QCOMPARE(field()->text(), typed.toUpper()); // kept for a correction
        // The save button is usable again after any refusal.
        QVERIFY(child<QPushButton>("enregistrerButton")->isEnabled());
    }

    // A double click records one shelf.
    void enregistrerIsDisabledWhileItsRequestRuns()
    {
        openPage();
        // The override holds the answer back, so the second click lands while the first request is
        // still running.
        env->server().setOverride("POST", "rayons-store",
                                  DevOverride{200, R"({"message":"ok"})", "application/json", 300});
        QTest::keyClicks(field(), "x");
        auto *button = child<QPushButton>("enregistrerButton");
        QTest::mouseClick(button, Qt::LeftButton);
        // The button is disabled as soon as the click is handled, before any answer arrives.
        QVERIFY(!button->isEnabled());
        // A click on a disabled button is ignored, so only one POST reaches the server.
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(env->server().countTo("POST", "rayons-store"), 1);
    }

    void renamesAShelf()
    {
        openPage();
        QTRY_VERIFY(tableShown());
        // Row 1 is ANTALGIQUES, whose id is 2, hence the rayons-update/2 requests checked below.
        rowButton(1, "modifierButton")->click();
        QTRY_VERIFY(editDialog());
        auto *name = editDialog()->findChild<QLineEdit *>("nomRayonEdit");
        QCOMPARE(name->text(), QStringLiteral("ANTALGIQUES"));
        // The name field takes focus when the dialog opens, so typing goes straight into it.
        QTRY_VERIFY(name->hasFocus());
        name->selectAll();
        // Selecting all and then typing spaces replaces the name with blanks, which the dialog
        // refuses without a PUT and without closing.
        QTest::keyClicks(name, "   ");
        QTest::mouseClick(editDialog()->findChild<QPushButton *>("modifierButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Le champ est vide"), false));
        QCOMPARE(env->server().countTo("PUT", "rayons-update/2"), 0);
        QVERIFY(editDialog());
        if (editDialog())
            TestEnv::savePicture(editDialog(), TestEnv::outputPath(QStringLiteral("rayon-edit-dialog.png")));

        name->selectAll();
        QTest::keyClicks(name, "douleur");
        QCOMPARE(name->text(), QStringLiteral("DOULEUR"));
        // Return in the name field submits the dialog like its modifier button.
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Rayon modifié avec succès"), true));
        // The dialog closes only on success; the list then shows the new name.
        QTRY_VERIFY(!editDialog());
        const auto puts = env->server().requestsTo("PUT", "rayons-update/2");
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first().json()["rayons"].toString(), QStringLiteral("DOULEUR"));
        QTRY_VERIFY(names().contains(QStringLiteral("DOULEUR")));
    }

    void failedRenameKeepsTheDialogOpen()
    {
        openPage();
        QTRY_VERIFY(tableShown());
        // A 422 carrying a message: the toast shows the server's message text.
        env->server().setOverride("PUT", "rayons-update/2", DevOverride{422, R"({"message":"Nom refusé"})"});
        rowButton(1, "modifierButton")->click();
        QTRY_VERIFY(editDialog());
        // The name is left as ANTALGIQUES; the override refuses it anyway.
        QTest::mouseClick(editDialog()->findChild<QPushButton *>("modifierButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Nom refusé"), false));
        QVERIFY(editDialog());
        // The dialog stays open with its button enabled again, so the user can correct the name
        // and retry.
        QVERIFY(editDialog()->findChild<QPushButton *>("modifierButton")->isEnabled());
        editDialog()->findChild<QPushButton *>("annulerButton")->click();
        QTRY_VERIFY(!editDialog());
    }

    void deletesAnEmptyShelfAfterConfirmation()
    {
        // Adds shelf 99, VIDE, to the server's table; unlike ANTIBIOTIQUES it holds no products,
        // so its delete succeeds.
        QJsonArray shelves = env->server().table("rayons");
        shelves.append(QJsonObject{{"id", 99}, {"rayons", "VIDE"}, {"created_at", "2026-12-01T08:00:00Z"}});
        env->server().setTable("rayons", shelves);
        openPage();
        QTRY_VERIFY(tableShown());
        // Found by name rather than assumed to be the last row.
        const int row = int(names().indexOf(QStringLiteral("VIDE")));
        QVERIFY(row >= 0);

        rowButton(row, "supprimerButton")->click();
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog->findChildren<QLabel *>().size() > 0);
        bool asked = false;
        // Passes if any label in the dialog carries the question.
        for (QLabel *l : dialog->findChildren<QLabel *>())
            asked = asked || l->text() == QStringLiteral("Voulez-vous vraiment supprimer ce rayon ?");
        QVERIFY(asked);
        // Cancelling closes the dialog and sends no DELETE.
        dialog->findChild<QPushButton *>("annulerButton")->click();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(env->server().countTo("DELETE", "rayons-delete/99"), 0);

        rowButton(row, "supprimerButton")->click();
        QTRY_VERIFY(QApplication::activeModalWidget());
        // Confirming sends one DELETE to rayons-delete/99, and the page then reloads without VIDE.
        QApplication::activeModalWidget()->findChild<QPushButton *>("confirmButton")->click();
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Rayon supprimé avec succès"), true));
        QCOMPARE(env->server().countTo("DELETE", "rayons-delete/99"), 1);
        QTRY_VERIFY(!names().contains(QStringLiteral("VIDE")));
    }

    void aDroppedPageIgnoresItsLateReply()
    {
        // The list request answers an empty list but is held back, so the page is gone before the
        // answer comes.
        env->server().setOverride("GET", "rayons", DevOverride{200, "[]", "application/json", 600});
        // Set when any reply whose path ends in /rayons finishes, whether it was answered or
        // aborted.
        bool replyEnded = false;
        QObject watch; // ends the connection with the test function
        // The lambda captures replyEnded by reference; watch is declared after the flag and so
        // destroyed before it, taking the connection with it.
        connect(Http::manager(), &QNetworkAccessManager::finished, &watch, [&](QNetworkReply *r) {
            if (r->url().path().endsWith(QLatin1String("/rayons")))
                replyEnded = true;
        });
        // Does not wait for the load, so the page is still waiting on its GET when it is deleted.
        openPageWithoutWaiting();
        // The page goes once its request is at the server (a loaded machine may
        // not have sent it yet), while the answer is held back.
        QTRY_COMPARE(env->server().countTo("GET", "rayons"), 1);
        // deleteLater acts once the event loop runs, which QTRY_VERIFY does; the QPointer then
        // reads null.
        page->deleteLater();
        QTRY_VERIFY(!page);
        // The late reply must find nothing to touch: it has ended (aborted with the
        // page, or answered) and its handlers have run.
        QTRY_VERIFY(replyEnded);
        // Runs any queued work left by the finished reply before the count is taken.
        QCoreApplication::processEvents();
        // Still 1: the late reply led to no retry or other list request.
        QCOMPARE(env->server().countTo("GET", "rayons"), 1);
    }

private:
    void openPageWithoutWaiting()
    {
        // waitLoaded = false makes show return before the list answer arrives.
        page = TestEnv::show<RayonPage>(QSize(1280, 800), window, TestEnv::Show{.waitLoaded = false});
    }
};

MIRVOLA_TEST_MAIN(TestRayonPage)
#include "tst_rayon_page.moc"
