// The pages' writes through a proxy that loses a reply, answers an error after the
// server has recorded, or fails the cart's read: the server holds one record at
// the total of the lines it holds, and the page says what happened in its own
// words and shows what the server holds before it can be pressed again.
#include "core/config.h"
#include "core/http.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/repeat_guard.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "screens/admin/analyses/depenses.h"
#include "screens/admin/clients/clients.h"
#include "screens/admin/fournisseurs/fournisseurs.h"
#include "screens/admin/shared/cart_card.h"
#include "screens/admin/shared/settlement_dialogs.h"
#include "screens/admin/stocks/commande_non_regler.h"
#include "screens/admin/stocks/commande_regler.h"
#include "screens/admin/stocks/nouvelle_commande.h"
#include "screens/admin/ventes/nouvelle_vente.h"
#include "screens/admin/ventes/sale_form.h"
#include "screens/admin/ventes/vente_credit.h"
#include "screens/admin/ventes/vente_non_regler.h"
#include "screens/admin/ventes/vente_regler.h"
#include "services/api_reglements.h"
#include "services/api_stocks.h"
#include "services/api_ventes.h"
#include "support/fault_proxy.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// The three validations of a server cart.
enum class Till { Counter, Credit, Order };

struct TillKind
{
    QString cartTable;  // the server's table of cart lines
    QString cartRead;   // the cart's read (GET)
    QString lineUpdate; // the path prefix of a line's edit (PUT)
    QString validation; // the validation (POST)
    QString records;    // the server's table of what it records
    QString editDialog; // the line's edit dialog and its quantity field
    QString editField;
    QString unknownEmpty; // what the page says when the reply is lost and the cart comes back empty
};

TillKind kindOf(Till till)
{
    const QString saleEmpty = SaleForm::unknownSaleText(true);
    switch (till) {
    case Till::Counter:
        return {"paniers",
                "paniers",
                "paniers-update",
                "ventes-store",
                "ventes",
                "editQuantiteDialog",
                "nouvelleQuantiteEdit",
                saleEmpty};
    case Till::Credit:
        return {"paniers",
                "paniers",
                "paniers-update",
                "ventes-store-credit",
                "ventes",
                "editQuantiteDialog",
                "nouvelleQuantiteEdit",
                saleEmpty};
    case Till::Order:
        break;
    }
    return {"paniers_achats",
            "paniers-achats",
            "paniers-achats-update",
            "achats-store",
            "achats",
            "editLigneDialog",
            "editQuantiteEdit",
            QStringLiteral("Le serveur n'a pas confirmé la commande ; le panier rechargé est vide : elle a été "
                           "enregistrée, vérifiez l'historique avant de recommencer")};
}

// One line of 5 000 (sale carts: the public price; the purchase cart: the price paid).
QJsonObject cartLine(Till till, int id, int quantite)
{
    QJsonObject line{{"id", id}, {"user_id", 1}, {"produit_id", 5}, {"quantite", quantite}, {"prix_public", 5000}};
    if (till == Till::Order) {
        line.insert("prix_cession", 5000);
        line.insert("date_peremption", "2028-01-31");
    }
    return line;
}

// The two unpaid lists and the record paid on each.
enum class Ledger { Sales, Orders };

struct LedgerKind
{
    QString identifiant; // the row paid
    qint64 id;
    Endpoints::Id endpoint;
    QString pay;   // the settlement's path
    QString list;  // the unpaid list's read
    QString table; // the server's records
    int payColumn;
    double reste; // what remains to be paid on it
};

LedgerKind ledgerOf(Ledger ledger)
{
    if (ledger == Ledger::Sales)
        return {
            "FV-2026-0005", 5, Endpoints::Id::VentesPayer, "ventes-payer/5", "ventes-non-regler-02", "ventes", 6, 8000};
    return {
        "CA-2026-0002", 2, Endpoints::Id::CommandesPayer, "commandes-payer/2", "commandes-non-regler-v02", "achats", 7,
        560000};
}

} // namespace

class TestWriteFaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FaultProxy> proxy;
    std::unique_ptr<QWidget> window;
    QPointer<QWidget> page;

    template <class T> T *child(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    CartCard *cart() const { return page->findChild<CartCard *>(); }
    QPushButton *valider() const { return child<QPushButton>("validerButton"); }
    Kit::FailureState *cartFailure() const { return cart()->findChild<Kit::RowsFailureState *>(); }
    QJsonArray recorded(const TillKind &kind) const { return env->server().table(kind.records); }

    void typeInto(QLineEdit *field, const QString &text) { TestEnv::typeInto(window.get(), field, text); }

    // The page on a cart of one line, read, its button offered.
    void openTill(Till till)
    {
        const TillKind kind = kindOf(till);
        env->server().setTable(kind.cartTable, QJsonArray{cartLine(till, 1, 1)});
        const TestEnv::Show how{.activate = true};
        if (till == Till::Counter)
            page = TestEnv::show<NouvelleVentePage>(QSize(1280, 1000), window, how);
        else if (till == Till::Credit)
            page = TestEnv::show<VenteCreditPage>(QSize(1280, 1000), window, how);
        else
            page = TestEnv::show<NouvelleCommandePage>(QSize(1360, 1000), window, how);
        QTRY_VERIFY(valider()->isEnabled());
        QCOMPARE(cart()->records().size(), 1);
        if (till == Till::Credit) {
            // A credit sale is made to a client.
            auto *client = child<Kit::AutocompleteField>("clientEdit");
            QTRY_VERIFY(!static_cast<VenteCreditPage *>(page.data())->clients().isEmpty());
            typeInto(client, "ibra");
            QTRY_VERIFY(client->isOffering());
            QTest::keyClick(client, Qt::Key_Tab);
        }
        env->server().clearRequests();
    }

    // The line's quantity changed through its edit dialog.
    void editQuantity(const TillKind &kind, const QString &quantite)
    {
        QPushButton *modifier =
            cart()->findChild<Kit::RecordTable *>("cartTable")->actionButton(0, QStringLiteral("modifierButton"));
        QVERIFY(modifier);
        QTest::mouseClick(modifier, Qt::LeftButton);
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<QDialog *>(kind.editDialog)));
        auto *field = dialog->findChild<QLineEdit *>(kind.editField);
        field->selectAll();
        QTest::keyClicks(field, quantite);
        QTest::mouseClick(dialog->findChild<QPushButton *>("enregistrerButton"), Qt::LeftButton);
    }

    void fillClient(const QString &nom)
    {
        typeInto(child<QLineEdit>("prenomEdit"), "AWA");
        typeInto(child<QLineEdit>("nomEdit"), nom);
        typeInto(child<QLineEdit>("telephoneEdit"), "620112233");
    }

    // A page of its own in the window (the one before it gone, as a page change leaves it).
    template <class Page> Page *showAlone(QSize size = QSize(1360, 900))
    {
        window.reset();
        auto *p = TestEnv::show<Page>(size, window, TestEnv::Show{.activate = true}, [](Page *shown) {
            if constexpr (requires { shown->modesLoading(); })
                if (shown->modesLoading())
                    return false;
            if constexpr (requires { shown->list(); })
                return !shown->list()->isLoading();
            return true;
        });
        page = p;
        return p;
    }
    void showUnpaid(Ledger ledger)
    {
        if (ledger == Ledger::Sales)
            showAlone<VenteNonRegler>();
        else
            showAlone<CommandeNonRegler>();
    }
    void showPaid(Ledger ledger)
    {
        if (ledger == Ledger::Sales)
            showAlone<VenteRegler>();
        else
            showAlone<CommandeRegler>();
    }
    // The payment dialog of the row, from its button.
    Shared::PaymentDialog *openPayment(const LedgerKind &kind)
    {
        auto *list = page->findChild<Kit::PagedListFrame *>();
        int row = -1;
        for (int r = 0; r < list->rows().size(); ++r)
            if (list->rows().at(r).value("identifiant").toString() == kind.identifiant)
                row = r;
        if (row < 0)
            qFatal("no row %s", qPrintable(kind.identifiant));
        QWidget *cellWidget = list->cellWidget(row, kind.payColumn);
        auto *button = qobject_cast<QPushButton *>(cellWidget);
        if (!button)
            button = cellWidget->findChild<QPushButton *>("reglerButton");
        QTest::mouseClick(button, Qt::LeftButton);
        Shared::PaymentDialog *dialog = nullptr;
        [&] { QTRY_VERIFY((dialog = window->findChild<Shared::PaymentDialog *>("paymentDialog"))); }();
        return dialog;
    }
    void pay(QDialog *dialog, const QString &montant)
    {
        auto *mode = dialog->findChild<QComboBox *>("modeCombo");
        mode->setCurrentIndex(1);
        auto *field = dialog->findChild<QLineEdit *>("montantEdit");
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, montant);
        auto *libelle = dialog->findChild<QLineEdit *>("libelleEdit");
        libelle->selectAll();
        QTest::keyClicks(libelle, "Acompte");
        QTest::mouseClick(dialog->findChild<QPushButton *>("enregistrerButton"), Qt::LeftButton);
    }
    void fillExpense()
    {
        typeInto(child<QLineEdit>("montantEdit"), "7500");
        typeInto(child<QLineEdit>("libelleEdit"), "Transport");
    }
    void showExpenses()
    {
        window.reset();
        page = TestEnv::show<DepensesPage>(QSize(1300, 1000), window, {},
                                           [](DepensesPage *p) { return !p->listLoading() && !p->modesLoading(); });
    }
    // A product picked in the cart's add row and "Ajouter" pressed.
    void addProduct(Till till)
    {
        if (till == Till::Order) {
            auto *produit = child<Kit::AutocompleteField>("produitEdit");
            typeInto(produit, "parac");
            QTRY_VERIFY(produit->isOffering());
            QTest::keyClick(produit, Qt::Key_Tab);
        } else {
            auto *search = child<Kit::AutocompleteField>("searchEdit");
            typeInto(search, "azithro");
            QTRY_VERIFY(!search->options().isEmpty());
            QTest::keyClick(search, Qt::Key_Tab);
        }
        QTRY_VERIFY(!child<QLineEdit>("quantiteEdit")->text().isEmpty());
        QTest::mouseClick(child<QPushButton>("ajouterButton"), Qt::LeftButton);
    }
    QDialog *repeatQuestion() const
    {
        QDialog *ask = nullptr;
        [&] { QTRY_VERIFY((ask = window->findChild<QDialog *>("repeatDialog"))); }();
        return ask;
    }
    void cancelQuestion(QDialog *ask)
    {
        QTest::mouseClick(ask->findChild<QPushButton *>("annulerButton"), Qt::LeftButton);
        QTRY_VERIFY(!window->findChild<QDialog *>("repeatDialog"));
    }
    static bool successShown()
    {
        for (ToastWidget *t : TestEnv::toasts())
            if (t->success())
                return true;
        return false;
    }

private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }
    void init()
    {
        env->reset();
        env->signIn();
        // In front of the fresh server.
        proxy = std::make_unique<FaultProxy>(env->server().port());
        QVERIFY(proxy->port() != 0);
        AppConfig::setBaseUrl(proxy->baseUrl());
        TestEnv::closeToasts();
    }
    void cleanup()
    {
        window.reset();
        proxy.reset();
        env->server().setHostile(std::nullopt);
        Kit::RepeatGuard::setClock({});
    }

    // A validation whose answer is lost, is an error after the record, or is
    // refused: one record at most, at the cart's total, the page's own words, and
    // the cart the server holds shown before the button comes back.
    void validationFaults_data()
    {
        QTest::addColumn<int>("till");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("records");
        QTest::addColumn<QString>("serverWords"); // what stands before the page's words
        const QList<QPair<const char *, Till>> tills{
            {"till", Till::Counter}, {"credit sale", Till::Credit}, {"order", Till::Order}};
        for (const auto &[name, till] : tills) {
            QTest::addRow("%s, reply lost", name) << int(till) << "lost" << true << QString();
            QTest::addRow("%s, 500 after the record", name)
                << int(till) << "500" << true << QStringLiteral("Erreur interne. ");
            QTest::addRow("%s, 502 page after the record", name) << int(till) << "502" << true << QString();
            QTest::addRow("%s, cart emptied elsewhere", name) << int(till) << "emptied" << false << QString();
        }
    }
    void validationFaults()
    {
        QFETCH(int, till);
        QFETCH(QString, fault);
        QFETCH(bool, records);
        QFETCH(QString, serverWords);
        const TillKind kind = kindOf(Till(till));
        openTill(Till(till));
        const int before = int(recorded(kind).size());
        if (fault == "lost")
            proxy->dropReplies("POST", kind.validation, 1);
        else if (fault == "500")
            proxy->replaceReplies("POST", kind.validation, 1, 500, R"({"message":"Erreur interne"})");
        else if (fault == "502")
            proxy->replaceReplies("POST", kind.validation, 1, 502, "<html>Bad gateway</html>");
        else
            env->server().setTable(kind.cartTable, QJsonArray()); // another window sold the lines

        QTest::mouseClick(valider(), Qt::LeftButton);
        QTRY_COMPARE(env->server().countTo("POST", kind.validation), 1);
        const QString said = records ? serverWords + kind.unknownEmpty : QStringLiteral("Panier vide");
        QTRY_VERIFY2(TestEnv::hasToast(said, false), qPrintable(TestEnv::toastTexts().join(" | ")));
        QVERIFY(!TestEnv::toastTexts().join(" ").contains("succès"));
        QCOMPARE(int(recorded(kind).size()), before + (records ? 1 : 0));
        if (records)
            QCOMPARE(recorded(kind).last().toObject().value("montant_total").toDouble(), 5000.0);
        // The cart the server holds, read after the validation: empty.
        QTRY_COMPARE(env->server().countTo("GET", kind.cartRead), 1);
        QTRY_VERIFY(valider()->isEnabled());
        QVERIFY(cart()->records().isEmpty());
        QVERIFY(cart()->isCurrent());

        // The natural second press records nothing more.
        TestEnv::closeToasts();
        QTest::mouseClick(valider(), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Le panier est vide"), false));
        QCOMPARE(env->server().countTo("POST", kind.validation), 1);
        QCOMPARE(int(recorded(kind).size()), before + (records ? 1 : 0));
    }

    // While a validation is on its way its cart cannot change: the lines' buttons,
    // the add row and the discount are greyed and send nothing, so the server
    // records the lines shown; once its outcome is shown they are usable again.
    void cartLockedWhileValidationSent_data()
    {
        QTest::addColumn<int>("till");
        QTest::addColumn<bool>("refused");
        const QList<QPair<const char *, Till>> tills{
            {"till", Till::Counter}, {"credit sale", Till::Credit}, {"order", Till::Order}};
        for (const auto &[name, till] : tills) {
            QTest::addRow("%s, recorded", name) << int(till) << false;
            QTest::addRow("%s, refused", name) << int(till) << true;
        }
    }
    void cartLockedWhileValidationSent()
    {
        QFETCH(int, till);
        QFETCH(bool, refused);
        const TillKind kind = kindOf(Till(till));
        openTill(Till(till));
        const bool sale = Till(till) != Till::Order;
        QList<QWidget *> locked{child<QWidget>(sale ? "searchEdit" : "produitEdit"), child<QWidget>("quantiteEdit"),
                                child<QWidget>("ajouterButton")};
        if (sale)
            locked << child<QWidget>("remiseEdit");
        auto *table = cart()->findChild<Kit::RecordTable *>("cartTable");
        QPushButton *modifier = table->actionButton(0, QStringLiteral("modifierButton"));
        QPushButton *supprimer = table->actionButton(0, QStringLiteral("supprimerButton"));
        locked << modifier << supprimer;
        for (QWidget *w : std::as_const(locked))
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        auto writes = [this] {
            int n = 0;
            for (const RecordedRequest &r : env->server().requests())
                n += r.method != "GET" ? 1 : 0;
            return n;
        };

        // The server's answer held on its way back, or its own refusal held (nothing recorded).
        if (refused)
            env->server().setOverride(
                "POST", kind.validation,
                DevOverride{.status = 422, .body = R"({"message":"Stock insuffisant"})", .times = 1, .held = true});
        else
            proxy->holdReplies("POST", kind.validation, 1);
        QTest::mouseClick(valider(), Qt::LeftButton);
        QTRY_COMPARE(refused ? env->server().heldReplies() : proxy->heldReplies(), 1);
        for (QWidget *w : std::as_const(locked))
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        if (!refused)
            QVERIFY(TestEnv::savePicture(
                window.get(), TestEnv::outputPath(QStringLiteral("cart-locked-%1.png").arg(kind.validation))));
        // Neither a click nor the keyboard changes the cart meanwhile.
        QTest::mouseClick(modifier, Qt::LeftButton);
        QTest::mouseClick(supprimer, Qt::LeftButton);
        cart()->_showEditModal(0);
        QCoreApplication::processEvents();
        QVERIFY(!window->findChild<QDialog *>(kind.editDialog));
        QVERIFY(!QApplication::activeModalWidget());
        auto *quantite = child<QLineEdit>("quantiteEdit");
        QTest::keyClicks(quantite, "4");
        QTest::keyClick(quantite, Qt::Key_Return);
        QTest::mouseClick(child<QPushButton>("ajouterButton"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(writes(), 1); // the validation alone

        QCOMPARE(refused ? env->server().releaseHeld() : proxy->releaseHeld(), 1);
        QTRY_VERIFY(valider()->isEnabled());
        QTRY_VERIFY(child<QWidget>("ajouterButton")->isEnabled());
        QCOMPARE(cart()->records().size(), refused ? 1 : 0);
        QVERIFY(TestEnv::hasToast(refused ? QStringLiteral("Stock insuffisant")
                                  : sale  ? QStringLiteral("Vente réussie avec succès")
                                          : QStringLiteral("Commande réussie avec succès"),
                                  !refused));
        if (sale)
            QVERIFY(child<QWidget>("remiseEdit")->isEnabled());
        if (!refused)
            return;
        // The line kept by the refusal takes its edit again.
        for (const char *name : {"modifierButton", "supprimerButton"})
            QVERIFY(table->actionButton(0, QString::fromLatin1(name))->isEnabled());
        editQuantity(kind, "3");
        QTRY_COMPARE(env->server().countTo("PUT", kind.lineUpdate + "/1"), 1);
        QTRY_COMPARE(cart()->total(), 15000.0);
    }

    // A line's edit the server records whose answer is an error, or whose cart
    // read then fails: the validation waits for the lines the server holds, and
    // records their total (3 × 5 000), never the total of the lines shown before.
    void cartChangeFaults_data()
    {
        QTest::addColumn<int>("till");
        QTest::addColumn<QString>("fault");
        const QList<QPair<const char *, Till>> tills{
            {"till", Till::Counter}, {"credit sale", Till::Credit}, {"order", Till::Order}};
        for (const auto &[name, till] : tills) {
            QTest::addRow("%s, edit answered 500", name) << int(till) << "edit 500";
            QTest::addRow("%s, cart read failing after the edit", name) << int(till) << "read fails";
        }
    }
    void cartChangeFaults()
    {
        QFETCH(int, till);
        QFETCH(QString, fault);
        const TillKind kind = kindOf(Till(till));
        openTill(Till(till));
        if (fault == "edit 500")
            proxy->replaceReplies("PUT", kind.lineUpdate, 1, 500, "{}");
        else
            proxy->replaceReplies("GET", kind.cartRead, 1, 500, R"({"message":"Panne"})");
        editQuantity(kind, "3");
        QTRY_COMPARE(env->server().countTo("GET", kind.cartRead), 1);
        QCOMPARE(env->server().table(kind.cartTable).at(0).toObject().value("quantite").toInteger(), 3);
        if (fault == "edit 500") {
            QTRY_VERIFY(TestEnv::hasToast(ErrorText::unknownOutcome(), false));
        } else {
            // The lines shown are no longer the server's: the cart says why, with
            // "Réessayer", no total beside it, and the validation is not offered.
            QTRY_VERIFY(cartFailure()->isVisible());
            QCOMPARE(cartFailure()->text(), QStringLiteral("Panne"));
            QVERIFY(!child<QLabel>("totalGeneralLabel")->isVisible());
            QVERIFY(!valider()->isEnabled());
            QTest::mouseClick(valider(), Qt::LeftButton);
            QCOMPARE(env->server().countTo("POST", kind.validation), 0);
            QTest::mouseClick(cartFailure()->retryButton(), Qt::LeftButton);
        }
        QTRY_VERIFY(valider()->isEnabled());
        QCOMPARE(cart()->total(), 15000.0);
        QVERIFY(child<QLabel>("totalGeneralLabel")->text().startsWith("15"));

        const int before = int(recorded(kind).size());
        QTest::mouseClick(valider(), Qt::LeftButton);
        QTRY_COMPARE(int(recorded(kind).size()), before + 1);
        QCOMPARE(recorded(kind).last().toObject().value("montant_total").toDouble(), 15000.0);
        QTRY_VERIFY(cart()->records().isEmpty());
    }

    // A read of the cart that fails while its lines stay on screen (no change
    // since they were read): they may not be the server's any more, so the
    // validation waits for a read that succeeds; the cart says why, with "Réessayer".
    void failedReadKeepsLinesButNotTheValidation_data()
    {
        QTest::addColumn<int>("till");
        QTest::newRow("till") << int(Till::Counter);
        QTest::newRow("credit sale") << int(Till::Credit);
        QTest::newRow("order") << int(Till::Order);
    }
    void failedReadKeepsLinesButNotTheValidation()
    {
        QFETCH(int, till);
        const TillKind kind = kindOf(Till(till));
        openTill(Till(till));
        proxy->replaceReplies("GET", kind.cartRead, 1, 500, R"({"message":"Panne"})");
        cart()->_chargerPanier();
        auto *note = child<QLabel>("cartNoteLabel");
        QTRY_COMPARE(note->text(), QStringLiteral("Panne"));
        QVERIFY(note->isVisible());
        QCOMPARE(cart()->records().size(), 1);
        QVERIFY(!valider()->isEnabled());
        QTest::mouseClick(valider(), Qt::LeftButton);
        QCOMPARE(env->server().countTo("POST", kind.validation), 0);

        auto *retry = child<QPushButton>("cartRetryButton");
        QVERIFY(retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(valider()->isEnabled());
        QVERIFY(!retry->isVisible());
        QVERIFY(!note->isVisible());
    }

    // The server refuses a validation whose total is not that of the lines it
    // holds, as a real server's check would: a stale total fails here.
    void staleTotalIsRefused_data()
    {
        QTest::addColumn<int>("till");
        QTest::newRow("till") << int(Till::Counter);
        QTest::newRow("credit sale") << int(Till::Credit);
        QTest::newRow("order") << int(Till::Order);
    }
    void staleTotalIsRefused()
    {
        QFETCH(int, till);
        const TillKind kind = kindOf(Till(till));
        env->server().setTable(kind.cartTable, QJsonArray{cartLine(Till(till), 1, 3)}); // 15 000
        std::optional<WriteReply> reply;
        const qint64 clientId = env->server().table("clients").at(0).toObject().value("id").toInteger();
        [](Till t, qint64 client, std::optional<WriteReply> *out) -> QCoro::Task<> {
            if (t == Till::Counter) {
                CounterSaleRequest r;
                r.montantTotal = 5000;
                r.montantRecu = 5000;
                *out = co_await ApiVenteService().validerVente(r);
            } else if (t == Till::Credit) {
                CreditSaleRequest r;
                r.montantTotal = 5000;
                r.montantRecu = 5000;
                r.clientId = client;
                *out = co_await ApiVenteService().validerVenteCredit(r);
            } else {
                PurchaseOrderRequest r;
                r.montantTotal = 5000;
                *out = co_await ApiStocksService().validerCommande(r);
            }
        }(Till(till), clientId, &reply);
        QTRY_VERIFY(reply.has_value());
        QCOMPARE(reply->status, 422);
        QCOMPARE(reply->message, QStringLiteral("Le total envoyé ne correspond pas au panier"));
        QCOMPARE(env->server().table(kind.cartTable).size(), 1);
    }

    // A creation whose answer is lost or an error after the record: the list is
    // read again before "Enregistrer" comes back, the form keeps its values, and
    // pressing again with them asks first, naming what the list now shows.
    void createAfterUnknownOutcome_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fault");
        for (const char *form : {"clients", "fournisseurs", "depenses"}) {
            QTest::addRow("%s, reply lost", form) << form << "lost";
            QTest::addRow("%s, 500 after the record", form) << form << "500";
        }
    }
    void createAfterUnknownOutcome()
    {
        QFETCH(QString, form);
        QFETCH(QString, fault);
        const bool expense = form == "depenses";
        const QString store = expense ? QStringLiteral("depenses") : form + QStringLiteral("-store");
        const QString list = expense ? QStringLiteral("depenses") : form + QStringLiteral("-v02");
        if (form == "clients")
            page = TestEnv::show<ClientsPage>(QSize(1280, 900), window);
        else if (form == "fournisseurs")
            page = TestEnv::show<FournisseursPage>(QSize(1280, 900), window);
        else
            page = TestEnv::show<DepensesPage>(QSize(1300, 1000), window, {},
                                               [](DepensesPage *p) { return !p->listLoading() && !p->modesLoading(); });
        if (expense) {
            typeInto(child<QLineEdit>("montantEdit"), "7500");
            typeInto(child<QLineEdit>("libelleEdit"), "Transport");
        } else {
            fillClient("KONATE");
        }
        const QString table = form;
        const int before = int(env->server().table(table).size());
        env->server().clearRequests();
        if (fault == "lost")
            proxy->dropReplies("POST", store, 1);
        else
            proxy->replaceReplies("POST", store, 1, 503, R"({"message":"Service indisponible"})");
        auto *save = child<QPushButton>("enregistrerButton");
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(save->isEnabled());
        QCOMPARE(int(env->server().table(table).size()), before + 1);
        QCOMPARE(env->server().countTo("GET", list), 1);
        const QString said =
            (fault == "500" ? QStringLiteral("Service indisponible. ") : QString()) + ErrorText::unknownOutcome();
        QVERIFY2(TestEnv::hasToast(said, false), qPrintable(TestEnv::toastTexts().join(" | ")));

        // The same values again: a question first, naming what the list shows.
        QTest::mouseClick(save, Qt::LeftButton);
        QDialog *ask = nullptr;
        QTRY_VERIFY((ask = window->findChild<QDialog *>("repeatDialog")));
        QVERIFY(ask->findChild<QLabel *>("confirmDetailLabel")->text().contains("la liste relue"));
        QVERIFY(ask->findChild<QLabel *>("confirmDetailLabel")->text().contains("doublon"));
        if (form == "clients")
            QCOMPARE(TestEnv::dialogPicture(ask, QStringLiteral("repeatDialog")), QString());
        QTest::mouseClick(ask->findChild<QPushButton *>("annulerButton"), Qt::LeftButton);
        QTRY_VERIFY(!window->findChild<QDialog *>("repeatDialog"));
        QCOMPARE(env->server().countTo("POST", store), 1);

        // Asked to, it records them again.
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY((ask = window->findChild<QDialog *>("repeatDialog")));
        QTest::mouseClick(ask->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        QTRY_COMPARE(int(env->server().table(table).size()), before + 2);
        QCOMPARE(env->server().countTo("POST", store), 2);
    }

    // A write left unknown, then a page change (the page and its dialog gone) and
    // the same write again from the page shown anew: the question first, and
    // "Annuler" sends nothing; ten minutes after the unknown outcome it goes out
    // unasked.
    void sameWriteAfterPageChange_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("sale payment") << "sale payment";
        QTest::newRow("purchase payment") << "purchase payment";
        QTest::newRow("expense") << "expense";
    }
    void sameWriteAfterPageChange()
    {
        QFETCH(QString, write);
        const bool expense = write == "expense";
        const Ledger ledger = write == "sale payment" ? Ledger::Sales : Ledger::Orders;
        const LedgerKind kind = ledgerOf(ledger);
        const QString path = expense ? QStringLiteral("depenses") : kind.pay;
        const QString amount = ledger == Ledger::Sales ? QStringLiteral("700") : QStringLiteral("5000");
        const auto press = [&] {
            if (expense) {
                fillExpense();
                QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
            } else {
                pay(openPayment(kind), amount);
            }
        };
        const auto showForm = [&] {
            if (expense)
                showExpenses();
            else
                showUnpaid(ledger);
        };
        proxy->dropReplies("POST", path, 1);
        showForm();
        press();
        QTRY_COMPARE(env->server().countTo("POST", path), 1);
        QTRY_VERIFY2(TestEnv::hasToast(ErrorText::unknownOutcome(), false),
                     qPrintable(TestEnv::toastTexts().join(" | ")));
        TestEnv::waitQuiet(env->server());

        // "Ventes payées" (or another page) as the toast invites, then back.
        if (expense)
            showAlone<VenteRegler>();
        else
            showPaid(ledger);
        showForm();
        TestEnv::closeToasts();
        press();
        cancelQuestion(repeatQuestion());
        QCOMPARE(env->server().countTo("POST", path), 1);

        // Ten minutes on, the doubt has gone: the same values go out unasked.
        const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(Kit::RepeatGuard::kKeptSeconds);
        Kit::RepeatGuard::setClock([later] { return later; });
        QTest::mouseClick(
            expense ? child<QPushButton>("enregistrerButton")
                    : window->findChild<QDialog *>("paymentDialog")->findChild<QPushButton *>("enregistrerButton"),
            Qt::LeftButton);
        QTRY_COMPARE(env->server().countTo("POST", path), 2);
        QVERIFY(!window->findChild<QDialog *>("repeatDialog"));
    }

    // An add the server made whose answer is a 500: the add row keeps the product
    // and quantity, and pressing "Ajouter" again asks first, saying what the cart
    // read again holds; "Annuler" sends nothing.
    void cartAddAfterUnknownOutcome_data()
    {
        QTest::addColumn<int>("till");
        QTest::newRow("till") << int(Till::Counter);
        QTest::newRow("credit sale") << int(Till::Credit);
        QTest::newRow("order") << int(Till::Order);
    }
    void cartAddAfterUnknownOutcome()
    {
        QFETCH(int, till);
        const QString add = Till(till) == Till::Order ? QStringLiteral("paniers-achats-store") : "paniers-store";
        openTill(Till(till));
        proxy->replaceReplies("POST", add, 1, 500, R"({"message":"Erreur interne"})");
        addProduct(Till(till));
        QTRY_COMPARE(env->server().countTo("POST", add), 1);
        QTRY_VERIFY2(TestEnv::hasToast(QStringLiteral("Erreur interne. ") + ErrorText::unknownOutcome(), false),
                     qPrintable(TestEnv::toastTexts().join(" | ")));
        QTRY_VERIFY(cart()->isCurrent());
        QTRY_VERIFY(child<QPushButton>("ajouterButton")->isEnabled());

        QTest::mouseClick(child<QPushButton>("ajouterButton"), Qt::LeftButton);
        QDialog *ask = repeatQuestion();
        QVERIFY2(ask->findChild<QLabel *>("confirmDetailLabel")->text().contains("le panier relu contient déjà"),
                 qPrintable(ask->findChild<QLabel *>("confirmDetailLabel")->text()));
        if (Till(till) == Till::Counter)
            QCOMPARE(TestEnv::dialogPicture(ask, QStringLiteral("cartRepeatDialog")), QString());
        cancelQuestion(ask);
        QCOMPARE(env->server().countTo("POST", add), 1);
    }

    // A write answered 2xx with a body above what the request layer reads (the
    // stand-in's `huge`): recorded, said so, one record; the form does not keep
    // it for a second press.
    void hugeAnswerIsRecorded_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("expense") << "expense";
        QTest::newRow("till validation") << "till";
        QTest::newRow("order validation") << "order";
    }
    void hugeAnswerIsRecorded()
    {
        QFETCH(QString, write);
        QString path;
        QString table;
        if (write == "expense") {
            showExpenses();
            fillExpense();
            path = table = QStringLiteral("depenses");
        } else {
            const TillKind kind = kindOf(write == "till" ? Till::Counter : Till::Order);
            openTill(write == "till" ? Till::Counter : Till::Order);
            path = kind.validation;
            table = kind.records;
        }
        const int before = int(env->server().table(table).size());
        env->server().setHostile(Hostile::Kind::Huge);
        QTest::mouseClick(write == "expense" ? child<QPushButton>("enregistrerButton") : valider(), Qt::LeftButton);
        QTRY_COMPARE(int(env->server().table(table).size()), before + 1);
        QTRY_VERIFY2(successShown(), qPrintable(TestEnv::toastTexts().join(" | ")));
        QVERIFY(!TestEnv::toastTexts().join(" ").contains("Une erreur est survenue"));
        QCOMPARE(env->server().countTo("POST", path), 1);
        if (write == "expense")
            QCOMPARE(child<QLineEdit>("montantEdit")->text(), QString());
    }

    // A dialog opened before a payment made on another workstation: the remainder
    // it shows is refused by the server (as a real one does), the dialog says so
    // and keeps what was typed, the list is read again, and nothing is overpaid.
    void staleSettlementIsRefused_data()
    {
        QTest::addColumn<int>("ledger");
        QTest::newRow("sale") << int(Ledger::Sales);
        QTest::newRow("purchase") << int(Ledger::Orders);
    }
    void staleSettlementIsRefused()
    {
        QFETCH(int, ledger);
        const LedgerKind kind = ledgerOf(Ledger(ledger));
        showUnpaid(Ledger(ledger));
        Shared::PaymentDialog *dialog = openPayment(kind);
        const double paidBefore = env->server().findById(kind.table, kind.id)->value("totalReglements").toDouble();

        // Another workstation pays a part meanwhile.
        std::optional<WriteReply> elsewhere;
        [](LedgerKind k, std::optional<WriteReply> *out) -> QCoro::Task<> {
            Shared::SettlementRequest body{1000, QStringLiteral("Ailleurs"), 1, Shared::SettlementRequest::timestamp()};
            *out = co_await ApiReglementsService().payer(k.endpoint, k.id, body.toJson(), QStringLiteral("ok"),
                                                         QStringLiteral("refusé"));
        }(kind, &elsewhere);
        QTRY_VERIFY(elsewhere.has_value());
        QVERIFY(elsewhere->ok);
        const int listLoads = env->server().countTo("GET", kind.list);

        pay(dialog, QString::number(qint64(kind.reste)));
        QTRY_VERIFY2(TestEnv::hasToast(QStringLiteral("Le montant dépasse le reste à payer"), false),
                     qPrintable(TestEnv::toastTexts().join(" | ")));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLineEdit *>("montantEdit")->text(), QString::number(qint64(kind.reste)));
        QTRY_COMPARE(env->server().countTo("GET", kind.list), listLoads + 1);
        QCOMPARE(env->server().countTo("POST", kind.pay), 2);
        QCOMPARE(env->server().findById(kind.table, kind.id)->value("totalReglements").toDouble(), paidBefore + 1000);
    }
};

MIRVOLA_TEST_MAIN(TestWriteFaults)
#include "tst_write_faults.moc"
