// The pharmacy settings page against the stand-in server: the record read once,
// the six details sent back, the required name and telephone, the snack bars,
// and the new identity taken at once by the top bar, the session and invoices.
#include "core/http.h"
#include "core/infoetablissement.h"
#include "core/store.h"
#include "core/widgets/kit/flow_layout.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/topbar.h"
#include "pdf/vente_pdf.h"
#include "screens/admin/parametre.h"
#include "services/api_produits.h"
#include "support/fixture.h"
#include "support/pdf_text.h"
#include "support/test_main.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// Qt Test case for the settings page: every slot gets a fresh signed-in environment from init and
// a torn-down one from cleanup, so no server override, stored user or page outlives its test.
class TestParametre : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;
    // Guarded pointer: once the page is deleted it reads as null instead of dangling, which
    // aLateSaveShowsNothing relies on.
    QPointer<ParametrePage> page;
    QPointer<TopBar> topBar;

    // Looks the form field up by its key, such as "nom" or "telephone", through the page itself,
    // so the widget is found again on each call.
    QLineEdit *edit(const char *key) const { return page->field(QString::fromLatin1(key)); }
    QPushButton *button() const { return page->findChild<QPushButton *>(QStringLiteral("modifierButton")); }
    // Gathers the text of every label named snackBar under the window, so comparing against a
    // one-item list proves exactly one message was shown.
    QStringList snackTexts() const
    {
        QStringList out;
        for (QLabel *l : window->findChildren<QLabel *>(QStringLiteral("snackBar")))
            out << l->text();
        return out;
    }
    // Only saves to pharmacies/1 are counted; a save for another id, such as pharmacies/7, does
    // not show up here.
    QList<RecordedRequest> saves() const { return env->server().requestsTo("PUT", QStringLiteral("pharmacies/1")); }

    // Without the top bar the page is shown alone at the given width and a height of 900. With it,
    // the bar sits above the page in a column with no margins or spacing. Either way, control
    // returns only once the first load has ended, whether it filled the form or failed.
    void openPage(int width = 1200, bool withTopBar = false)
    {
        if (!withTopBar) {
            page = TestEnv::show<ParametrePage>(QSize(width, 900), window);
            return;
        }
        window = std::make_unique<QWidget>();
        window->resize(width, 900);
        auto *col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        if (withTopBar) {
            topBar = new TopBar(window.get());
            col->addWidget(topBar);
        }
        page = new ParametrePage(window.get());
        col->addWidget(page);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Polls while processing events, so the page's network read can complete before the test
        // acts on the form.
        QTRY_VERIFY(!page->isLoading());
    }

    // Clears the field the way a user would, with focus, select all and Backspace, and then types
    // the text key by key. Empty text leaves the field empty, which is how the "no telephone" row
    // is built.
    void retype(const char *key, const QString &text)
    {
        QLineEdit *e = edit(key);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }

    static QJsonObject storedUser()
    {
        // With no stored user, the empty string does not parse, and lookups on the resulting empty
        // object yield undefined values rather than failing.
        return QJsonDocument::fromJson(LocalStore::instance().user().value_or(QString()).toUtf8()).object();
    }
    static QJsonObject storedPharmacy()
    {
        // The pharmacy sits under the first entry of etablissements, inside etablissement_sante;
        // any missing level gives an empty object.
        return storedUser()["etablissements"].toArray().at(0).toObject()["etablissement_sante"].toObject();
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        // Signing in and loading the user at once gives the session its identity, "Pharmacie du
        // Niger", before any page opens.
        env->signIn();
        UserManager::instance().loadUserNow();
    }
    void cleanup()
    {
        window.reset();
        env.reset();
    }

    // A single GET to ma-pharmacies, carrying the JSON content type and the session's bearer
    // token, fills all six fields.
    void readsTheRecordOnce()
    {
        openPage();
        const QList<RecordedRequest> sent = env->server().requestsTo("GET", QStringLiteral("ma-pharmacies"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent[0].header("Authorization"), "Bearer " + env->token().toUtf8());
        QCOMPARE(edit("nom")->text(), QStringLiteral("Pharmacie du Niger"));
        QCOMPARE(edit("telephone")->text(), QStringLiteral("+224 622 00 11 22"));
        QCOMPARE(edit("email")->text(), QStringLiteral("contact@pharmacie-niger.gn"));
        QCOMPARE(edit("pays")->text(), QStringLiteral("Guinée"));
        QCOMPARE(edit("ville")->text(), QStringLiteral("Conakry"));
        QCOMPARE(edit("adresse")->text(), QStringLiteral("Avenue de la République"));
        QCOMPARE(button()->text(), QStringLiteral("Modifier les informations"));
        QVERIFY(TestEnv::pagePicture(window, QStringLiteral("ParametrePage")));
    }

    void saveRoundTripRenamesThePharmacyEverywhere()
    {
        // The top bar is needed here, because its title must follow the rename.
        openPage(1200, true);
        QTRY_COMPARE(topBar->titleText(), QStringLiteral("PHARMACIE DU NIGER"));
        retype("nom", QStringLiteral("Pharmacie Centrale"));
        retype("ville", QStringLiteral("  Kindia "));
        // A slow answer shows the busy button.
        DevOverride slow;
        // One reply, delayed by 250 ms, leaves time to see the busy text and the disabled button
        // between the click and the answer.
        slow.status = 200;
        slow.body = R"({"message":"ok"})";
        slow.delayMs = 250;
        slow.times = 1;
        env->server().setOverride("PUT", QStringLiteral("pharmacies/1"), slow);
        QTest::mouseClick(button(), Qt::LeftButton);
        QCOMPARE(button()->text(), QStringLiteral("Modification..."));
        QVERIFY(!button()->isEnabled());
        QTest::mouseClick(button(), Qt::LeftButton); // disabled: a second click sends nothing
        QTRY_COMPARE(snackTexts(), QStringList{QStringLiteral("Informations modifiées avec succès")});
        QTRY_VERIFY(button()->isEnabled());
        QCOMPARE(button()->text(), QStringLiteral("Modifier les informations"));

        const QList<RecordedRequest> sent = saves();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent[0].header("Authorization"), "Bearer " + env->token().toUtf8());
        // The body must hold exactly these six keys, with id and any other stored field left out.
        QCOMPARE(sent[0].jsonKeys(), (QStringList{"nom", "telephone", "email", "pays", "ville", "adresse"}));
        QCOMPARE(sent[0].json()["nom"].toString(), QStringLiteral("Pharmacie Centrale"));
        QCOMPARE(sent[0].json()["ville"].toString(), QStringLiteral("  Kindia ")); // sent as typed
        QCOMPARE(sent[0].json()["adresse"].toString(), QStringLiteral("Avenue de la République"));

        // The top bar, the session's identity and the stored user take the new texts.
        QTRY_COMPARE(topBar->titleText(), QStringLiteral("PHARMACIE CENTRALE"));
        // The session identity takes the texts as they were sent, leading and trailing spaces
        // included.
        QCOMPARE(UserManager::instance().nom(), QStringLiteral("Pharmacie Centrale"));
        QCOMPARE(UserManager::instance().ville(), QStringLiteral("  Kindia "));
        QCOMPARE(storedPharmacy()["nom"].toString(), QStringLiteral("Pharmacie Centrale"));
        QCOMPARE(storedPharmacy()["id"].toInt(), 1); // the rest unchanged
        // Fields outside the pharmacy, such as the user's matricule, survive the rewrite of the
        // stored user.
        QCOMPARE(storedUser()["matricule"].toString(), QStringLiteral("MRV000101"));

        // A sale invoice made now prints the new name.
        const QByteArray pdf = FactureVentePdf::build(
            {.addressLine = establishmentAddressLine(),
             .partyName = QStringLiteral("Client au comptant"),
             .invoiceDate = QStringLiteral("2026-12-15"),
             .invoiceId = QStringLiteral("FV-0042"),
             .lines = QJsonArray{QJsonObject{
                 {"quantite", 2}, {"prix_public", 3500}, {"produits", QJsonObject{{"designation", "ZINC 20MG"}}}}},
             .pharmacyName = UserManager::instance().nom(),
             .pharmacyTelephone = UserManager::instance().telephone()});
        // The invoice is written to disk and its text extracted back. It must contain the new name
        // in capitals and nothing of the old one.
        const QString path = TestEnv::documentPath(QStringLiteral("facture_apres_parametres.pdf"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(pdf);
        out.close();
        const QString text = PdfText::all(path);
        // On failure the extracted text is printed, showing what the invoice actually held.
        QVERIFY2(text.contains(QStringLiteral("PHARMACIE CENTRALE")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("NIGER")));
    }

    // A rename made on another workstation reaches this one at its page's read:
    // the form, the top bar and the identity later documents print.
    void aRenameElsewhereComesWithTheNextRead()
    {
        openPage(1200, true);
        QTRY_COMPARE(topBar->titleText(), QStringLiteral("PHARMACIE DU NIGER"));
        // Calling the service directly changes the server without involving this page, just as a
        // change from another workstation would.
        QCoro::Task<QJsonObject> rename = ApiProduitsService().updatePharmacie(1, {{"nom", "Officine Kaloum"},
                                                                                   {"telephone", "+224 620"},
                                                                                   {"email", ""},
                                                                                   {"pays", "Guinée"},
                                                                                   {"ville", "Conakry"},
                                                                                   {"adresse", "Kaloum"}});
        QTRY_VERIFY(rename.isReady());
        // Until the page reads again, the top bar keeps the old name.
        QCOMPARE(topBar->titleText(), QStringLiteral("PHARMACIE DU NIGER"));

        // An explicit re-read brings the new record to the form, the top bar, the session and the
        // stored user together.
        QCoro::Task<> read = page->chargerPharmacie();
        QTRY_COMPARE(edit("nom")->text(), QStringLiteral("Officine Kaloum"));
        QTRY_COMPARE(topBar->titleText(), QStringLiteral("OFFICINE KALOUM"));
        QCOMPARE(UserManager::instance().nom(), QStringLiteral("Officine Kaloum"));
        QCOMPARE(storedPharmacy()["nom"].toString(), QStringLiteral("Officine Kaloum"));

        // A read of junk then keeps the last readable name everywhere.
        env->server().setOverride("GET", QStringLiteral("ma-pharmacies"), DevOverride{200, R"({"id":1,"nom":-1})"});
        // The junk override gives nom as a number. Once loading ends, the last readable name must
        // still be everywhere.
        QCoro::Task<> junk = page->chargerPharmacie();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(topBar->titleText(), QStringLiteral("OFFICINE KALOUM"));
        QCOMPARE(UserManager::instance().nom(), QStringLiteral("Officine Kaloum"));
    }

    void serverKeepsTheSavedDetails()
    {
        openPage();
        retype("telephone", QStringLiteral("+224 600 00 00 00"));
        QTest::mouseClick(button(), Qt::LeftButton);
        QTRY_COMPARE(snackTexts().size(), 1);
        QCOMPARE(env->server().findById("pharmacies", 1)->value("telephone").toString(),
                 QStringLiteral("+224 600 00 00 00"));
        // Sign-in returns the pharmacy with the user: the stand-in keeps them in step.
        const QJsonObject user = *env->server().findById("users", 2);
        QCOMPARE(user["etablissements"][0]["etablissement_sante"]["telephone"].toString(),
                 QStringLiteral("+224 600 00 00 00"));
    }

    // A name made only of spaces counts as missing, just as an empty telephone does, even though
    // accepted texts are sent untrimmed.
    void requiredFields_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("name of spaces") << QByteArray("nom") << QStringLiteral("   ");
        QTest::newRow("no telephone") << QByteArray("telephone") << QString();
    }
    void requiredFields()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, text);
        openPage();
        retype(key.constData(), text);
        QTest::mouseClick(button(), Qt::LeftButton);
        // The error label's name is the key followed by "ErrorLabel", for example "nomErrorLabel".
        auto *error = page->findChild<QLabel *>(QString::fromLatin1(key) + QStringLiteral("ErrorLabel"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Champ obligatoire"));
        QTest::qWait(50); // what does not happen: time for a save to reach the in-process server
        // A rejected form sends nothing and shows no snack bar.
        QVERIFY(saves().isEmpty());
        QVERIFY(snackTexts().isEmpty());
        // Filled again, the save goes and the message leaves.
        retype(key.constData(), QStringLiteral("X"));
        QTest::mouseClick(button(), Qt::LeftButton);
        // Once the field is filled again, one save goes out and the error label is hidden.
        QTRY_COMPARE(saves().size(), 1);
        QVERIFY(!error->isVisible());
    }

    void failedSaveKeepsTheFields_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("snack");
        // A JSON body's message follows "Erreur : ". A body that is not JSON falls back to the
        // status, as in "Erreur serveur 422".
        QTest::newRow("400") << 400 << QByteArray(R"({"message":"boom"})") << QStringLiteral("Erreur : boom");
        QTest::newRow("422 not JSON") << 422 << QByteArray("<html/>") << QStringLiteral("Erreur : Erreur serveur 422");
    }
    void failedSaveKeepsTheFields()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, snack);
        env->server().setOverride("PUT", QStringLiteral("pharmacies/1"), DevOverride{status, body});
        openPage();
        retype("nom", QStringLiteral("Autre nom"));
        QTest::mouseClick(button(), Qt::LeftButton);
        QTRY_COMPARE(snackTexts(), QStringList{snack});
        // After a failure the button comes back, the typed name stays in the field, and the
        // session keeps the old name.
        QTRY_VERIFY(button()->isEnabled());
        QCOMPARE(edit("nom")->text(), QStringLiteral("Autre nom"));
        QCOMPARE(UserManager::instance().nom(), QStringLiteral("Pharmacie du Niger"));
    }

    // A save answered 2xx is recorded whatever its body: never reported as failed.
    void savedWhateverTheBody()
    {
        // "[]" is not an object, yet the 200 status alone marks the save as successful.
        env->server().setOverride("PUT", QStringLiteral("pharmacies/1"), DevOverride{200, "[]"});
        openPage();
        retype("nom", QStringLiteral("Autre nom"));
        QTest::mouseClick(button(), Qt::LeftButton);
        QTRY_COMPARE(snackTexts(), QStringList{QStringLiteral("Informations modifiées avec succès")});
        // The session takes the typed name even though the reply carried no record.
        QCOMPARE(UserManager::instance().nom(), QStringLiteral("Autre nom"));
    }

    // A failed load (or a reply without the pharmacy) shows the failure state in
    // place of an empty form; "Réessayer" brings the form once the server answers.
    void failedLoadShowsTheFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500") << 500 << QByteArray("{}");
        QTest::newRow("empty object") << 200 << QByteArray("{}");
        // Null id and name are treated the same way as a missing record.
        QTest::newRow("nulls") << 200 << QByteArray(R"({"id":null,"nom":null})");
        // A record no pharmacy is: its form would show blank.
        QTest::newRow("id 0, blank name") << 200 << QByteArray(R"({"id":0,"nom":" ","telephone":null})");
        QTest::newRow("blank name") << 200 << QByteArray(R"({"id":1,"nom":" ","telephone":"620"})");
        // A negative id is rejected even with a valid name.
        QTest::newRow("id -1") << 200 << QByteArray(R"({"id":-1,"nom":"Pharmacie du Niger"})");
        QTest::newRow("null") << 200 << QByteArray("null");
    }
    void failedLoadShowsTheFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        env->server().setOverride("GET", QStringLiteral("ma-pharmacies"), DevOverride{status, body});
        openPage();
        // A rejected reply leaves no record behind, so the form stays hidden rather than blank.
        QVERIFY(!page->record());
        auto *failure = page->findChild<Kit::FailureState *>(QStringLiteral("failureState"));
        QVERIFY(failure && failure->isVisible());
        QVERIFY(!failure->text().isEmpty());
        QVERIFY(!edit("nom")->isVisible());
        QVERIFY(!button()->isVisible());
        // The failure appears only in the page's failure state, not also as a toast.
        QVERIFY(TestEnv::toastTexts().isEmpty());

        env->server().clearOverrides();
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(page->record());
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(!failure->isVisible());
        QVERIFY(edit("nom")->isVisible());
        QCOMPARE(edit("nom")->text(), QStringLiteral("Pharmacie du Niger"));
        // Two reads in all: the failed one and the retry.
        QCOMPARE(env->server().countTo("GET", QStringLiteral("ma-pharmacies")), 2);
    }

    void nullTextsAreSentEmpty()
    {
        // email and pays are null, and adresse is missing entirely. Both kinds show as empty
        // fields and are sent as "" rather than null.
        const QByteArray record =
            R"({"id":1,"nom":"Pharmacie du Niger","telephone":"620","email":null,"pays":null,"ville":"Conakry"})";
        env->server().setOverride("GET", QStringLiteral("ma-pharmacies"), DevOverride{200, record});
        openPage();
        QCOMPARE(edit("email")->text(), QString());
        QCOMPARE(edit("adresse")->text(), QString());
        QTest::mouseClick(button(), Qt::LeftButton);
        QTRY_COMPARE(saves().size(), 1);
        QCOMPARE(saves()[0].json()["email"], QJsonValue(QString()));
        QCOMPARE(saves()[0].json()["adresse"], QJsonValue(QString()));
    }

    // The loaded record has id 7 while the stored pharmacy has id 1. The save still succeeds, but
    // the stored user stays byte for byte the same and the session keeps its name.
    void anotherPharmacyLeavesTheStoredUser()
    {
        const QByteArray record = R"({"id":7,"nom":"Autre officine","telephone":"620"})";
        env->server().setOverride("GET", QStringLiteral("ma-pharmacies"), DevOverride{200, record});
        env->server().setOverride("PUT", QStringLiteral("pharmacies/7"), DevOverride{200, "{}"});
        const QString before = LocalStore::instance().user().value_or(QString());
        openPage();
        retype("nom", QStringLiteral("Officine renommee"));
        QTest::mouseClick(button(), Qt::LeftButton);
        QTRY_COMPARE(snackTexts().size(), 1);
        QCOMPARE(LocalStore::instance().user().value_or(QString()), before);
        QCOMPARE(UserManager::instance().nom(), QStringLiteral("Pharmacie du Niger"));
    }

    // Three columns from 900 up, two from 560 up, one below that. The expected widths match
    // (available − 18 × (columns − 1)) / columns: for example, (899 − 18) / 2 = 440.5 and (900 −
    // 36) / 3 = 288.
    void fieldColumns_data()
    {
        QTest::addColumn<qreal>("available");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("width");
        QTest::newRow("900") << 900.0 << 3 << 288.0;
        QTest::newRow("899") << 899.0 << 2 << 440.5;
        QTest::newRow("560") << 560.0 << 2 << 271.0;
        QTest::newRow("559") << 559.0 << 1 << 559.0;
    }
    void fieldColumns()
    {
        QFETCH(qreal, available);
        QFETCH(int, columns);
        QFETCH(qreal, width);
        QCOMPARE(ParametrePage::fieldColumns(available), columns);
        QCOMPARE(ParametrePage::fieldWidth(available), width);
    }

    // The page counts as narrow below a width of 600; at exactly 600 it is wide.
    void narrowPage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("599") << 599 << true;
        QTest::newRow("600") << 600 << false;
    }
    void narrowPage()
    {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        openPage(width);
        QCOMPARE(page->isNarrow(), narrow);
        auto *card = page->findChild<QWidget *>(QStringLiteral("pharmacieFields"));
        // Waits for layout to give the field card a real width before any size is compared.
        QTRY_VERIFY(card->width() > 0);
        if (narrow)
            QTRY_COMPARE(button()->width(), card->width()); // full width
        else
            QTRY_VERIFY(button()->width() < card->width());
        // Whatever the layout, the button is never narrower than 280.
        QVERIFY(button()->width() >= 280);
    }

    void aLateSaveShowsNothing()
    {
        openPage();
        DevOverride never;
        never.noReply = true;
        env->server().setOverride("PUT", QStringLiteral("pharmacies/1"), never);
        retype("nom", QStringLiteral("Trop tard"));
        QTest::mouseClick(button(), Qt::LeftButton);
        // The save must really be in flight before the page is deleted.
        QTRY_COMPARE(saves().size(), 1);
        int finished = 0;
        // Counts every reply finished on the shared network manager. The lambda holds the local
        // counter by reference, so the connection is removed before the counter goes out of scope.
        connect(Http::manager(), &QNetworkAccessManager::finished, this, [&finished] { ++finished; });
        // Leaving the page drops its request; the step that awaited it ends silently.
        delete page.data();
        // The dropped request still reports finished exactly once.
        QTRY_COMPARE(finished, 1);
        disconnect(Http::manager(), nullptr, this, nullptr);
        // The step that was awaiting the save leaves no snack bar and no change to the session's
        // name.
        QVERIFY(snackTexts().isEmpty());
        QCOMPARE(UserManager::instance().nom(), QStringLiteral("Pharmacie du Niger"));
    }
};

MIRVOLA_TEST_MAIN(TestParametre)
#include "tst_parametre.moc"
