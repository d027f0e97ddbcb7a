// The readable-record rule of each kind of record: which server records a page
// may show, and how a list of them is read.
#include "core/api_error.h"
#include "core/format.h"
#include "models/readable.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Text that is not a JSON object, whether through a typo or because it is a list, gives an empty
// object, which kinds() rejects with QVERIFY2 printing the text.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The rules by name, for the table.
Readable::Rule ruleNamed(const QString &name)
{
    // Built once, on the first call; it maps each kind name used in kinds_data to its Readable
    // rule.
    static const QMap<QString, Readable::Rule> rules = {
        {"product", &Readable::product},
        {"shelf", &Readable::shelf},
        {"saleCartLine", &Readable::saleCartLine},
        {"purchaseCartLine", &Readable::purchaseCartLine},
        {"sale", &Readable::sale},
        {"order", &Readable::order},
        {"client", &Readable::client},
        {"supplier", &Readable::supplier},
        {"account", &Readable::account},
        {"user", &Readable::user},
        {"journalLine", &Readable::journalLine},
        {"invoiceLine", &Readable::invoiceLine},
        {"productReturn", &Readable::productReturn},
        {"bestSeller", &Readable::bestSeller},
        {"dashboardBestSeller", &Readable::dashboardBestSeller},
        {"searchedProduct", &Readable::searchedProduct},
        {"expense", &Readable::expense},
        {"loss", &Readable::loss},
        {"pharmacy", &Readable::pharmacy},
    };
    // An unknown name gives a default Rule, on which kinds() fails with QVERIFY(rule) instead of
    // calling it.
    return rules.value(name);
}

} // namespace

class TestReadable : public QObject
{
    Q_OBJECT

private slots:
    // Each kind: its record as the server sends it, then the record with one
    // thing its row or form shows gone or out of sense.
    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("readable");
        // Each row holds the kind name that ruleNamed looks up, the record as raw JSON text, and
        // whether the rule accepts it.
        const auto row = [](const char *name, const char *kind, const char *record, bool readable) {
            QTest::newRow(name) << QString::fromLatin1(kind) << QByteArray(record) << readable;
        };
        // A full product; a price sent as numeric text, as prix_cession is here, is accepted.
        row("product", "product",
            R"({"id":1,"designation":"AMOXICILLINE","prix_public":12500,"prix_cession":"9000","quantite":120,"date_peremption":"2028-01-19"})",
            true);
        // A null expiry counts as absent and keeps the record.
        row("product without expiry", "product", R"({"id":1,"designation":"A","date_peremption":null})", true);
        // The id must be a positive whole number: 0, -1, 2.5 and letters are refused, while
        // numeric text such as "7" is accepted.
        row("product id 0", "product", R"({"id":0,"designation":"A"})", false);
        row("product id -1", "product", R"({"id":-1,"designation":"A"})", false);
        row("product id 2.5", "product", R"({"id":2.5,"designation":"A"})", false);
        row("product id text of letters", "product", R"({"id":"x","designation":"A"})", false);
        row("product id as text", "product", R"({"id":"7","designation":"A"})", true);
        // The designation must be a string with a visible character: blanks, direction marks alone
        // or a number are refused.
        row("product blank designation", "product", R"({"id":1,"designation":"  "})", false);
        row("product designation of controls only", "product", R"({"id":1,"designation":"\u202e\u200f"})", false);
        row("product designation a number", "product", R"({"id":1,"designation":-1})", false);
        // Amounts must be non-negative and within range: -1 is refused, as are the text 1e9999,
        // which overflows a double, and even 1e308.
        row("product price -1", "product", R"({"id":1,"designation":"A","prix_public":-1})", false);
        row("product price 1e9999", "product", R"({"id":1,"designation":"A","prix_public":"1e9999"})", false);
        row("product price 1e308", "product", R"({"id":1,"designation":"A","prix_cession":1e308})", false);
        // Negative quantities are refused for products, unlike journal lines.
        row("product quantity -5", "product", R"({"id":1,"designation":"A","quantite":-5})", false);
        // An expiry must be a date string; a list, an object or an impossible date such as 30
        // February is refused.
        row("product expiry []", "product", R"({"id":1,"designation":"A","date_peremption":[]})", false);
        row("product expiry {}", "product", R"({"id":1,"designation":"A","date_peremption":{}})", false);
        row("product expiry not a date", "product", R"({"id":1,"designation":"A","date_peremption":"2028-02-30"})",
            false);
        row("shelf", "shelf", R"({"id":1,"rayons":"ANTIBIOTIQUES"})", true);
        row("shelf blank", "shelf", R"({"id":1,"rayons":" "})", false);
        // A cart line's name comes from its nested produit object; a line is refused without that
        // object, with a blank designation, without a quantity or with a negative one.
        row("sale cart line", "saleCartLine",
            R"({"id":3,"produit_id":1,"quantite":2,"prix_public":12500,"produit":{"designation":"A"}})", true);
        row("sale cart line id 0", "saleCartLine",
            R"({"id":0,"quantite":2,"prix_public":1,"produit":{"designation":"A"}})", false);
        row("sale cart line without product", "saleCartLine", R"({"id":3,"quantite":2,"prix_public":1})", false);
        row("sale cart line product blank", "saleCartLine", R"({"id":3,"quantite":2,"produit":{"designation":""}})",
            false);
        row("sale cart line quantity -1", "saleCartLine", R"({"id":3,"quantite":-1,"produit":{"designation":"A"}})",
            false);
        row("sale cart line without quantity", "saleCartLine", R"({"id":3,"produit":{"designation":"A"}})", false);
        // Purchase lines also carry the cost price and expiry; a negative cost price is refused.
        row("purchase cart line", "purchaseCartLine",
            R"({"id":3,"quantite":2,"prix_cession":900,"date_peremption":"2028-01-01","produit":{"designation":"A"}})",
            true);
        row("purchase cart line price -1", "purchaseCartLine",
            R"({"id":3,"quantite":2,"prix_cession":-1,"produit":{"designation":"A"}})", false);
        row("sale", "sale",
            R"({"id":1,"identifiant":"FV-1","date_facture":"2026-12-15","montant_total":40000,"remise":0,"totalReglements":40000,"created_at":"2026-12-15T10:15:00.000000Z"})",
            true);
        // What the server may send empty keeps the record: its link shows a dash.
        row("sale with a blank number", "sale", R"({"id":1,"identifiant":" ","montant_total":1})", true);
        row("sale without number nor client", "sale",
            R"({"id":1,"identifiant":null,"montant_total":0,"client":null,"ligne_vente":[]})", true);
        // The number may be blank or null but not of another type: 12 given as a number is
        // refused.
        row("sale number a number", "sale", R"({"id":1,"identifiant":12,"montant_total":1})", false);
        // An id alone is refused, as are a missing id, a negative total and a created_at that is
        // an object.
        row("sale of an id alone", "sale", R"({"id":7})", false);
        row("sale without id", "sale", R"({"identifiant":"FV-1","montant_total":1})", false);
        row("sale amount -1", "sale", R"({"id":1,"identifiant":"FV-1","montant_total":-1})", false);
        row("sale created at {}", "sale", R"({"id":1,"identifiant":"FV-1","created_at":{}})", false);
        // Orders follow the same rule as sales: an empty or missing number is kept when the record
        // has a total.
        row("order", "order",
            R"({"id":1,"identifiant":"CA-1","montant_total":1405000,"created_at":"2026-11-15T09:12:00Z"})", true);
        // A paid amount given as the text 1e9999 overflows and is refused.
        row("order paid 1e9999", "order", R"({"id":1,"identifiant":"CA-1","totalReglements":"1e9999"})", false);
        row("order typed without a number", "order",
            R"({"id":5,"identifiant":"","montant_total":32000,"fournisseur":null,"date_facture":null})", true);
        row("order without number nor lines", "order", R"({"id":5,"montant_total":32000})", true);
        // A list as the number, an id alone, id 0, or a total that is a word are each refused.
        row("order number a list", "order", R"({"id":5,"identifiant":[],"montant_total":32000})", false);
        row("order of an id alone", "order", R"({"id":7})", false);
        row("order id 0", "order", R"({"id":0,"identifiant":"","montant_total":32000})", false);
        row("order amount a word", "order", R"({"id":5,"identifiant":"","montant_total":"abc"})", false);
        // A client needs one of prenom or nom; the last name alone is enough, but blanks and null
        // are not.
        row("client", "client", R"({"id":1,"prenom":"FATOUMATA","nom":"BAH","telephone":"622"})", true);
        row("client last name only", "client", R"({"id":1,"prenom":"","nom":"BAH"})", true);
        row("client without a name", "client", R"({"id":1,"prenom":" ","nom":null,"telephone":"622"})", false);
        // A supplier needs prenom: with it empty the record is refused even though nom is set,
        // unlike a client.
        row("supplier", "supplier", R"({"id":1,"prenom":"LABOREX","nom":"KALOUM"})", true);
        row("supplier with an address only", "supplier", R"({"id":1,"prenom":"","nom":"KALOUM"})", false);
        // Account totals are checked like other amounts: a negative total_reglements is refused.
        row("account", "account",
            R"({"id":1,"prenom":"A","nom":"B","total_achats":10,"total_reglements":4,"reste_a_payer":6})", true);
        row("account paid -1", "account", R"({"id":1,"prenom":"A","total_reglements":-1})", false);
        // A user with both names blank is refused despite having a matricule.
        row("user", "user", R"({"id":1,"prenom":"Aïssatou","nom":"Diallo","matricule":"MRV1"})", true);
        row("user without a name", "user", R"({"id":1,"prenom":"","nom":" ","matricule":"MRV1"})", false);
        // Journal lines need no id; a negative quantity is kept, as for a return, but the quantity
        // must be present and the price non-negative.
        row("journal line", "journalLine", R"({"designation":"A","prix_public":100,"quantite":2})", true);
        row("journal line of a return", "journalLine", R"({"designation":"A","prix_public":100,"quantite":-2})", true);
        row("journal line without product", "journalLine", R"({"designation":"","prix_public":100,"quantite":2})",
            false);
        row("journal line price -1", "journalLine", R"({"designation":"A","prix_public":-1,"quantite":2})", false);
        row("journal line without quantity", "journalLine", R"({"designation":"A","prix_public":1})", false);
        // Invoice lines take their name from produits, in the plural; prices may be absent, but
        // the quantity must be a number.
        row("invoice line", "invoiceLine", R"({"quantite":2,"prix_public":100,"produits":{"designation":"A"}})", true);
        row("invoice line without product", "invoiceLine", R"({"quantite":2,"prix_public":100})", false);
        row("invoice line without prices", "invoiceLine", R"({"quantite":2,"produits":{"designation":"A"}})", true);
        row("invoice line quantity a word", "invoiceLine", R"({"quantite":"x","produits":{"designation":"A"}})", false);
        // A return whose produit object has no designation is refused.
        row("return", "productReturn",
            R"({"id":1,"quantite":1,"prix_cession":900,"created_at":"2026-12-01T08:00:00Z","produit":{"designation":"A"}})",
            true);
        row("return without product", "productReturn", R"({"id":1,"quantite":1,"produit":{}})", false);
        // Best sellers carry no id; the designation must be non-blank and the quantity
        // non-negative.
        row("best seller", "bestSeller", R"({"rayons":"X","designation":"A","quantite":3,"montant_total":300})", true);
        row("best seller blank", "bestSeller", R"({"designation":"","quantite":3})", false);
        row("best seller quantity -1", "bestSeller", R"({"designation":"A","quantite":-1})", false);
        // total_ventes given as overflowing text is refused.
        row("dashboard best seller", "dashboardBestSeller", R"({"designation":"A","total_ventes":3})", true);
        row("dashboard best seller 1e9999", "dashboardBestSeller", R"({"designation":"A","total_ventes":"1e9999"})",
            false);
        // The searched product's name is read from the nested produits; an id alone there is
        // refused.
        row("searched product", "searchedProduct", R"({"produits":{"id":1,"designation":"A"},"total_recherches":4})",
            true);
        row("searched product without name", "searchedProduct", R"({"produits":{"id":1},"total_recherches":4})", false);
        // An expense keeps a blank or null label, category and payment mode, but its amount must
        // be present, a number and non-negative, and its id positive.
        row("expense", "expense",
            R"({"id":1,"categories":"Salaires","libelle":"Octobre","montant":2400000,"created_at":"2026-10-31T17:20:00.000000Z"})",
            true);
        row("expense amount -1", "expense", R"({"id":1,"libelle":"X","montant":-1})", false);
        row("expense with a blank label and category", "expense",
            R"({"id":1,"libelle":" ","categories":"","montant":1})", true);
        row("expense of an amount alone", "expense",
            R"({"id":9,"montant":12500,"libelle":null,"categories":null,"mode_paiement":null,"created_at":"2026-12-15T10:15:00.000000Z"})",
            true);
        row("expense id 0", "expense", R"({"id":0,"montant":12500})", false);
        row("expense without its amount", "expense", R"({"id":9,"libelle":"Eau"})", false);
        row("expense amount a word", "expense", R"({"id":9,"montant":"douze"})", false);
        // created_at must be a date string; a number that merely looks like a date is refused.
        row("expense created at a number", "expense", R"({"id":9,"montant":1,"created_at":20261215})", false);
        row("loss", "loss",
            R"({"id":1,"quantite":3,"prix_cession":10500,"created_at":"2026-01-14T09:30:00.000000Z","produit":{"designation":"A"}})",
            true);
        // A loss whose created_at is a list is refused.
        row("loss created at []", "loss", R"({"id":1,"created_at":[],"produit":{"designation":"A"}})", false);
        // A pharmacy needs a positive id and a non-blank string name; its other fields may be
        // null.
        row("pharmacy", "pharmacy", R"({"id":1,"nom":"Pharmacie du Niger","telephone":"+224"})", true);
        row("pharmacy id 0, blank name, no telephone", "pharmacy", R"({"id":0,"nom":" ","telephone":null})", false);
        row("pharmacy blank name", "pharmacy", R"({"id":1,"nom":" "})", false);
        row("pharmacy with its name alone", "pharmacy",
            R"({"id":1,"nom":"P","telephone":null,"email":null,"pays":null,"ville":null,"adresse":null})", true);
        row("pharmacy name a number", "pharmacy", R"({"id":1,"nom":-1})", false);
        // An id given as the text 1E9999 is refused like any id that is not a whole number in
        // range.
        row("pharmacy id 1E9999", "pharmacy", R"({"id":"1E9999","nom":"P"})", false);
    }
    void kinds()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, record);
        QFETCH(bool, readable);
        // Looked up by name, so one data table covers every kind.
        const Readable::Rule rule = ruleNamed(kind);
        QVERIFY(rule);
        const QJsonObject o = json(record.constData());
        // A typo in a record's JSON fails here, with the record printed, instead of passing as an
        // unreadable record.
        QVERIFY2(!o.isEmpty(), record.constData());
        QCOMPARE(rule(o), readable);
    }

    // The dates a record may carry: absent, or a date or a date and time as the server writes them.
    void dates_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("readable");
        // Undefined stands for a key absent from the record; absent, null and empty all count as
        // no date and are accepted.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("empty") << QJsonValue(QString()) << true;
        QTest::newRow("date") << QJsonValue("2026-12-15") << true;
        // Microseconds with Z, a space separator with an offset, and minutes without seconds are
        // all accepted.
        QTest::newRow("microseconds, UTC") << QJsonValue("2026-12-15T10:15:00.000000Z") << true;
        QTest::newRow("space, offset") << QJsonValue("2026-12-15 10:15:00+01:00") << true;
        QTest::newRow("minutes only") << QJsonValue("2026-12-15T10:15") << true;
        // Refused: an impossible day, words, junk after the date, and any value that is not a
        // string.
        QTest::newRow("30 February") << QJsonValue("2026-02-30") << false;
        QTest::newRow("words") << QJsonValue("demain") << false;
        QTest::newRow("trailing junk") << QJsonValue("2026-12-15Tx") << false;
        QTest::newRow("a number") << QJsonValue(20261215) << false;
        QTest::newRow("a list") << QJsonValue(QJsonArray()) << false;
        QTest::newRow("an object") << QJsonValue(QJsonObject()) << false;
    }
    void dates()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, readable);
        QCOMPARE(Readable::date(value), readable);
    }

    // Payment modes carry no id: a mode is its name.
    void paymentModes()
    {
        // A mode is accepted either as an object with a non-blank mode_paiements or as a bare
        // string.
        QVERIFY(Readable::paymentMode(QJsonObject{{"mode_paiements", "Espèces"}}));
        QVERIFY(Readable::paymentMode(QJsonValue("Orange Money")));
        // Refused: a blank name, an object holding only an id, a number, and null.
        QVERIFY(!Readable::paymentMode(QJsonObject{{"mode_paiements", " "}}));
        QVERIFY(!Readable::paymentMode(QJsonObject{{"id", 3}}));
        QVERIFY(!Readable::paymentMode(QJsonValue(4)));
        QVERIFY(!Readable::paymentMode(QJsonValue(QJsonValue::Null)));
    }

    // A list: empty is nothing; none but junk is a failed load; of a mixed list
    // the readable records alone, in order.
    void lists_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("kept"); // -1: the list is refused
        // An empty list keeps nothing and is not a failure.
        QTest::newRow("empty") << QByteArray("[]") << 0;
        // Every element fails the shelf rule, so the list as a whole is refused.
        QTest::newRow("non-records only")
            << QByteArray(R"(["", "  ", 0, -1, null, true, [], {}, {"id":0}, {"id":7}, {"id":-4,"rayons":"X"}])") << -1;
        // Objects shaped like shelves but unreadable are refused in the same way.
        QTest::newRow("unreadable records only")
            << QByteArray(R"([{"id":1,"rayons":" "}, {"id":"x","rayons":"A"}, {"id":2.5,"rayons":"B"}])") << -1;
        // null, "x" and the id 0 record are dropped; A and C remain, in that order, C with its id
        // given as the text "3".
        QTest::newRow("mixed")
            << QByteArray(R"([null, {"id":1,"rayons":"A"}, "x", {"id":0,"rayons":"B"}, {"id":"3","rayons":"C"}])") << 2;
    }
    void lists()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, kept);
        const QJsonArray array = QJsonDocument::fromJson(list).array();
        if (kept < 0) {
            // By default, a list that has elements but none readable throws ApiError.
            QVERIFY_THROWS_EXCEPTION(ApiError, Readable::keep(array, &Readable::shelf));
            // A dialog's lines or an export: nothing to show, no failure.
            const Format::KeptRecords none = Readable::keep(array, &Readable::shelf, Readable::IfNone::Empty);
            QVERIFY(none.records.isEmpty());
            // Every element counts as unreadable even though nothing is thrown.
            QCOMPARE(none.unreadable, array.size());
            return;
        }
        const Format::KeptRecords out = Readable::keep(array, &Readable::shelf);
        const QList<QJsonObject> records = out.objects();
        QCOMPARE(records.size(), kept);
        // The dropped count is what the page's note reports, for example 5 − 2 = 3 for the mixed
        // row.
        QCOMPARE(out.unreadable, array.size() - kept);
        for (const QJsonObject &r : records)
            QVERIFY(Readable::shelf(r));
        // Only the mixed row keeps two records, and it checks that their order is kept.
        if (kept == 2) {
            QCOMPARE(records.at(0).value("rayons").toString(), QStringLiteral("A"));
            QCOMPARE(records.at(1).value("rayons").toString(), QStringLiteral("C"));
        }
    }

    // A form's record that is unreadable is refused, not shown blank.
    void formRecord()
    {
        // require throws ApiError for an unreadable record instead of returning it.
        QVERIFY_THROWS_EXCEPTION(
            ApiError, Readable::require(json(R"({"id":0,"nom":" ","telephone":null})"), &Readable::pharmacy));
        try {
            Readable::require(json(R"({"id":0,"nom":" "})"), &Readable::pharmacy);
        } catch (const ApiError &e) {
            // The failure text is the general unexpected-reply message, not one naming a field.
            QCOMPARE(e.failureText(), QStringLiteral("Réponse inattendue du serveur"));
        }
        // A readable record is returned as given.
        QCOMPARE(Readable::require(json(R"({"id":1,"nom":"P"})"), &Readable::pharmacy).value("nom").toString(),
                 QStringLiteral("P"));
    }

    // A long list is looked at in ranges on several threads: the same records as one pass.
    void longList()
    {
        QJsonArray list;
        // Only an i with i % 3 == 0 makes a readable product; the others have a blank designation.
        for (int i = 0; i < 20000; ++i)
            list.append(i % 3 == 0 ? QJsonValue(QJsonObject{{"id", i + 1},
                                                            {"designation", "P"},
                                                            {"date_peremption", "2028-01-01T00:00:00.000000Z"}})
                                   : QJsonValue(QJsonObject{{"id", i + 1}, {"designation", " "}}));
        const Format::KeptRecords out = Readable::keep(list, &Readable::product);
        const QJsonArray &kept = out.records;
        // i runs from 0 to 19999, and the multiples of 3 in that range, 0 to 19998, number 6667,
        // so 13333 are unreadable.
        QCOMPARE(kept.size(), qsizetype(6667));
        QCOMPARE(out.unreadable, qsizetype(20000 - 6667));
        // Ids are i + 1, so the first kept record is 1 (i = 0) and the last is 19999 (i = 19998),
        // which shows that order is kept across the whole list.
        QCOMPARE(kept.first().toObject().value("id").toInt(), 1);
        QCOMPARE(kept.last().toObject().value("id").toInt(), 19999);
    }
};

MIRVOLA_TEST_MAIN(TestReadable)
#include "tst_readable.moc"
