// The product edit and creation dialogs: the pricing rules as the user types, the
// price fields' filter, the required fields, and the save against the stand-in server.
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/notification.h"
#include "models/product_pricing.h"
#include "screens/admin/produits/product_dialog.h"
#include "screens/admin/produits/product_list.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <limits>
#include <memory>

namespace {

// The page a dialog opens over: it counts what the dialog asks of it.
struct FakePage
{
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    bool loading = false;
    int loadingOn = 0;
    int reloads = 0;
    std::optional<QString> reloadError;
    ProductFormValues kept;

    ProductDialogHost host()
    {
        ProductDialogHost h;
        h.setLoading = [this](bool on) {
            loading = on;
            loadingOn += on ? 1 : 0;
        };
        h.reload = [this]() { return reload(this); };
        h.keep = [this](const ProductFormValues &v) { kept = v; };
        return h;
    }

    static QCoro::Task<std::optional<QString>> reload(FakePage *page)
    {
        ++page->reloads;
        co_return page->reloadError;
    }
};

QJsonArray shelves()
{
    return QJsonArray{QJsonObject{{"id", 1}, {"rayons", "ANTIBIOTIQUES"}},
                      QJsonObject{{"id", 2}, {"rayons", "ANTALGIQUES"}}};
}

ProductFormValues dialogRow(const QString &cession = QStringLiteral("9000"),
                            const QString &pub = QStringLiteral("12500"))
{
    ProductFormValues v;
    v.designation = QStringLiteral("AMOXICILLINE 500MG GÉLULES");
    v.prixCession = cession;
    v.prixPublic = pub;
    v.quantite = QStringLiteral("120");
    v.datePeremption = QStringLiteral("2028-01-19");
    v.qrcode = QStringLiteral("MRV1001");
    v.rayonId = 1;
    return v;
}

QLineEdit *dialogEdit(QWidget *dialog, const char *name)
{
    auto *e = dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
    if (!e)
        qFatal("no field %s", name);
    return e;
}

// Replaces the field's text by a paste, as the user would.
void pasteOver(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(field, QKeySequence::Paste);
}

void retype(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

} // namespace

class TestProductDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakePage> page;

    ProductDialog *open(ProductDialog::Mode mode, const ProductFormValues &values, qint64 id = 1)
    {
        auto *d = new ProductDialog(mode, id, values, shelves(), page->host(), page->widget.get());
        d->open();
        return d;
    }

private slots:
    void init()
    {
        if (!env)
            env = std::make_unique<TestEnv>();
        else
            env->reset();
        env->signIn();
        page = std::make_unique<FakePage>();
        page->widget->resize(1200, 800);
        page->widget->show();
        ToastHost::instance().setHost(page->widget.get()); // as the application window is
    }
    void cleanup()
    {
        ToastHost::instance().setHost(nullptr);
        page.reset();
        TestEnv::closeToasts();
    }

    void rules()
    {
        using namespace ProductPricing;
        using Price = std::optional<qint64>;
        QCOMPARE(publicFromCession(500), Price(700));
        QCOMPARE(publicFromCession(123), Price(172));
        QCOMPARE(publicFromCession(7), Price(10));
        QCOMPARE(publicFromCession(0), Price(0));
        QCOMPARE(cessionFromPublic(700), Price(500));
        QCOMPARE(publicWithTva(500), Price(826));
        QCOMPARE(publicWithTva(125), Price(207)); // 206.5, a half, rounds up
        QVERIFY(holdsTva(500, 826));
        QVERIFY(!holdsTva(500, 700));
        QVERIFY(!holdsTva(2, 3)); // both rules give 3: the price says nothing of the TVA
        // A price field reads by the amount rule; what it refuses counts 0 for the rules.
        QCOMPARE(readPrice("1,500"), qint64(1500));
        QCOMPARE(readPrice("1.500"), qint64(1500)); // the franc has no subunit
        QCOMPARE(readPrice(""), qint64(0));
        QCOMPARE(readPrice("12,5"), qint64(0));
        QCOMPARE(readPrice("12345678901234567890"), qint64(0)); // refused before any arithmetic
        // No rule overflows, whatever it is given (the sanitizer checks every cast):
        // the largest price the field takes is priced, beyond a price's range is none.
        QCOMPARE(publicWithTva(Format::kMaxTypedFrancs), Price(1652000000000));
        QCOMPARE(publicFromCession(std::numeric_limits<qint64>::max()), Price());
        QCOMPARE(publicWithTva(std::numeric_limits<qint64>::max()), Price());
        QCOMPARE(cessionFromPublic(std::numeric_limits<qint64>::min()), Price());
        QCOMPARE(priceText(Price()), QString());
        QCOMPARE(wholeText(1e300), QStringLiteral("0"));
        // Prices received with decimals come into the edit dialog whole, so a digit
        // typed after them keeps their value.
        const ProductFormValues received =
            ProductList::editValues(QJsonObject{{"prix_cession", "5000.00"}, {"prix_public", 7000.4}, {"quantite", 3}});
        QCOMPARE(received.prixCession, QStringLiteral("5000"));
        QCOMPARE(received.prixPublic, QStringLiteral("7000"));
        QCOMPARE(ProductList::editValues(QJsonObject{}).prixCession, QStringLiteral("0"));
    }

    // The edit dialog: the rule follows "Prix Cession" as it is typed, and only then.
    void editPricing_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("typed"); // typed at the end of the field
        QTest::addColumn<bool>("emptyFirst");
        QTest::addColumn<QString>("cession");
        QTest::addColumn<QString>("publicPrice");
        QTest::newRow("500 gives 700") << "9000"
                                       << "500" << true << "500"
                                       << "700";
        QTest::newRow("1 2 3 gives 172") << "9000"
                                         << "123" << true << "123"
                                         << "172";
        QTest::newRow("digit after 500") << "500"
                                         << "5" << false << "5005"
                                         << "7007";
        QTest::newRow("groups of three") << "1"
                                         << ".500" << false << "1.500"
                                         << "2100";
        // Refused, kept as typed and red; the rule counts it 0, as the price
        // reader does an unreadable text.
        QTest::newRow("a letter is refused") << "500"
                                             << "x" << false << "500x"
                                             << "0";
        QTest::newRow("a decimal part is refused") << "12"
                                                   << ".5" << false << "12.5"
                                                   << "0";
    }
    void editPricing()
    {
        QFETCH(QString, received);
        QFETCH(QString, typed);
        QFETCH(bool, emptyFirst);
        QFETCH(QString, cession);
        QFETCH(QString, publicPrice);
        ProductDialog *d = open(ProductDialog::Mode::Edit, dialogRow(received, "700.0"));
        QLineEdit *c = dialogEdit(d, "prixCessionEdit");
        QLineEdit *p = dialogEdit(d, "prixPublicEdit");
        QCOMPARE(p->text(), QStringLiteral("700.0")); // shown as received until Prix Cession is typed in
        c->setFocus();
        if (emptyFirst) {
            c->selectAll();
            QTest::keyClick(c, Qt::Key_Backspace);
            QCOMPARE(p->text(), QStringLiteral("0"));
        }
        c->end(false);
        QTest::keyClicks(c, typed);
        QCOMPARE(c->text(), cession);
        QCOMPARE(p->text(), publicPrice);
        QCOMPARE(c->property("fieldError").toBool(), Format::readTypedFrancs(cession).isRefused());
        QCOMPARE(d->focusWidget(), c); // the focus stays in Prix Cession
        // Typing in Prix Public leaves Prix Cession alone here.
        QTest::keyClicks(p, "9");
        QCOMPARE(c->text(), cession);
        d->close();
    }

    void pastedGroupsRead()
    {
        ProductDialog *d = open(ProductDialog::Mode::Edit, dialogRow());
        QLineEdit *c = dialogEdit(d, "prixCessionEdit");
        pasteOver(c, QStringLiteral("1,500"));
        QCOMPARE(c->text(), QStringLiteral("1,500"));
        QCOMPARE(dialogEdit(d, "prixPublicEdit")->text(), QStringLiteral("2100"));
        QVERIFY(!c->property("fieldError").toBool());
        d->close();
    }

    // A 20-digit purchase price is refused before any arithmetic: Prix Public is
    // never a wrapped-around number, and nothing is sent.
    void hugePriceRefused()
    {
        ProductDialog *d = open(ProductDialog::Mode::Edit, dialogRow());
        QLineEdit *c = dialogEdit(d, "prixCessionEdit");
        retype(c, "12345678901234567890");
        QCOMPARE(c->text(), QStringLiteral("12345678901234567890"));
        QCOMPARE(dialogEdit(d, "prixPublicEdit")->text(), QStringLiteral("0"));
        QVERIFY(c->property("fieldError").toBool());
        d->findChild<QPushButton *>("modifierButton")->click();
        QTRY_VERIFY(TestEnv::hasToast(
            QStringLiteral("Prix Cession : Montant trop élevé (au plus 1\u202F000\u202F000\u202F000\u202F000 GNF)"),
            false));
        QVERIFY(d->isVisible());
        QVERIFY(!page->loading);
        QCOMPARE(env->server().requests().size(), 0);
        d->close();
    }

    // The edit dialog's TVA box says what the prices hold: ticked over a product
    // priced with the TVA (2 500 → 4 130), unticked by a hand edit of Prix Cession
    // that prices without it (3 500), and ticking it again prices with it, which is
    // what is saved.
    void editTvaBoxSaysWhatThePricesHold_data()
    {
        QTest::addColumn<QString>("prixPublic");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("priced with the TVA") << "4130" << true;
        QTest::newRow("priced without") << "3500" << false;
    }
    void editTvaBoxSaysWhatThePricesHold()
    {
        QFETCH(QString, prixPublic);
        QFETCH(bool, ticked);
        ProductDialog *d = open(ProductDialog::Mode::Edit, dialogRow(QStringLiteral("2500"), prixPublic));
        auto *tva = d->findChild<QCheckBox *>("tvaCheckBox");
        QVERIFY(tva && tva->isVisible());
        QCOMPARE(tva->isChecked(), ticked);
        QLineEdit *c = dialogEdit(d, "prixCessionEdit");
        QLineEdit *p = dialogEdit(d, "prixPublicEdit");
        retype(c, "2500");
        QCOMPARE(p->text(), QStringLiteral("3500"));
        QVERIFY(!tva->isChecked());
        tva->click();
        QCOMPARE(p->text(), QStringLiteral("4130"));
        QVERIFY(tva->isChecked());
        const QString layout = TestEnv::dialogPicture(d, QStringLiteral("ProductEditDialog-tva"));
        QVERIFY2(layout.isEmpty(), qPrintable(layout));
        QPointer<ProductDialog> guard(d);
        d->findChild<QPushButton *>("modifierButton")->click();
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Produit modifié avec succès"), true));
        QTRY_VERIFY(!guard);
        const auto sent = env->server().requestsTo("PUT", "produits-update/1");
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().body.contains("\"prix_cession\":2500.0"));
        QVERIFY(sent.first().body.contains("\"prix_public\":4130.0"));
    }

    // The creation dialog: 500 → 700, then ticked → 826.
    void createPricing()
    {
        ProductDialog *d = open(ProductDialog::Mode::Create, ProductFormValues());
        QLineEdit *c = dialogEdit(d, "prixCessionEdit");
        QLineEdit *p = dialogEdit(d, "prixPublicEdit");
        auto *tva = d->findChild<QCheckBox *>("tvaCheckBox");
        QCOMPARE(tva->text(), QStringLiteral("Voulez-vous appliquer la TVA (18 %) ?"));
        QVERIFY(!tva->isChecked());
        QTest::keyClicks(c, "500");
        QCOMPARE(p->text(), QStringLiteral("700"));
        tva->click();
        QCOMPARE(p->text(), QStringLiteral("826"));
        QVERIFY(page->kept.tva);
        tva->click();
        QCOMPARE(p->text(), QStringLiteral("826")); // unticking changes nothing else
        tva->click();
        // Typing after ticking applies the plain rule: 5000 gives 7000, not 8260;
        // the box, which says what the price holds, is then unticked.
        QTest::keyClicks(c, "0");
        QCOMPARE(p->text(), QStringLiteral("7000"));
        QVERIFY(!tva->isChecked());
        QVERIFY(!page->kept.tva);
        retype(p, "700");
        QCOMPARE(c->text(), QStringLiteral("500"));
        retype(c, "125");
        QCOMPARE(p->text(), QStringLiteral("175"));
        tva->click(); // ticked on 125
        QCOMPARE(p->text(), QStringLiteral("207"));
        // A hand edit of Prix Public prices without the TVA too.
        retype(p, "7005");
        QCOMPARE(c->text(), QStringLiteral("5004"));
        QVERIFY(!tva->isChecked());
        // A refused price is kept as typed, red, and counts 0 for the rule.
        retype(p, "7a0");
        QCOMPARE(p->text(), QStringLiteral("7a0"));
        QVERIFY(p->property("fieldError").toBool());
        QCOMPARE(c->text(), QStringLiteral("0"));
        p->selectAll();
        QTest::keyClick(p, Qt::Key_Backspace);
        QCOMPARE(c->text(), QStringLiteral("0"));
        // Quantité takes whole units as typed: "2.5" stays and is refused, never 25.
        QLineEdit *q = dialogEdit(d, "quantiteEdit");
        QTest::keyClicks(q, "2.5");
        QCOMPARE(q->text(), QStringLiteral("2.5"));
        QVERIFY(q->property("fieldError").toBool());
        d->close();
    }

    // A new product's dialog opens with the box matching its prices.
    void tvaBoxMatchesThePrices_data()
    {
        QTest::addColumn<QString>("cession");
        QTest::addColumn<QString>("prixPublic");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("plain prices") << "500"
                                      << "700" << false;
        QTest::newRow("prices with the TVA") << "500"
                                             << "826" << true;
        QTest::newRow("no prices yet") << ""
                                       << "" << true;
    }
    void tvaBoxMatchesThePrices()
    {
        QFETCH(QString, cession);
        QFETCH(QString, prixPublic);
        QFETCH(bool, ticked);
        ProductFormValues v;
        v.prixCession = cession;
        v.prixPublic = prixPublic;
        v.tva = true;
        ProductDialog *d = open(ProductDialog::Mode::Create, v);
        QCOMPARE(d->findChild<QCheckBox *>("tvaCheckBox")->isChecked(), ticked);
        // A pasted "1.500" is 1500: the franc has no subunit.
        QLineEdit *c = dialogEdit(d, "prixCessionEdit");
        pasteOver(c, QStringLiteral("1.500"));
        QCOMPARE(c->text(), QStringLiteral("1.500"));
        QCOMPARE(dialogEdit(d, "prixPublicEdit")->text(), QStringLiteral("2100"));
        QVERIFY(!d->findChild<QCheckBox *>("tvaCheckBox")->isChecked());
        d->close();
    }

    void designationInCapitals()
    {
        ProductDialog *d = open(ProductDialog::Mode::Create, ProductFormValues());
        QLineEdit *name = dialogEdit(d, "designationEdit");
        QTest::keyClicks(name, "para");
        name->setCursorPosition(2);
        QTest::keyClicks(name, "x");
        QCOMPARE(name->text(), QStringLiteral("PAXRA"));
        QCOMPARE(name->cursorPosition(), 5);
        d->close();
    }

    // Nothing goes out while a required value is missing; a designation of spaces is missing.
    void required_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("designation of spaces") << "designationEdit"
                                               << "   ";
        QTest::newRow("no quantity") << "quantiteEdit"
                                     << "";
        QTest::newRow("no purchase price") << "prixCessionEdit"
                                           << "";
        QTest::newRow("no date") << "datePeremptionEdit"
                                 << "";
    }
    void required()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        ProductDialog *d = open(ProductDialog::Mode::Edit, dialogRow());
        dialogEdit(d, field.toLatin1().constData())->setText(text);
        d->findChild<QPushButton *>("modifierButton")->click();
        QTRY_VERIFY(TestEnv::hasToast(ProductDialog::missingText(), false));
        QVERIFY(d->isVisible());
        QCOMPARE(page->loadingOn, 0);
        QCOMPARE(env->server().requests().size(), 0);
        d->close();
    }

    void createNeedsShelf()
    {
        ProductFormValues v = dialogRow();
        v.rayonId.reset();
        ProductDialog *d = open(ProductDialog::Mode::Create, v);
        d->findChild<QPushButton *>("soumettreButton")->click();
        QTRY_VERIFY(TestEnv::hasToast(ProductDialog::missingText(), false));
        QCOMPARE(env->server().requests().size(), 0);
        d->close();
    }

    void unreadableNumbers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toast");
        QTest::newRow("decimal quantity") << "quantiteEdit"
                                          << "2.5"
                                          << "Quantité invalide";
        QTest::newRow("negative quantity") << "quantiteEdit"
                                           << "-3"
                                           << "Quantité invalide";
        QTest::newRow("price with a letter") << "prixPublicEdit"
                                             << "70a"
                                             << "Prix Public : Montant invalide";
        QTest::newRow("price with a decimal part") << "prixPublicEdit"
                                                   << "700.5"
                                                   << "Prix Public : Montant en francs entiers";
        QTest::newRow("negative price") << "prixCessionEdit"
                                        << "-500"
                                        << "Prix Cession : Montant invalide";
    }
    void unreadableNumbers()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, toast);
        ProductDialog *d = open(ProductDialog::Mode::Edit, dialogRow());
        dialogEdit(d, field.toLatin1().constData())->setText(text);
        d->findChild<QPushButton *>("modifierButton")->click();
        QTRY_COMPARE(TestEnv::toastTexts().size(), 1);
        QCOMPARE(TestEnv::toastTexts().first(), toast);
        QVERIFY(d->isVisible());
        QVERIFY(!page->loading);
        QCOMPARE(env->server().requests().size(), 0);
        d->close();
    }

    void editSaves()
    {
        ProductFormValues v = dialogRow(QStringLiteral("500"), QStringLiteral("700.0"));
        v.rayonId = 99; // no loaded shelf has it: none selected, still saved with it
        ProductDialog *d = open(ProductDialog::Mode::Edit, v, 1);
        QCOMPARE(d->findChild<QComboBox *>("categorieCombo")->currentIndex(), -1);
        QPointer<ProductDialog> guard(d);
        // The server refuses shelf 99: the dialog stays with what was typed.
        d->findChild<QPushButton *>("modifierButton")->click();
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Le rayon sélectionné est invalide."), false));
        QVERIFY(guard && d->isVisible());
        QVERIFY(!page->loading);
        QVERIFY(d->findChild<QPushButton *>("modifierButton")->isEnabled());

        auto *combo = d->findChild<QComboBox *>("categorieCombo");
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        retype(dialogEdit(d, "designationEdit"), "  amoxicilline 1g ");
        d->findChild<QPushButton *>("modifierButton")->click();
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Produit modifié avec succès"), true));
        QTRY_VERIFY(!guard);
        QCOMPARE(page->reloads, 1);
        QVERIFY(!page->loading);
        const auto sent = env->server().requestsTo("PUT", "produits-update/1");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last().jsonKeys(), QStringList({"rayon_id", "designation", "quantite", "prix_cession",
                                                      "prix_public", "qrcode", "date_peremption"}));
        const QJsonObject body = sent.last().json().toObject();
        QCOMPARE(body.value("rayon_id").toInt(), 2);
        QCOMPARE(body.value("designation").toString(), QStringLiteral("AMOXICILLINE 1G"));
        // Whole francs, sent as decimals as the request gives them.
        QVERIFY(sent.last().body.contains("\"prix_cession\":500.0"));
        QVERIFY(sent.last().body.contains("\"prix_public\":700.0"));
        const auto stored = env->server().findById("produits", 1);
        QCOMPARE(stored->value("designation").toString(), QStringLiteral("AMOXICILLINE 1G"));
        QCOMPARE(stored->value("rayon_id").toInt(), 2);
    }

    // A stray click beside the panel must not throw away what was typed; Esc still cancels.
    void clickOutsideKeepsTheDialog()
    {
        ProductDialog *d = open(ProductDialog::Mode::Edit, dialogRow());
        QPointer<ProductDialog> guard(d);
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::qWait(50); // what does not happen: a close the click would have queued
        QVERIFY(d->isVisible());
        QTest::keyClick(d, Qt::Key_Escape);
        QTRY_VERIFY(!guard);
    }

    // Decision 6: no second request while the first runs.
    void submitDisabledWhileRunning()
    {
        env->server().setOverride("POST", "produits-store",
                                  DevOverride{200, R"({"message":"Produit enregistré"})", "application/json", 300});
        ProductFormValues v = dialogRow();
        v.designation = QStringLiteral("NOUVEAU");
        v.tva = true;
        v.prixPublic =
            ProductPricing::priceText(ProductPricing::publicWithTva(ProductPricing::readPrice(v.prixCession)));
        ProductDialog *d = open(ProductDialog::Mode::Create, v);
        QPointer<ProductDialog> guard(d);
        auto *submit = d->findChild<QPushButton *>("soumettreButton");
        submit->click();
        QVERIFY(!submit->isEnabled());
        QVERIFY(page->loading);
        submit->click();
        d->reject(); // a click outside does not close it meanwhile
        QVERIFY(d->isVisible());
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Produit enregistré"), true));
        QTRY_VERIFY(!guard);
        QCOMPARE(env->server().countTo("POST", "produits-store"), 1);
        // The page keeps the shelf and the TVA tick for the next product, nothing else.
        QCOMPARE(page->kept.rayonId, std::optional<qint64>(1));
        QVERIFY(page->kept.tva);
        QVERIFY(page->kept.designation.isEmpty() && page->kept.prixCession.isEmpty() &&
                page->kept.datePeremption.isEmpty() && page->kept.qrcode.isEmpty());
        QCOMPARE(page->reloads, 1);
    }

    void failedReloadIsReported()
    {
        page->reloadError = QStringLiteral("Erreur serveur 500");
        ProductDialog *d = open(ProductDialog::Mode::Edit, dialogRow());
        d->findChild<QPushButton *>("modifierButton")->click();
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Erreur serveur 500"), false));
        QVERIFY(TestEnv::hasToast(QStringLiteral("Produit modifié avec succès"), true));
        QVERIFY(!page->loading);
    }

    void dateFromPicker_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDate>("opensOn");
        QTest::newRow("edit opens on the field's date") << int(ProductDialog::Mode::Edit) << QDate(2028, 1, 19);
        QTest::newRow("creation opens on today") << int(ProductDialog::Mode::Create) << QDate::currentDate();
    }
    void dateFromPicker()
    {
        QFETCH(int, mode);
        QFETCH(QDate, opensOn);
        ProductDialog *d = open(ProductDialog::Mode(mode), dialogRow());
        QLineEdit *date = dialogEdit(d, "datePeremptionEdit");
        QTest::mouseClick(date, Qt::LeftButton);
        Kit::DatePickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = date->findChild<Kit::DatePickerDialog *>()));
        QCOMPARE(picker->initialDate(), opensOn);
        picker->pick(QDate(2029, 3, 5));
        QCOMPARE(date->text(), QStringLiteral("2029-03-05"));
        d->close();
    }

    void shelvesArriveLater()
    {
        auto *d = new ProductDialog(ProductDialog::Mode::Create, 0, ProductFormValues(), std::nullopt, page->host(),
                                    page->widget.get());
        d->open();
        QTRY_VERIFY(d->isVisible());
        auto *combo = d->findChild<QComboBox *>("categorieCombo");
        QVERIFY(!combo->isVisible());
        QVERIFY(d->findChild<QWidget *>("shelfSpinner")->isVisible());
        d->setShelves(shelves());
        QVERIFY(combo->isVisible());
        QVERIFY(!d->findChild<QWidget *>("shelfSpinner")->isVisible());
        QCOMPARE(combo->currentIndex(), -1);
        d->close();
    }

    void layoutByWidth()
    {
        QCOMPARE(ProductDialog::fieldWidth(844), 268);
        QCOMPARE(ProductDialog::fieldWidth(580), 180);
        QCOMPARE(ProductDialog::fieldWidth(579), 579);
        ProductDialog *d = open(ProductDialog::Mode::Edit, dialogRow());
        QTRY_VERIFY(d->isVisible());
        QCOMPARE(d->findChild<QWidget *>("productDialogPanel")->width(), ProductDialog::kMaxWidth);
        // Three fields a row: "Catégorie", "Désignation" and "Prix Cession" side by side.
        const auto top = [d](const char *name) {
            return d->findChild<QWidget *>(QString::fromLatin1(name))->mapTo(d, QPoint(0, 0)).y();
        };
        QTRY_COMPARE(top("designationEdit"), top("prixCessionEdit"));
        QVERIFY(top("prixPublicEdit") > top("prixCessionEdit"));
        d->close();
    }
};

MIRVOLA_TEST_MAIN(TestProductDialog)
#include "tst_product_dialog.moc"
