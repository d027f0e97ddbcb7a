// The local store, the credential store and the pharmacy identity.
#include "core/api_error.h"
#include "core/infoetablissement.h"
#include "core/store.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTest>

namespace {

// Builds the stored user as compact JSON text with a fixed first and last name. An undefined value
// leaves the "etablissements" key out entirely, which is what separates the "no list" row below
// from the "null list" row.
QString userJson(const QJsonValue &etablissements)
{
    QJsonObject user{{QStringLiteral("prenom"), QStringLiteral("Awa")},
                     {QStringLiteral("nom"), QStringLiteral("Barry")}};
    if (!etablissements.isUndefined())
        user.insert(QStringLiteral("etablissements"), etablissements);
    return QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact));
}

// Wraps one pharmacy as the only entry of a list, under "etablissement_sante", which is the shape
// the identity getters read.
QJsonArray pharmacies(const QJsonObject &first)
{
    return QJsonArray{QJsonObject{{QStringLiteral("etablissement_sante"), first}}};
}

// Town, country and phone are fixed, so tests vary only the name and the address. The address is a
// QJsonValue so a test can pass null as well as text.
QJsonObject pharmacy(const QString &nom, const QJsonValue &adresse)
{
    return QJsonObject{{QStringLiteral("nom"), nom},
                       {QStringLiteral("adresse"), adresse},
                       {QStringLiteral("ville"), QStringLiteral("Kindia")},
                       {QStringLiteral("pays"), QStringLiteral("Guinée")},
                       {QStringLiteral("telephone"), QStringLiteral("620000000")}};
}

// The store's token calls are coroutines and the test cannot block on them. Each helper sets *done
// when it finishes, and the test polls that flag with QTRY_VERIFY. The token is taken by value so
// it is kept in the coroutine frame across the suspension. The pointers must stay valid until done
// is set; they point at locals of the test that waits.
QCoro::Task<void> storeToken(QString token, bool *done)
{
    co_await LocalStore::instance().setToken(token);
    *done = true;
}

// *out is written before *done, so the result is already there once the waiting test sees done
// become true.
QCoro::Task<void> readStoredToken(std::optional<QString> *out, bool *done)
{
    *out = co_await LocalStore::instance().token();
    *done = true;
}

// Same pattern for removing the token: the caller waits on *done before it checks anything.
QCoro::Task<void> dropToken(bool *done)
{
    co_await LocalStore::instance().removeToken();
    *done = true;
}

} // namespace

class TestSessionStore : public QObject
{
    Q_OBJECT
    TestEnv *env = nullptr;

private slots:
    // One environment serves the whole run, and init resets it before every test so each test
    // starts from an empty store.
    void initTestCase() { env = new TestEnv; }
    void cleanupTestCase() { delete env; }
    void init() { env->reset(); }

    // With nothing stored, loading gives empty texts and no user rather than an error.
    void freshInstallationGivesEmptyTexts()
    {
        UserManager::instance().loadUserNow();
        const UserManager &u = UserManager::instance();
        QCOMPARE(u.nom(), QString());
        QCOMPARE(u.adresse(), QString());
        QCOMPARE(u.ville(), QString());
        QCOMPARE(u.pays(), QString());
        QCOMPARE(u.telephone(), QString());
        QVERIFY(!u.user());
    }

    // Two pharmacies are stored, but every getter must read only the first; the second has a
    // non-null address, so reading it would show up as a non-empty adresse.
    void gettersReadTheFirstPharmacy()
    {
        QJsonArray two = pharmacies(pharmacy(QStringLiteral("Pharmacie Élan"), QJsonValue::Null));
        two.append(QJsonObject{
            {QStringLiteral("etablissement_sante"), pharmacy(QStringLiteral("Autre"), QStringLiteral("x"))}});
        LocalStore::instance().setUser(userJson(two));
        UserManager::instance().loadUserNow();
        const UserManager &u = UserManager::instance();
        QCOMPARE(u.nom(), QStringLiteral("Pharmacie Élan"));
        QCOMPARE(u.adresse(), QString()); // null address reads as empty while the others keep their texts
        QCOMPARE(u.ville(), QStringLiteral("Kindia"));
        QCOMPARE(u.pays(), QStringLiteral("Guinée"));
        QCOMPARE(u.telephone(), QStringLiteral("620000000"));
        // The address line puts " , " between address, town and country. The empty address still
        // takes its slot, so the line begins with a space and a comma.
        QCOMPARE(establishmentAddressLine(), QStringLiteral(" , Kindia , Guinée"));
    }

    // A new user must never print the previous user's pharmacy.
    void aNewUserResetsThePreviousPharmacy_data()
    {
        // Each row is a second user with no usable first pharmacy: an empty list, no key, a null
        // list, or a null pharmacy.
        QTest::addColumn<QString>("secondUser");
        QTest::newRow("empty list") << userJson(QJsonArray());
        QTest::newRow("no list") << userJson(QJsonValue(QJsonValue::Undefined));
        QTest::newRow("null list") << userJson(QJsonValue::Null);
        QTest::newRow("null pharmacy") << userJson(
            QJsonArray{QJsonObject{{QStringLiteral("etablissement_sante"), QJsonValue::Null}}});
    }
    // The first user sets the name "Ancienne" so that the reset can be seen. The second load must
    // empty the name and still give the user itself, so only the pharmacy is dropped.
    void aNewUserResetsThePreviousPharmacy()
    {
        QFETCH(QString, secondUser);
        LocalStore::instance().setUser(
            userJson(pharmacies(pharmacy(QStringLiteral("Ancienne"), QStringLiteral("Rue 1")))));
        UserManager::instance().loadUserNow();
        QCOMPARE(UserManager::instance().nom(), QStringLiteral("Ancienne"));
        LocalStore::instance().setUser(secondUser);
        UserManager::instance().loadUserNow();
        QCOMPARE(UserManager::instance().nom(), QString());
        QCOMPARE(UserManager::instance().user()->value(QStringLiteral("prenom")).toString(), QStringLiteral("Awa"));
    }

    // Both kinds of bad data throw ApiError: text that is not JSON, and JSON whose
    // "etablissements" is a string instead of a list.
    void unreadableStoredUserFails()
    {
        LocalStore::instance().setUser(QStringLiteral("{pas du json"));
        QVERIFY_THROWS_EXCEPTION(ApiError, UserManager::instance().loadUserNow());
        LocalStore::instance().setUser(userJson(QStringLiteral("texte")));
        QVERIFY_THROWS_EXCEPTION(ApiError, UserManager::instance().loadUserNow());
    }

    // The token is stored, then other settings are written, so the file on disk is known to hold
    // real entries. The two key names found in it show the file was written, which makes the
    // token's absence meaningful. Reading the token back through the store shows it was kept
    // somewhere else.
    void tokenNeverLandsInTheSettingsFile()
    {
        const QString secret = QStringLiteral("42|tres-secret-jeton");
        bool done = false;
        storeToken(secret, &done);
        QTRY_VERIFY(done);
        LocalStore::instance().setUser(userJson(QJsonArray()));
        LocalStore::instance().setConnectionMode(false);
        LocalStore::instance().setPrinterAddress(QStringLiteral("usb://imprimante"));
        // Flushes the settings to disk before the raw file is read; without it the file could lag
        // behind.
        LocalStore::instance().settings().sync();

        QFile file(env->settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.contains("tres-secret-jeton"));
        QVERIFY(text.contains("connection_mode"));
        QVERIFY(text.contains("imprimante_adresse"));

        // The flag is reset before it is reused; otherwise the wait below would pass at once.
        std::optional<QString> read;
        done = false;
        readStoredToken(&read, &done);
        QTRY_VERIFY(done);
        QCOMPARE(read.value_or(QString()), secret);
    }

    void removingTheTokenKeepsTheUser()
    {
        // After signing in, only the token is removed; the user must survive.
        env->signIn();
        bool done = false;
        dropToken(&done);
        QTRY_VERIFY(done);
        std::optional<QString> read;
        done = false;
        readStoredToken(&read, &done);
        QTRY_VERIFY(done);
        QVERIFY(!read);
        QVERIFY(LocalStore::instance().user().has_value());
        // What survives a restart: a new settings object over the same file.
        QSettings again(env->settingsPath(), QSettings::IniFormat);
        // The INI file as a fresh QSettings reads it: "user" present, "token" absent.
        QVERIFY(again.contains(QStringLiteral("user")));
        QVERIFY(!again.contains(QStringLiteral("token")));
    }

    void absentKeysReadAsNone()
    {
        // connectionMode is an optional bool, so an unset key reads as no value, which differs
        // from a stored false as checked below.
        QVERIFY(!LocalStore::instance().connectionMode());
        QVERIFY(!LocalStore::instance().user());
        QVERIFY(!LocalStore::instance().printerAddress());
        LocalStore::instance().setConnectionMode(false);
        QCOMPARE(LocalStore::instance().connectionMode(), std::optional<bool>(false));
    }
};

MIRVOLA_TEST_MAIN(TestSessionStore)
#include "tst_session_store.moc"
