// Every autocomplete field of the counter driven as a fast cashier drives it:
// Enter picks (the highlighted option, or the first result of a search still on
// its way), the picked name is shown from its start, and the digits typed right
// after the Enter go to the quantity, not into the search.
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/notification.h"
#include "screens/admin/clients/client_historique.h"
#include "screens/admin/fournisseurs/fournisseurs_historique.h"
#include "screens/admin/stocks/nouvelle_commande.h"
#include "screens/admin/ventes/nouvelle_vente.h"
#include "screens/admin/ventes/retour_produit.h"
#include "screens/admin/ventes/vente_credit.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <optional>

namespace {

enum class Where {
    Till,
    CreditProduct,
    CreditClient,
    OrderProduct,
    OrderSupplier,
    Return,
    ClientHistory,
    SupplierHistory,
};

enum class How {
    AfterResults,  // Enter once the options are shown
    DuringPause,   // Enter while the search waits for the typing to pause
    DownThenEnter, // Down, then Enter: the second option
};

struct Field
{
    const char *name;
    const char *quantity; // where a pick moves the focus; null: it stays
    const char *typed;
    int first;   // the id of the first option
    int second;  // and of the second
    bool server; // the options come from a search on the server
};

Field fieldOf(Where where)
{
    switch (where) {
    case Where::Till:
        return {"searchEdit", "quantiteEdit", "amox", 1, 2, true};
    case Where::CreditProduct:
        return {"searchEdit", "quantiteEdit", "amox", 1, 2, true};
    case Where::CreditClient:
        return {"clientEdit", nullptr, "ma", 1, 2, false};
    case Where::OrderProduct:
        return {"produitEdit", "quantiteEdit", "amox", 1, 2, true};
    case Where::OrderSupplier:
        return {"fournisseurEdit", nullptr, "ph", 2, 3, false};
    case Where::Return:
        return {"produitSearchEdit", "quantiteRetourEdit", "amox", 1, 2, false};
    case Where::ClientHistory:
        return {"partyEdit", nullptr, "ma", 1, 2, false};
    case Where::SupplierHistory:
        return {"partyEdit", nullptr, "ph", 2, 3, false};
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Where)
Q_DECLARE_METATYPE(How)

class TestAutocompleteEnter : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;

    // Opens the page (and for returns its dialog); the widget that holds the field.
    QWidget *open(Where where)
    {
        const TestEnv::Show shown{.activate = true};
        switch (where) {
        case Where::Till:
            return TestEnv::show<NouvelleVentePage>(QSize(1280, 900), window, shown);
        case Where::CreditProduct:
        case Where::CreditClient:
            return TestEnv::show<VenteCreditPage>(QSize(1280, 1000), window, shown);
        case Where::OrderProduct:
        case Where::OrderSupplier:
            return TestEnv::show<NouvelleCommandePage>(QSize(1360, 1000), window, shown);
        case Where::Return: {
            auto *page = TestEnv::show<RetourProduitPage>(QSize(1280, 900), window,
                                                          TestEnv::Show{.activate = true, .waitLoaded = false});
            [&] { QTRY_VERIFY(!page->isLoading() && !page->catalogue().isEmpty()); }();
            QTest::mouseClick(page->findChild<QPushButton *>("retournerButton"), Qt::LeftButton);
            RetourProduitDialog *dialog = nullptr;
            [&] { QTRY_VERIFY((dialog = page->findChild<RetourProduitDialog *>()) && dialog->isVisible()); }();
            dialog->activateWindow();
            [&] { QVERIFY(QTest::qWaitForWindowActive(dialog)); }();
            return dialog;
        }
        case Where::ClientHistory:
            return TestEnv::show<ClientHistoriquePage>(QSize(1280, 900), window, shown,
                                                       [](ClientHistoriquePage *p) { return !p->isLoadingParties(); });
        case Where::SupplierHistory:
            return TestEnv::show<FournisseursHistoriquePage>(
                QSize(1280, 900), window, shown, [](FournisseursHistoriquePage *p) { return !p->isLoadingParties(); });
        }
        return nullptr;
    }

private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void init()
    {
        env->reset();
        env->signIn();
    }

    void cleanup()
    {
        TestEnv::closeToasts();
        ToastHost::instance().setHost(nullptr);
        window.reset();
    }

    void enterPicks_data()
    {
        QTest::addColumn<Where>("where");
        QTest::addColumn<How>("how");
        const QList<QPair<const char *, Where>> places{
            {"till", Where::Till},
            {"credit sale product", Where::CreditProduct},
            {"credit sale client", Where::CreditClient},
            {"purchase order product", Where::OrderProduct},
            {"purchase order supplier", Where::OrderSupplier},
            {"return", Where::Return},
            {"client history", Where::ClientHistory},
            {"supplier history", Where::SupplierHistory},
        };
        for (const auto &[name, where] : places) {
            QTest::addRow("%s: Enter after the results", name) << where << How::AfterResults;
            if (fieldOf(where).server)
                QTest::addRow("%s: Enter during the pause", name) << where << How::DuringPause;
            QTest::addRow("%s: Down then Enter", name) << where << How::DownThenEnter;
        }
    }
    void enterPicks()
    {
        QFETCH(Where, where);
        QFETCH(How, how);
        const Field f = fieldOf(where);
        std::optional<TestEnv::RealDebounce> pause;
        if (how == How::DuringPause)
            pause.emplace();
        QWidget *root = open(where);
        QVERIFY(root);
        // The lists the local fields filter are in.
        TestEnv::waitQuiet(env->server());
        auto *field = root->findChild<Kit::AutocompleteField *>(QString::fromLatin1(f.name));
        QVERIFY(field);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QString::fromLatin1(f.typed));
        if (how == How::DuringPause) {
            QVERIFY(field->isSearching());
        } else {
            QTRY_VERIFY(field->isOffering() && !field->isSearching());
            QVERIFY(field->options().size() >= 2);
        }
        if (how == How::DownThenEnter)
            QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Return);
        if (how == How::DuringPause)
            QVERIFY(field->isEnterPending());
        // The cashier goes on at once: the keys go where the keyboard sends them, the
        // search field until the page moves the focus (the sale forms after 100 ms).
        if (f.quantity)
            QTest::keyClicks(QApplication::focusWidget(), "2");

        QTRY_VERIFY(field->hasPick());
        const int id = field->pickedObject().value("id").toInt();
        QCOMPARE(id, how == How::DownThenEnter ? f.second : f.first);
        QCOMPARE(field->text(), field->pickedText());
        QVERIFY(!field->isPopupVisible());
        // From its start: the caret at 0, so the field scrolls to the first letter.
        QCOMPARE(field->cursorPosition(), 0);
        field->grab();
        QVERIFY2(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < field->width() / 4,
                 "the picked name is shown by its end");
        if (f.quantity) {
            auto *quantite = root->findChild<QLineEdit *>(QString::fromLatin1(f.quantity));
            QVERIFY(quantite);
            QTRY_COMPARE(quantite->text(), QStringLiteral("2")); // the "1" of the pick replaced
            QVERIFY(quantite->hasFocus());
            QCOMPARE(field->text(), field->pickedText()); // nothing typed into the search
            QVERIFY(field->hasPick());
        }
        if (how == How::AfterResults)
            QVERIFY(TestEnv::savePicture(
                field->window(),
                TestEnv::outputPath(QStringLiteral("picks/%1.png")
                                        .arg(QString::fromLatin1(QTest::currentDataTag()).section(':', 0, 0)))));
    }

    // An Enter on a text the results no longer belong to picks nothing: the
    // clear button during the pause drops the wait.
    void enterDroppedWhenTextChanges()
    {
        const TestEnv::RealDebounce pause;
        QWidget *root = open(Where::Till);
        auto *field = root->findChild<Kit::AutocompleteField *>("searchEdit");
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, "amox");
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(field->isEnterPending());
        // Backspace stops the waiting and edits the text as usual.
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(!field->isEnterPending());
        QCOMPARE(field->text(), QStringLiteral("amo"));
        QTRY_VERIFY(field->isOffering() && !field->isSearching());
        QVERIFY(!field->hasPick());
    }

    // The page scrolls under an open list: the list closes rather than stay over
    // the fields the scroll brought under it.
    void openListClosesOnScroll()
    {
        auto *page = TestEnv::show<VenteCreditPage>(QSize(1280, 640), window, TestEnv::Show{.activate = true});
        TestEnv::waitQuiet(env->server());
        auto *field = page->findChild<Kit::AutocompleteField *>("clientEdit");
        auto *scroll = page->findChild<QScrollArea *>("pageScroll");
        scroll->ensureWidgetVisible(field);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, "ma");
        QTRY_VERIFY(field->isPopupVisible());
        QScrollBar *bar = scroll->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->value() > 0 ? 0 : bar->maximum());
        QVERIFY(!field->isPopupVisible());
        // The next key opens it again.
        QTest::keyClicks(field, "r");
        QTRY_VERIFY(field->isPopupVisible());
    }
};

MIRVOLA_TEST_MAIN(TestAutocompleteEnter)
#include "tst_autocomplete_enter.moc"
