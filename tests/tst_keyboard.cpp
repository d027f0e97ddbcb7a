// Keyboard use and small windows, as a new user meets them: where the focus starts,
// Tab and the arrows, Enter on a focused button, the focus ring, the till at 480
// pixels, and the printer dialog's end of an empty scan.
#include "core/config.h"
#include "core/store.h"
#include "core/widgets/keyboard.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/wrap_layout.h"
#include "core/widgets/navigation.h"
#include "core/widgets/notification.h"
#include "core/widgets/sidebar.h"
#include "core/widgets/theme.h"
#include "platform/module.h"
#include "platform/printers/ble_printers.h"
#include "screens/admin/page_table.h"
#include "screens/admin/ventes/nouvelle_vente.h"
#include "screens/admin/ventes/printer_dialog.h"
#include "screens/app/myapp.h"
#include "screens/auth/email.h"
#include "screens/auth/login.h"
#include "services/printer_service.h"
#include "support/fake_printer_backend.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>

Q_DECLARE_METATYPE(QList<BleCandidate>)

class TestKeyboard : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;

    static QWidget *focused() { return QApplication::focusWidget(); }

private slots:
    void initTestCase()
    {
        Theme::loadFonts();
        m_env = std::make_unique<TestEnv>();
        // This system's printers come from the client's module, as in the client.
        Module::setDirectory(QFileInfo(QStringLiteral(MIRVOLA_CLIENT)).absolutePath());
    }
    void init() { m_env->reset(); }
    void cleanup() { TestEnv::closeToasts(); }

    void signInPageByKeyboard()
    {
        MyApp app;
        app.resize(1000, 800);
        app.show();
        app.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app));
        auto *page = qobject_cast<LoginPage *>(app.navigation()->top());
        QVERIFY(page);
        // The e-mail field has the focus when the page opens.
        auto *email = page->findChild<QLineEdit *>(QStringLiteral("emailEdit"));
        QTRY_COMPARE(focused(), email);

        // Backwards from the e-mail field: the "Local" pill, then "En ligne", each ringed.
        auto *local = page->findChild<QAbstractButton *>(QStringLiteral("localPillButton"));
        auto *online = page->findChild<QAbstractButton *>(QStringLiteral("onlinePillButton"));
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(focused(), local);
        QVERIFY(Keyboard::ringAround(local));
        QTest::keyClick(local, Qt::Key_Left);
        QTRY_COMPARE(focused(), online);
        QVERIFY(Keyboard::ringAround(online));
        QVERIFY(!Keyboard::ringAround(local));
        // "En ligne" was already chosen: the arrow only moved the focus.
        QVERIFY(TestEnv::toastTexts().isEmpty());

        // The right arrow chooses "Local", as a tap would.
        QTest::keyClick(online, Qt::Key_Right);
        QTRY_COMPARE(focused(), local);
        QVERIFY(local->isChecked());
        QCOMPARE(LocalStore::instance().connectionMode(), std::optional<bool>(false));
        QVERIFY(TestEnv::hasToast(QStringLiteral("Mode local activé"), true));

        // Enter on a focused button presses it: the recovery page opens.
        auto *forgot = page->findChild<QPushButton *>(QStringLiteral("forgotPasswordButton"));
        forgot->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(forgot->hasFocus());
        QVERIFY(Keyboard::ringAround(forgot));
        QTest::keyClick(forgot, Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<EmailPage *>(app.navigation()->top()));
        QVERIFY(m_env->server().requests().isEmpty());
    }

    // A focus given by the mouse shows no ring; a click hides the one shown.
    void ringFollowsTheKeyboardOnly()
    {
        Keyboard::install();
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        auto *a = new QPushButton(QStringLiteral("Un"), &window);
        auto *b = new QPushButton(QStringLiteral("Deux"), &window);
        col->addWidget(a);
        col->addWidget(b);
        int pressed = 0;
        connect(b, &QPushButton::clicked, this, [&pressed] { ++pressed; });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(a, Qt::LeftButton);
        QTRY_VERIFY(a->hasFocus());
        QVERIFY(!Keyboard::ringAround(a));
        QTest::keyClick(a, Qt::Key_Tab);
        QTRY_VERIFY(b->hasFocus());
        QVERIFY(Keyboard::ringAround(b));
        QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(pressed, 2);
        QTest::mouseClick(a, Qt::LeftButton);
        QTRY_VERIFY(a->hasFocus());
        QVERIFY(!Keyboard::ringAround(b));
        QVERIFY(!Keyboard::ringAround(a));
    }

    // Menu rows take the keyboard's focus with the ring and open on Enter; a label
    // the menu's width cuts short shows its full text as a tool tip.
    void sideMenuByKeyboard()
    {
        Keyboard::install();
        QWidget host;
        host.resize(268, 900);
        auto *menu = new Sidebar(0, std::nullopt, PageTable::menuGroups(), &host);
        menu->setFixedHeight(900);
        QStringList chosen;
        connect(menu, &Sidebar::subItemSelected, this, [&chosen](int, const QString &label) { chosen << label; });
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));

        QWidget *users = menu->entryRow(QStringLiteral("Utilisateurs"));
        users->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(users->hasFocus());
        QVERIFY(Keyboard::ringAround(users));
        QTest::keyClick(users, Qt::Key_Return);
        QCOMPARE(chosen, QStringList{QStringLiteral("Utilisateurs")});
        QTest::keyClick(users, Qt::Key_Tab);
        QTRY_VERIFY(!users->hasFocus());
        QVERIFY(!Keyboard::ringAround(users));
        QVERIFY(Keyboard::ringAround(QApplication::focusWidget()));

        QWidget *home = menu->entryRow(QStringLiteral("Tableau de bord"));
        menu->grab();
        QCOMPARE(home->toolTip(), QString());
        menu->setFixedWidth(110);
        QTRY_VERIFY(home->width() <= 110);
        menu->grab();
        QCOMPARE(home->toolTip(), QStringLiteral("Tableau de bord"));
    }

    void tillByKeyboard()
    {
        m_env->signIn();
        QWidget window;
        window.resize(1280, 900);
        auto *col = new QVBoxLayout(&window);
        col->setContentsMargins(0, 0, 0, 0);
        auto *page = new NouvelleVentePage(&window);
        col->addWidget(page);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(!page->isLoading());
        // The search field has the focus once the page opens.
        QTRY_COMPARE(focused(), page->findChild<QWidget *>(QStringLiteral("searchEdit")));
        // Tab from the payment mode reaches "Valider la vente".
        auto *mode = page->findChild<QComboBox *>(QStringLiteral("modeCombo"));
        mode->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(mode->hasFocus());
        QTest::keyClick(mode, Qt::Key_Tab);
        QTRY_COMPARE(focused(), page->findChild<QWidget *>(QStringLiteral("validerButton")));

        // Its three cards (product, cart, validation) take the till's variant C.
        const Kit::Surface::Look c = Kit::cardLook(Kit::Card::SoftOutlinedRoomy);
        const QList<Kit::Surface *> cards = page->findChildren<Kit::Surface *>(QStringLiteral("card"));
        QCOMPARE(cards.size(), 3);
        for (const Kit::Surface *card : cards) {
            QCOMPARE(card->look().padding, c.padding);
            QCOMPARE(card->look().radius, c.radius);
            QCOMPARE(card->look().border, c.border);
        }
    }

    // Down to 480 pixels the till's rows wrap rather than clip "Ajouter", and the
    // empty cart's hint keeps its every line.
    void tillAt480Pixels()
    {
        m_env->signIn();
        QWidget window;
        window.resize(480, 900);
        auto *col = new QVBoxLayout(&window);
        col->setContentsMargins(0, 0, 0, 0);
        auto *page = new NouvelleVentePage(&window);
        col->addWidget(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!page->isLoading());

        auto *row = page->findChild<QWidget *>(QStringLiteral("productRow"));
        auto *ajouter = page->findChild<QPushButton *>(QStringLiteral("ajouterButton"));
        // Once the row has settled after the load.
        QTRY_VERIFY(row->rect().contains(QRect(ajouter->mapTo(row, QPoint(0, 0)), ajouter->size())));
        QVERIFY(ajouter->width() >= ajouter->sizeHint().width());
        auto *rowLayout = static_cast<WrapLayout *>(row->layout());
        QVERIFY2(rowLayout->lines().last() > 0, "the product row did not wrap");
        for (const char *name : {"validationFirstRow", "validationSecondRow"}) {
            QWidget *cells = page->findChild<QWidget *>(QLatin1String(name));
            for (QWidget *cell : cells->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (cell->isVisible())
                    QVERIFY2(cells->rect().contains(cell->geometry()), name);
        }
        auto *hint = page->findChild<QLabel *>(QStringLiteral("cartEmptyHintLabel"));
        QVERIFY(hint->isVisible());
        QVERIFY2(hint->height() >= hint->heightForWidth(hint->width()), "the empty cart's hint is cut off");
        page->grab().save(TestEnv::outputPath(QStringLiteral("pages/NouvelleVentePage-480.png")));
    }

    // A scan that finds nothing ends with the empty state: when the system says
    // so, and with the real system here (no Bluetooth service) within the limit.
    void printerScanEndsEmpty_data()
    {
        QTest::addColumn<bool>("system");
        QTest::newRow("the scan says it is over") << false;
        QTest::newRow("this system, without Bluetooth") << true;
    }
    void printerScanEndsEmpty()
    {
        QFETCH(bool, system);
        FakePrinterBackend *fake = nullptr;
        if (system) {
            PrinterService::instance().setBackend(nullptr);
        } else {
            auto backend = std::make_unique<FakePrinterBackend>();
            fake = backend.get();
            PrinterService::instance().setBackend(std::move(backend));
        }
        QWidget opener;
        opener.show();
        auto *dialog = new PrinterSelectionDialog(QPointer<QWidget>(&opener));
        dialog->open();
        auto *stack = dialog->findChild<QStackedWidget *>(QStringLiteral("printerStack"));
        auto *none = dialog->findChild<QLabel *>(QStringLiteral("noPrinterLabel"));
        QCOMPARE(none->text(), QStringLiteral("Aucune imprimante trouvée"));
        QVERIFY(!none->isVisible());
        if (fake) {
            QTRY_VERIFY(fake->scanning());
            fake->finishScan();
            QVERIFY(!fake->scanning());
        }
        // Never an endless spinner: the empty state, or the printers found (the CUPS test queue).
        auto *list = dialog->findChild<QWidget *>(QStringLiteral("printerList"));
        QTRY_VERIFY_WITH_TIMEOUT(stack->currentWidget() == none->parentWidget() || stack->currentWidget() == list,
                                 PrinterSelectionDialog::kScanLimitMs + 5000);
        if (!system)
            QVERIFY(none->isVisible());
        dialog->close();
        PrinterService::instance().setBackend(nullptr);
    }

    void bluetoothReceiptsAvoidStandardServices_data()
    {
        using P = QLowEnergyCharacteristic;
        QTest::addColumn<QList<BleCandidate>>("candidates");
        QTest::addColumn<int>("chosen");
        const QBluetoothUuid gap(QBluetoothUuid::ServiceClassUuid::GenericAccess);
        const QBluetoothUuid battery(QBluetoothUuid::ServiceClassUuid::BatteryService);
        const QBluetoothUuid info(QBluetoothUuid::ServiceClassUuid::DeviceInformation);
        const QBluetoothUuid printer(QStringLiteral("{49535343-fe7d-4ae5-8fa9-9fafd205e455}"));
        const QBluetoothUuid other(QStringLiteral("{e7810a71-73ae-499d-8c15-faa9aef0c3f2}"));
        QTest::newRow("standard services only")
            << QList<BleCandidate>{{gap, P::Write}, {battery, P::WriteNoResponse}} << -1;
        QTest::newRow("the printer's service, past the device name")
            << QList<BleCandidate>{{gap, P::Write}, {printer, P::Write}} << 1;
        QTest::newRow("writes without response first")
            << QList<BleCandidate>{{info, P::WriteNoResponse}, {printer, P::Write}, {other, P::WriteNoResponse}} << 2;
        QTest::newRow("both kinds on one characteristic")
            << QList<BleCandidate>{{printer, P::Write | P::WriteNoResponse}} << 0;
        QTest::newRow("nothing writable") << QList<BleCandidate>{{printer, P::Read | P::Notify}} << -1;
    }
    void bluetoothReceiptsAvoidStandardServices()
    {
        QFETCH(QList<BleCandidate>, candidates);
        QFETCH(int, chosen);
        QCOMPARE(BlePrinterBackend::chooseCharacteristic(candidates), chosen);
    }
};

MIRVOLA_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
