// The client and supplier records pages driven like a user against the stand-in
// server: add, list with search and pages, the edit sheet and the deletion.
#include "core/http.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/kit/pager.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/notification.h"
#include "screens/admin/clients/clients.h"
#include "screens/admin/fournisseurs/fournisseurs.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// Selects which of the two records pages a data-driven case runs against, so the Clients and
// Fournisseurs rows of each _data table share one test body.
enum class RecordsKind { Clients, Fournisseurs };

QString stemOf(RecordsKind kind)
{
    return kind == RecordsKind::Clients ? QStringLiteral("clients") : QStringLiteral("fournisseurs");
}

// Builds one server row with the four fields the pages show and send. Callers append these rows to
// a copy of a table and write it back with setTable before the page opens.
QJsonObject record(int id, const QString &prenom, const QString &nom, const QString &telephone)
{
    return QJsonObject{{"id", id}, {"prenom", prenom}, {"nom", nom}, {"telephone", telephone}};
}

} // namespace

// Registers RecordsKind with the meta-type system so QTest::addColumn and QFETCH can carry it in
// the data tables.
Q_DECLARE_METATYPE(RecordsKind)

class TestPartyRecords : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Owns the top-level window that TestEnv::show builds for each case. cleanup resets it, which
    // destroys the page, and the QPointer page then reads null instead of dangling.
    std::unique_ptr<QWidget> window;
    QPointer<PartyRecordsPage> page;
    // Holds every reply URL the shared network manager finished. The handler connected once in
    // initTestCase fills it and init empties it, so counts cover only the current case.
    QStringList finishedUrls;

    // Looks a widget up by object name under the page and aborts the whole run, naming it, when it
    // is absent. A renamed widget therefore fails loudly instead of crashing later on a null
    // pointer.
    template <class T> T *child(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(QString::fromLatin1(name)); }
    Kit::RecordTable *table() const { return child<Kit::RecordTable>("recordsTable"); }
    // Unlike child(), returns null when no sheet exists, which lets editSheet wait for the sheet
    // to appear and, after a successful save, to be gone.
    QDialog *sheet() const { return page->findChild<QDialog *>("editSheet"); }

    // With waitLoaded false the page is shown without waiting for its first list, which
    // failedLoadShowsTheFailure needs because that load is made to fail.
    void open(RecordsKind kind, bool waitLoaded = true)
    {
        const TestEnv::Show how{.waitLoaded = waitLoaded};
        if (kind == RecordsKind::Clients)
            page = TestEnv::show<ClientsPage>(QSize(1280, 900), window, how);
        else
            page = TestEnv::show<FournisseursPage>(QSize(1280, 900), window, how);
    }

    // The text a row shows in a column: the painted cell's, or the name label of a person cell.
    QString cellText(int row, int column) const
    {
        // A person cell carries its text in child labels rather than in the model. The name label
        // is tried first and the phone label second; any other cell falls back to the table's own
        // text.
        if (QWidget *w = table()->cellWidget(row, column)) {
            if (auto *name = w->findChild<QLabel *>("nameLabel"))
                return name->text();
            if (auto *phone = w->findChild<QLabel *>("telephoneLabel"))
                return phone->text();
        }
        return table()->cellText(row, column);
    }
    QPushButton *rowButton(int row, const char *name) const
    {
        return table()->actionButton(row, QString::fromLatin1(name));
    }
    // Returns the first row whose column 1 starts with the given text, or -1 when none does.
    // startsWith is used because the person cell can show more than the first field, for example a
    // prenom followed by a nom.
    int rowOf(const QString &firstField) const
    {
        for (int r = 0; r < table()->model()->rowCount(); ++r)
            if (cellText(r, 1).startsWith(firstField))
                return r;
        return -1;
    }
    // Key by key, as typed; letters outside ASCII go as the text of their key event.
    static void type(QLineEdit *field, const QString &text)
    {
        // Focus goes to the field first, as it would for a user, before any key reaches it.
        field->setFocus();
        for (const QChar ch : text) {
            if (ch.unicode() < 128) {
                // ASCII characters go through QTest::keyClick, which maps them to key codes. A
                // character such as "ï" has no such key, so it is sent as a press and release with
                // key 0 that carry only the text.
                QTest::keyClick(field, ch.toLatin1());
            } else {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(field, &press);
                QApplication::sendEvent(field, &release);
            }
        }
    }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        // Connected once for the whole run because the manager outlives each page. Replies still
        // finishing from an earlier case's page land here too, which is why cancelled ones are
        // skipped.
        QObject::connect(Http::manager(), &QNetworkAccessManager::finished, this, [this](QNetworkReply *reply) {
            // Replies aborted when an earlier case's page went do not count.
            if (reply->error() != QNetworkReply::OperationCanceledError)
                finishedUrls << reply->url().toString();
        });
    }

    void init()
    {
        // Each case starts from fresh server data and a signed-in session. finishedUrls is cleared
        // after both, so the reply counts in a case start at zero.
        env->reset();
        env->signIn();
        finishedUrls.clear();
    }

    void cleanup()
    {
        // Toasts are closed and the toast host detached before window.reset() deletes the page, so
        // the host no longer refers to the window about to go.
        TestEnv::closeToasts();
        ToastHost::instance().setHost(nullptr);
        window.reset();
    }

    // Per kind, gives the expected texts of row 0's first and second columns, as the seeded data
    // holds them.
    void firstLoadAndPicture_data()
    {
        QTest::addColumn<RecordsKind>("kind");
        QTest::addColumn<QString>("pageClass");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("clients") << RecordsKind::Clients << "ClientsPage"
                                 << "SÉKOU TOURÉ"
                                 << "625 11 22 33";
        QTest::newRow("suppliers") << RecordsKind::Fournisseurs << "FournisseursPage"
                                   << "UBIPHARM CONAKRY"
                                   << "RATOMA";
    }
    void firstLoadAndPicture()
    {
        QFETCH(RecordsKind, kind);
        QFETCH(QString, pageClass);
        QFETCH(QString, first);
        QFETCH(QString, second);
        open(kind);
        // The first load is a single GET to the list route with page 1 and an empty search; a
        // second request here would mean a duplicate load on opening.
        const auto loads = env->server().requestsTo("GET", stemOf(kind) + "-v02");
        QCOMPARE(loads.size(), 1);
        QCOMPARE(loads.first().rawQuery, QStringLiteral("page=1&search="));
        // Row counts are those of the seeded tables: four clients and three suppliers.
        QCOMPARE(table()->model()->rowCount(), kind == RecordsKind::Clients ? 4 : 3);
        // Column 0 holds the row number on the page, not the record id, so the first row reads
        // "1".
        QCOMPARE(cellText(0, 0), QStringLiteral("1"));
        QCOMPARE(cellText(0, 1), first);
        QCOMPARE(cellText(0, 2), second);
        QCOMPARE(child<Kit::Pagination>("pager")->findChild<QLabel *>("pagerLabel")->text(),
                 QStringLiteral("Page 1 sur 1"));
        if (kind == RecordsKind::Clients) {
            QCOMPARE(child<QLabel>("countChipLabel")->text(), QStringLiteral("4"));
            // The avatar shows the first letter of the first cell's name: "SÉKOU TOURÉ" gives "S".
            QCOMPARE(table()->cellWidget(0, 1)->findChild<QLabel *>("avatarLabel")->text(), QStringLiteral("S"));
        }
        // Ends the case by handing the shown window to TestEnv::pagePicture under the page's class
        // name, which must report success.
        QVERIFY(TestEnv::pagePicture(window, pageClass));
    }

    void create_data()
    {
        QTest::addColumn<RecordsKind>("kind");
        QTest::addColumn<QString>("added");
        // Success texts differ by kind; the validation text checked in the test is shared.
        QTest::newRow("client") << RecordsKind::Clients << "Client ajouté avec succès";
        QTest::newRow("supplier") << RecordsKind::Fournisseurs << "Fournisseur ajouté avec succès";
    }
    void create()
    {
        QFETCH(RecordsKind, kind);
        QFETCH(QString, added);
        open(kind);
        // The same save button is clicked three times below: once with a field missing, once
        // against a forced refusal and once for real.
        auto *save = child<QPushButton>("enregistrerButton");
        // Capitals as typed, the caret at the end.
        type(edit("prenomEdit"), "aïssatou");
        QCOMPARE(edit("prenomEdit")->text(), QStringLiteral("AÏSSATOU"));
        // "AÏSSATOU" is eight characters, so position 8 means each key was turned into a capital
        // and the caret still sits after the last letter.
        QCOMPARE(edit("prenomEdit")->cursorPosition(), 8);
        type(edit("nomEdit"), "camara ii");
        click(save);
        // Only prenom and nom are filled here, so the page refuses locally and the store route
        // must see no POST.
        QVERIFY(TestEnv::hasToast("Tous les champs sont obligatoires", false));
        QCOMPARE(env->server().countTo("POST", stemOf(kind) + "-store"), 0);

        type(edit("telephoneEdit"), "620 00 11");
        // A refusal keeps the texts.
        env->server().setOverride("POST", stemOf(kind) + "-store", DevOverride{422, "{\"message\":\"non\"}"});
        click(save);
        QTRY_VERIFY(TestEnv::hasToast("non", false)); // the server's words
        QTRY_VERIFY(save->isEnabled());
        QCOMPARE(edit("nomEdit")->text(), QStringLiteral("CAMARA II"));

        env->server().clearOverrides();
        click(save);
        // Checked right after the click, before the event loop runs, which proves the button is
        // disabled synchronously when the request starts.
        QVERIFY(!save->isEnabled()); // disabled while the request runs
        QTRY_VERIFY(TestEnv::hasToast(added, true));
        const auto posts = env->server().requestsTo("POST", stemOf(kind) + "-store");
        // Two POSTs reached the store route: the 422 attempt and this one. The first click, with a
        // field missing, sent nothing.
        QCOMPARE(posts.size(), 2);
        const RecordedRequest &sent = posts.last();
        // The body carries exactly these three keys in this order, with the names as capitalised
        // by typing and the phone as typed.
        QCOMPARE(sent.jsonKeys(), (QStringList{"prenom", "nom", "telephone"}));
        QCOMPARE(sent.json()["prenom"].toString(), QStringLiteral("AÏSSATOU"));
        QCOMPARE(sent.json()["nom"].toString(), QStringLiteral("CAMARA II"));
        QCOMPARE(sent.json()["telephone"].toString(), QStringLiteral("620 00 11"));
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        // The stand-in answers 201: accepted; the list comes back with the new record first.
        QTRY_COMPARE(cellText(0, 1).left(8), QStringLiteral("AÏSSATOU"));
        QVERIFY(save->isEnabled());
        // After a successful save the form empties, ready for the next record.
        QCOMPARE(edit("prenomEdit")->text(), QString());
        QCOMPARE(edit("telephoneEdit")->text(), QString());
    }

    void editSheet_data()
    {
        QTest::addColumn<RecordsKind>("kind");
        QTest::addColumn<QString>("confirmLabel");
        QTest::addColumn<QString>("updated");
        // The sheet's confirm button reads differently per kind.
        QTest::newRow("client") << RecordsKind::Clients << "Enregistrer"
                                << "Client modifié avec succès";
        QTest::newRow("supplier") << RecordsKind::Fournisseurs << "Modifier"
                                  << "Fournisseur modifié avec succès";
    }
    void editSheet()
    {
        QFETCH(RecordsKind, kind);
        QFETCH(QString, confirmLabel);
        QFETCH(QString, updated);
        open(kind);
        // A search in the box stays the filter of the reload after the change.
        type(edit("searchEdit"), "a");
        // One GET comes from opening and a second from the search "a". The test waits for both,
        // then for the list to finish, before it reads rows.
        QTRY_COMPARE(env->server().requestsTo("GET", stemOf(kind) + "-v02").size(), 2);
        QTRY_VERIFY(!page->isLoading());
        const int row = 0;
        // The record is read from the page's own data, so the expected id and texts match whatever
        // row 0 holds after the search.
        const QJsonObject rec = page->rows().at(row);
        const qint64 id = rec["id"].toInteger();
        click(rowButton(row, "modifierButton"));
        QTRY_VERIFY(sheet() && sheet()->isVisible());
        auto *prenom = sheet()->findChild<QLineEdit *>("editPrenomEdit");
        auto *nom = sheet()->findChild<QLineEdit *>("editNomEdit");
        auto *telephone = sheet()->findChild<QLineEdit *>("editTelephoneEdit");
        auto *confirm = sheet()->findChild<QPushButton *>("editConfirmButton");
        QCOMPARE(confirm->text(), confirmLabel);
        QCOMPARE(prenom->text(), rec["prenom"].toString());
        QCOMPARE(nom->text(), rec["nom"].toString());

        // An empty first field is refused before anything is sent.
        prenom->selectAll();
        // selectAll then typing replaces the whole text. Two spaces must count as empty, so the
        // check trims before it tests.
        type(prenom, "  ");
        click(confirm);
        QVERIFY(TestEnv::hasToast("Tous les champs sont obligatoires", false));
        // The update route carries the id, so id 7 gives "clients-update/7"; no PUT may have
        // reached it yet.
        QCOMPARE(env->server().countTo("PUT", stemOf(kind) + QStringLiteral("-update/%1").arg(id)), 0);
        QVERIFY(sheet()->isVisible());

        prenom->selectAll();
        type(prenom, "nouveau nom");
        // The sheet capitalises as the add form does.
        QCOMPARE(prenom->text(), QStringLiteral("NOUVEAU NOM"));
        telephone->selectAll();
        QTest::keyClick(telephone, Qt::Key_Backspace); // may be emptied

        // A refusal leaves the sheet open with the texts typed.
        const QString path = stemOf(kind) + QStringLiteral("-update/%1").arg(id);
        // A 400 with an empty JSON object, so the page shows its own error text rather than a
        // server message.
        env->server().setOverride("PUT", path, DevOverride{400, "{}"});
        click(confirm);
        // Disabled synchronously on click, as the save button is in create.
        QVERIFY(!confirm->isEnabled());
        QTRY_VERIFY(TestEnv::hasToast("Erreur lors de la modification", false));
        QTRY_VERIFY(confirm->isEnabled());
        QVERIFY(sheet() && sheet()->isVisible());
        QCOMPARE(prenom->text(), QStringLiteral("NOUVEAU NOM"));

        // Expected form encoding of the untouched nom: percent-encoded, with spaces written as
        // "+". For example "CAMARA II" would give "CAMARA+II".
        const QByteArray nomSent = QUrl::toPercentEncoding(nom->text()).replace("%20", "+");
        env->server().clearOverrides();
        click(confirm);
        QTRY_VERIFY(TestEnv::hasToast(updated, true));
        QTRY_VERIFY(!sheet());
        // The last PUT is the successful one; the 400 attempt came before it.
        const RecordedRequest sent = env->server().requestsTo("PUT", path).last();
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
        // A form body, not JSON, in the order nom, telephone, prenom, with the emptied phone sent
        // as an empty value.
        QCOMPARE(sent.body, QByteArray("nom=") + nomSent + "&telephone=&prenom=NOUVEAU+NOM");
        QCOMPARE(env->server().findById(stemOf(kind), id)->value("prenom").toString(), QStringLiteral("NOUVEAU NOM"));
        // The reload keeps the filter the box shows.
        QTRY_COMPARE(env->server().requestsTo("GET", stemOf(kind) + "-v02").size(), 3);
        QCOMPARE(env->server().requestsTo("GET", stemOf(kind) + "-v02").last().rawQuery,
                 QStringLiteral("page=1&search=a"));
    }

    void deleteRecord_data()
    {
        QTest::addColumn<RecordsKind>("kind");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("deleted");
        QTest::newRow("client") << RecordsKind::Clients << "Voulez-vous vraiment supprimer ZÉNAB ?"
                                << "Client supprimé avec succès";
        QTest::newRow("supplier") << RecordsKind::Fournisseurs << "Supprimer ZÉNAB ?"
                                  << "Fournisseur supprimé avec succès";
    }
    void deleteRecord()
    {
        QFETCH(RecordsKind, kind);
        QFETCH(QString, question);
        QFETCH(QString, deleted);
        // ZÉNAB with id 50 is appended to the seeded table before the page opens, and the list is
        // expected to show it first.
        QJsonArray rows = env->server().table(stemOf(kind));
        rows.append(record(50, "ZÉNAB", "KEITA", "611"));
        env->server().setTable(stemOf(kind), rows);
        open(kind);
        QCOMPARE(rowOf("ZÉNAB"), 0);

        // Cancelling sends nothing.
        click(rowButton(0, "supprimerButton"));
        QDialog *dialog = nullptr;
        // The assignment inside the condition keeps the found dialog for the checks below; the
        // double parentheses mark it as intended.
        QTRY_VERIFY((dialog = page->findChild<QDialog *>("confirmDialog")));
        QVERIFY(!dialog->findChildren<QLabel *>().isEmpty());
        bool asked = false;
        // Passes when any label of the dialog shows the expected question with the record's first
        // name.
        for (QLabel *l : dialog->findChildren<QLabel *>())
            asked = asked || l->text() == question;
        QVERIFY(asked);
        click(dialog->findChild<QPushButton *>("annulerButton"));
        // The single DELETE to id 50 counted at the end proves this cancel sent none.
        QTRY_VERIFY(!page->findChild<QDialog *>("confirmDialog"));

        // A record that invoices name is refused by the server: the user is told, the row stays.
        const int owed = rowOf(kind == RecordsKind::Clients ? "IBRAHIMA" : "PHARMAGUI");
        click(rowButton(owed, "supprimerButton"));
        QTRY_VERIFY((dialog = page->findChild<QDialog *>("confirmDialog")));
        click(dialog->findChild<QPushButton *>("confirmButton"));
        // The row's delete button is disabled synchronously once the user confirms, and it is
        // enabled again after the refusal.
        QVERIFY(!rowButton(owed, "supprimerButton")->isEnabled()); // while it runs
        QTRY_VERIFY(TestEnv::hasToast(kind == RecordsKind::Clients
                                          ? "Ce client a des factures : il ne peut pas être supprimé"
                                          : "Ce fournisseur a des commandes : il ne peut pas être supprimé",
                                      false));
        QVERIFY(rowButton(owed, "supprimerButton")->isEnabled());
        // The refused record must still exist on the server.
        QVERIFY(env->server().findById(stemOf(kind), kind == RecordsKind::Clients ? 2 : 2));

        // Row 0 is still ZÉNAB, so this delete goes to id 50.
        click(rowButton(0, "supprimerButton"));
        QTRY_VERIFY((dialog = page->findChild<QDialog *>("confirmDialog")));
        click(dialog->findChild<QPushButton *>("confirmButton"));
        QTRY_VERIFY(TestEnv::hasToast(deleted, true));
        const auto sent = env->server().requestsTo("DELETE", stemOf(kind) + "-delete/50");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().header("Accept"), QByteArray("application/json"));
        // The DELETE carries no body; only its Accept header is checked.
        QVERIFY(sent.first().body.isEmpty());
        QTRY_COMPARE(rowOf("ZÉNAB"), -1);
    }

    void searchAndPages()
    {
        QJsonArray rows = env->server().table("clients");
        // Fourteen extra clients, named "CLIENT 0" to "CLIENT 13", make the list span pages.
        for (int i = 0; i < 14; ++i)
            rows.append(record(100 + i, QStringLiteral("CLIENT %1").arg(i), "DEMO", "600"));
        env->server().setTable("clients", rows);
        open(RecordsKind::Clients);
        // The chip reads 10, not the 18 rows now on the server, so it counts what the first page
        // shows.
        QCOMPARE(child<QLabel>("countChipLabel")->text(), QStringLiteral("10"));
        // Re-read on each call, since the recorded list grows as the page sends requests.
        auto requests = [this] { return env->server().requestsTo("GET", "clients-v02"); };

        // Quick keys send one search, 500 ms after the last.
        type(edit("searchEdit"), "client");
        // Six keys are typed, yet only one search GET follows the opening load, since the search
        // is sent after the last key.
        QTRY_COMPARE(requests().size(), 2);
        QCOMPARE(requests().last().rawQuery, QStringLiteral("page=1&search=client"));
        QTRY_VERIFY(!page->isLoading());
        // The fourteen "CLIENT" rows fill two pages; page 2 then holds the four left over, as the
        // row count below checks.
        QCOMPARE(page->lastPage(), 2);

        // The pager keeps the search the box shows.
        click(child<QPushButton>("page2Button"));
        QTRY_COMPARE(requests().size(), 3);
        QCOMPARE(requests().last().rawQuery, QStringLiteral("page=2&search=client"));
        QTRY_COMPARE(table()->model()->rowCount(), 4);
        QCOMPARE(cellText(0, 0), QStringLiteral("1")); // every page numbers from 1

        // A late reply to an older load is dropped: the rows stay those of the newest.
        env->server().setOverride(
            "GET", "clients-v02",
            DevOverride{200, R"({"data":[],"current_page":1,"last_page":1})", "application/json", 300, false, 1});
        click(child<QPushButton>("previousPageButton"));
        click(child<QPushButton>("page2Button")); // answered by the server's own route
        // Five finished list replies are expected: opening, search, page 2, previous page and page
        // 2 again. Waiting on finished replies rather than sent requests makes sure the late reply
        // has been handled before the checks.
        QTRY_COMPARE(finishedUrls.filter("clients-v02").size(), 5);
        // Although the late reply names page 1 with no rows, the page and its four rows stay those
        // of the newest load.
        QCOMPARE(page->currentPage(), 2);
        QCOMPARE(table()->model()->rowCount(), 4);

        // The close icon empties the box and reloads page 1 unfiltered.
        child<QAction>("clearSearchAction")->trigger();
        // trigger() fires the action as a click on the icon would, and the result is the sixth
        // GET.
        QTRY_COMPARE(requests().size(), 6);
        QCOMPARE(requests().last().rawQuery, QStringLiteral("page=1&search="));
        QCOMPARE(edit("searchEdit")->text(), QString());

        // A search that finds nothing shows the empty panel.
        type(edit("searchEdit"), "zzz");
        // "zzz" matches no row, so the empty panel shows and the table hides.
        QTRY_VERIFY(child<QWidget>("emptyState")->isVisible());
        QVERIFY(!table()->isVisible());
    }

    // A failed load shows the failure's text and "Réessayer"; over rows of the
    // same search it keeps them and comes as a toast.
    void failedLoadShowsTheFailure()
    {
        // Every list GET fails with 500 until the overrides are cleared.
        env->server().setOverride("GET", "fournisseurs-v02", DevOverride{500, "{}"});
        open(RecordsKind::Fournisseurs, false);
        // Waits for the failed reply itself, since no load ever completes here.
        QTRY_COMPARE(finishedUrls.filter("fournisseurs-v02").size(), 1);
        QTRY_VERIFY(!page->isLoading());
        // A first failure with no rows shows the failure panel, with neither shimmer nor table,
        // and no toast.
        QVERIFY(child<QWidget>("failureState")->isVisible());
        QVERIFY(!child<QWidget>("listShimmer")->isVisible());
        QVERIFY(!table()->isVisible());
        QVERIFY(TestEnv::toastTexts().isEmpty());

        env->server().clearOverrides();
        QTest::mouseClick(child<QPushButton>("retryButton"), Qt::LeftButton);
        QTRY_VERIFY(table()->isVisible());
        QVERIFY(!child<QWidget>("failureState")->isVisible());
        // Kept so the failed reload below can be shown to leave the same rows in place.
        const int rows = table()->model()->rowCount();
        QVERIFY(rows > 0);

        env->server().setOverride("GET", "fournisseurs-v02", DevOverride{503, "<html></html>"});
        // The reload asks again for page 1 while rows are shown, so the 503 comes as a toast and
        // the table, its rows and the hidden failure panel stay as they were.
        page->findChild<Kit::PagedListFrame *>()->reload(1);
        QTRY_VERIFY(!TestEnv::toastTexts().isEmpty());
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(table()->isVisible());
        QCOMPARE(table()->model()->rowCount(), rows);
        QVERIFY(!child<QWidget>("failureState")->isVisible());
    }
};

MIRVOLA_TEST_MAIN(TestPartyRecords)
#include "tst_party_records.moc"
