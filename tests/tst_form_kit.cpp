// The form kit: the number fields' rules, the date picker, capitals, dropdowns,
// payment-mode entries, the dialog entry, the autocomplete field and the one
// selection colour pair of every field.
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/wheel_guard.h"
#include "core/widgets/theme.h"
#include "screens/admin/shared/product_rows.h"
#include "screens/admin/shared/sale_entries.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QAbstractAnimation>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <functional>

using namespace Kit;
// Registers the rule enum with the meta-type system so that QTest::addColumn<NumberRule> and
// QFETCH can carry it through the data table's QVariant cells.
Q_DECLARE_METATYPE(Kit::NumberRule)
using Option = AutocompleteField::Option;

namespace {

// Builds a minimal product record. Price 12500 and quantity 7 are the same for every record, so
// tests tell records apart by id alone. The picks below expect the shown text to read "DESIGNATION
// - 12500".
QJsonObject product(int id, const QString &designation)
{
    return QJsonObject{{"id", id}, {"designation", designation}, {"prix_public", 12500}, {"quantite", 7}};
}

// Pairs each record with the option text the product screens show, keeping the input order. Option
// indices in the tests therefore match the order of the list passed in.
QList<Option> productOptions(const QList<QJsonObject> &products)
{
    QList<Option> out;
    for (const QJsonObject &p : products)
        out.append({Product::optionText(p), p});
    return out;
}

// Sends a raw key event whose auto-repeat flag is set by the caller, which QTest::keyClick cannot
// do. It is delivered at once through sendEvent, so the effect can be checked on the next line.
void sendKey(QWidget *w, QEvent::Type type, int key, bool autoRepeat)
{
    QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
}

// Counts the key presses that reach a widget from its children.
struct KeySpy : QObject
{
    // Installs itself as an event filter on the window. A key the field does not accept travels up
    // to its parents, so a count above zero means the field passed the key on. Returning false
    // lets every event through untouched.
    explicit KeySpy(QWidget *w) { w->installEventFilter(this); }
    int presses = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor &c)
{
    // Turns an sRGB channel into linear light. For example 1.0 gives ((1.0 + 0.055) / 1.055)^2.4 =
    // 1, and 0 gives 0 through the linear branch.
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // Puts the lighter colour on top, so the order of the arguments does not matter. Black on
    // white gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// A window with the field and a second field after it in the tab order.
struct Form
{
    QWidget window;
    AutocompleteField *field;
    QLineEdit *next;

    Form()
    {
        // Stacks the field above the second line edit, so a Tab that the field does not consume
        // moves the focus to the quantity field.
        auto *col = new QVBoxLayout(&window);
        field = new AutocompleteField(&window);
        field->setObjectName("searchEdit");
        next = new QLineEdit(&window);
        next->setObjectName("quantiteEdit");
        col->addWidget(field);
        col->addWidget(next);
        // The stretch keeps both fields at the top of the 500 px window, so the popup opens below
        // the field inside the window.
        col->addStretch(1);
        window.resize(500, 500);
        window.show();
        // Without an active window the focus request is not honoured. This is why the tests wait
        // for the focus with QTRY_VERIFY before typing.
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }
};

} // namespace

// Each private slot is one test run by the test main. The _data slots feed rows to the slot of the
// same name through QFETCH.
class TestFormKit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Applied once for the whole run. The selection test compares palettes against Theme
        // colours, and the plain fields get those colours only through the application palette set
        // here.
        Theme::apply(*qApp);
        // The wheel test depends on this guard being installed for the whole application, not on
        // each widget.
        Kit::WheelGuard::install(); // as the shell does
    }

    // Every typed form through the two rules of the number fields: what is typed
    // stays as typed, and reads as a value or is refused with its reason (shown red,
    // the reason as the tool tip). None of it is turned into another number.
    void numberFieldRules_data()
    {
        QTest::addColumn<NumberRule>("rule");
        QTest::addColumn<QString>("typed");
        // No valid entry is negative, so -1 stands for "no value" in the expected column.
        QTest::addColumn<qint64>("value"); // -1: no value
        QTest::addColumn<QString>("refusal");
        const auto q = NumberRule::Quantity;
        const auto a = NumberRule::Amount;
        const QString badQty = QStringLiteral("Quantité invalide");
        const QString bad = QStringLiteral("Montant invalide");
        const QString whole = QStringLiteral("Montant en francs entiers");
        const QString tooMuch =
            QStringLiteral("Montant trop élevé (au plus 1\u202F000\u202F000\u202F000\u202F000 GNF)");
        QTest::newRow("qty 3") << q << "3" << qint64(3) << QString();
        QTest::newRow("qty spaces around") << q << " 12 " << qint64(12) << QString();
        QTest::newRow("qty empty") << q << "" << qint64(-1) << QString();
        // If the dot were taken as a group mark, "2.5" would read as 25. A quantity refuses it
        // instead.
        QTest::newRow("qty 2.5 is no 25") << q << "2.5" << qint64(-1) << badQty;
        QTest::newRow("qty 1,5") << q << "1,5" << qint64(-1) << badQty;
        QTest::newRow("qty -1 is no 1") << q << "-1" << qint64(-1) << badQty;
        QTest::newRow("qty minus sign") << q << "\u22121" << qint64(-1) << badQty;
        QTest::newRow("qty +2") << q << "+2" << qint64(-1) << badQty;
        QTest::newRow("qty 1e6") << q << "1e6" << qint64(-1) << badQty;
        QTest::newRow("qty letters") << q << "abc" << qint64(-1) << badQty;
        QTest::newRow("qty 0") << q << "0" << qint64(-1) << badQty;
        QTest::newRow("qty a million") << q << "1000000" << qint64(1000000) << QString();
        QTest::newRow("qty above a million")
            << q << "1000001" << qint64(-1) << QStringLiteral("Quantité trop élevée (au plus 1\u202F000\u202F000)");
        // Twenty digits exceed qint64's largest value, about 9.22 × 10^18, which has 19 digits.
        // The text is refused as too high rather than wrapping to some other number.
        QTest::newRow("qty 20 digits") << q << "99999999999999999999" << qint64(-1)
                                       << QStringLiteral("Quantité trop élevée (au plus 1\u202F000\u202F000)");
        // For amounts, a space, no-break space, dot or comma followed by exactly three digits acts
        // as a thousands mark. The rows from here on pin that rule.
        QTest::newRow("1500") << a << "1500" << qint64(1500) << QString();
        QTest::newRow("1 500") << a << "1 500" << qint64(1500) << QString();
        QTest::newRow("1.500") << a << "1.500" << qint64(1500) << QString();
        QTest::newRow("1,500") << a << "1,500" << qint64(1500) << QString();
        QTest::newRow("narrow no-break space") << a << "1\u202F500" << qint64(1500) << QString();
        QTest::newRow("no-break space") << a << "1\u00A0500" << qint64(1500) << QString();
        QTest::newRow("1.500.000") << a << "1.500.000" << qint64(1500000) << QString();
        QTest::newRow("12 000 000") << a << "12 000 000" << qint64(12000000) << QString();
        QTest::newRow("spaces of two kinds") << a << "12\u00A0000 000" << qint64(12000000) << QString();
        // Every group after the first must have three digits, so "10 50" and "1 5000" are refused.
        // A lead group of four digits before a space, as in "1500 00", is refused too.
        QTest::newRow("10 50 is two numbers") << a << "10 50" << qint64(-1) << bad;
        QTest::newRow("1 5000") << a << "1 5000" << qint64(-1) << bad;
        QTest::newRow("1500 00") << a << "1500 00" << qint64(-1) << bad;
        // Two digits after a comma are read as decimals. Non-zero decimals get the "whole francs"
        // refusal instead of becoming 150 or 1500.
        QTest::newRow("1,50") << a << "1,50" << qint64(-1) << whole;
        QTest::newRow("two lines") << a << "10\n50" << qint64(-1) << bad;
        QTest::newRow("two lines of groups") << a << "1 500\r\n2 000" << qint64(-1) << bad;
        // A single trailing line break is tolerated. A break between two numbers is refused.
        QTest::newRow("a line break after it") << a << "1 500\n" << qint64(1500) << QString();
        // Decimals that are all zero are accepted, with or without group marks: "1.500,00" reads
        // as 1500.
        QTest::newRow("zero decimals") << a << "12500.00" << qint64(12500) << QString();
        QTest::newRow("groups and zero decimals") << a << "1.500,00" << qint64(1500) << QString();
        QTest::newRow("empty") << a << "" << qint64(-1) << QString();
        QTest::newRow("0") << a << "0" << qint64(0) << QString();
        QTest::newRow("1.5 is no 1500") << a << "1.5" << qint64(-1) << whole;
        QTest::newRow("12,5") << a << "12,5" << qint64(-1) << whole;
        QTest::newRow("1500.50") << a << "1500.50" << qint64(-1) << whole;
        QTest::newRow("-500 is no 500") << a << "-500" << qint64(-1) << bad;
        QTest::newRow("minus sign") << a << "\u2212500" << qint64(-1) << bad;
        QTest::newRow("1e6") << a << "1e6" << qint64(-1) << bad;
        QTest::newRow("letters") << a << "abc" << qint64(-1) << bad;
        QTest::newRow("1..5") << a << "1..5" << qint64(-1) << bad;
        QTest::newRow("mixed groups") << a << "1.500.5" << qint64(-1) << bad;
        // 10^12 is the largest amount accepted. One more, 1000000000001, gets the limit refusal.
        QTest::newRow("the most") << a << "1 000 000 000 000" << qint64(1000000000000) << QString();
        QTest::newRow("above the most") << a << "1000000000001" << qint64(-1) << tooMuch;
        QTest::newRow("20 digits") << a << "12345678901234567890" << qint64(-1) << tooMuch;
    }
    void numberFieldRules()
    {
        QFETCH(NumberRule, rule);
        QFETCH(QString, typed);
        QFETCH(qint64, value);
        QFETCH(QString, refusal);
        QWidget window;
        auto *field = new QLineEdit(&window);
        QStringList changes;
        InputFieldOptions o;
        o.rule = rule;
        o.onChanged = [&](const QString &t) { changes << t; };
        auto *box = _inputField(field, QStringLiteral("Champ"), o);
        auto *col = new QVBoxLayout(&window);
        col->addWidget(box);
        window.show();
        // A line break cannot be typed into a field, only pasted.
        const bool pastedOnly = typed.contains(u'\n') || typed.contains(u'\r');
        if (pastedOnly) {
            field->setText(typed);
        } else {
            // Every keystroke reports the text through onChanged. After typing, the last report
            // equals the whole typed text, which shows that nothing was rewritten on the way.
            TestEnv::typeText(field, typed);
            if (!typed.isEmpty())
                QCOMPARE(changes.last(), typed);
        }
        QCOMPARE(field->text(), typed); // nothing dropped or changed while typing
        const Format::Typed read = readNumberField(field);
        // Maps "no value" to the -1 sentinel so both cases compare against one column.
        QCOMPARE(read.hasValue() ? read.value : qint64(-1), value);
        QCOMPARE(read.refusal, refusal);
        // Only blank or whitespace text counts as empty. Empty rows have no refusal and no value.
        QCOMPARE(read.isEmpty(), typed.trimmed().isEmpty());
        // The fieldError property drives the red style. It must be set exactly when there is a
        // refusal, and the tool tip must carry the refusal text.
        QCOMPARE(field->property("fieldError").toBool(), !refusal.isEmpty());
        QCOMPARE(field->toolTip(), refusal);
        // A paste is read as typed too.
        field->clear();
        QVERIFY(!field->property("fieldError").toBool());
        // Goes through the system clipboard, so the pasted path is read by the same rules as
        // typing.
        QGuiApplication::clipboard()->setText(typed);
        field->paste();
        QCOMPARE(field->text(), typed);
        QCOMPARE(readNumberField(field).refusal, refusal);
    }

    // The wheel never changes a value: each field of the kit, focused or not, keeps
    // its value on a wheel turn over it, and the page under it scrolls instead.
    void wheelNeverChangesAValue_data()
    {
        // Each kind runs twice, with and without focus, because some widgets react to the wheel
        // only when focused.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("focused");
        const QStringList kinds{"sales dropdown",    "modal dropdown", "staff dropdown",
                                "expenses dropdown", "payment modes",  "dialog combo",
                                "spin box",          "date edit",      "date field"};
        for (const QString &kind : kinds) {
            QTest::addRow("%s", qPrintable(kind)) << kind << false;
            QTest::addRow("%s, focused", qPrintable(kind)) << kind << true;
        }
    }
    void wheelNeverChangesAValue()
    {
        QFETCH(QString, kind);
        QFETCH(bool, focused);
        // A scroll area gives the wheel somewhere to go. The test then shows that the turn
        // scrolled the page instead of changing the field.
        QScrollArea area;
        area.setWidgetResizable(true);
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        // 200 px above the field and 1800 px below it make the content much taller than the 300 px
        // viewport, so the vertical bar can move.
        col->addSpacing(200);
        const QList<DropdownEntry> entries{{1, "Espèces"}, {2, "Chèque"}, {3, "Virement"}};
        QWidget *field = nullptr;
        std::function<QVariant()> value;
        // Builds a required dropdown preset to value 2. The value closure reads the live value at
        // each check.
        auto dropdown = [&](DropdownLook look) {
            auto *d = new RequiredDropdown(QStringLiteral("Mode de paiement"), look, content);
            d->setEntries(entries, 2);
            field = d->comboBox();
            value = [d] { return d->value(); };
            return d;
        };
        // Index 1 holds the entry whose data is 2, so plain combos start from the same value as
        // the dropdowns.
        auto combo = [&](bool modal) {
            auto *box = new QComboBox(content);
            for (const DropdownEntry &e : entries)
                box->addItem(e.text, e.value);
            box->setCurrentIndex(1);
            if (modal)
                _modalFieldDecoration(box);
            else
                _dropdownDecoration(box);
            field = box;
            value = [box] { return box->currentData(); };
            return box;
        };
        QWidget *shown = nullptr;
        if (kind == "sales dropdown")
            shown = dropdown(DropdownLook::Sales);
        else if (kind == "modal dropdown")
            shown = dropdown(DropdownLook::Modal);
        else if (kind == "staff dropdown")
            shown = dropdown(DropdownLook::Staff);
        else if (kind == "expenses dropdown")
            shown = dropdown(DropdownLook::Expenses);
        else if (kind == "payment modes")
            shown = combo(false);
        else if (kind == "dialog combo")
            shown = combo(true);
        else if (kind == "spin box") {
            auto *spin = new QSpinBox(content);
            spin->setRange(0, 10);
            spin->setValue(5);
            shown = field = spin;
            value = [spin] { return spin->value(); };
        } else if (kind == "date edit") {
            auto *date = new QDateEdit(QDate(2026, 12, 17), content);
            shown = field = date;
            value = [date] { return date->date(); };
        } else {
            // The kit's date field is a line edit that opens a picker on click. The final check
            // also makes sure that no wheel turn opened that modal picker.
            auto *date = new QLineEdit(content);
            _dateInputDecoration(date);
            openDatePickerOnClick(date);
            date->setText(QStringLiteral("2026-12-17"));
            shown = field = date;
            value = [date] { return date->text(); };
        }
        col->addWidget(shown);
        col->addSpacing(1800);
        area.setWidget(content);
        area.resize(400, 300);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        if (focused) {
            field->setFocus();
            QTRY_VERIFY(field->hasFocus());
        }
        const QVariant before = value();
        QVERIFY(before.isValid());
        // Where the pointer is: the field, or the line edit it holds.
        const QPoint centre(field->width() / 2, field->height() / 2);
        // Spin boxes and date edits hold an inner line edit at their centre. The event must start
        // at whatever child really sits under the pointer.
        QWidget *under = field->childAt(centre) ? field->childAt(centre) : field;
        // Two notches down and one up. The value is checked after each notch, and the net notch
        // down must leave the scroll bar above 0.
        for (int delta : {-120, -120, 120}) {
            const QPointF at = under->mapFrom(field, QPointF(centre));
            // As the window system delivers it: to the widget under the pointer, then
            // up to its parents while none takes it.
            for (QWidget *w = under; w; w = w->parentWidget()) {
                // The position is re-expressed in each receiver's own coordinates, because the
                // same global point sits at a different local point for each parent.
                const QPointF local = w->mapFromGlobal(under->mapToGlobal(at));
                QWheelEvent wheel(local, under->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(w, &wheel);
                if (wheel.isAccepted() || w->isWindow())
                    break;
            }
            QCOMPARE(value(), before);
        }
        QVERIFY(area.verticalScrollBar()->value() > 0); // the page scrolled
        QVERIFY(!QApplication::activeModalWidget());    // and no picker opened
    }

    // The red outline follows the rule, and a quantity's bounds may change (the
    // return's stock once its product is picked).
    void refusedFieldIsRed()
    {
        QWidget window;
        auto *field = new QLineEdit(&window);
        _inputDecoration(field, InputLook::ReturnDialog);
        quantityField(field);
        auto *col = new QVBoxLayout(&window);
        col->addWidget(field);
        window.resize(300, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Reads the top-middle pixel of a grab, which lies on the outline's top edge. Its colour
        // shows whether the field is drawn red.
        const auto border = [field] {
            const QImage img = field->grab().toImage();
            return img.pixelColor(img.width() / 2, 0);
        };
        field->setText(QStringLiteral("5"));
        const QColor plain = border();
        field->setText(QStringLiteral("5.5"));
        // "5.5" is refused as a quantity, so the outline turns to the danger colour. Going back to
        // "5" restores the plain colour.
        QCOMPARE(border(), Theme::danger);
        QVERIFY(plain != Theme::danger);
        field->setText(QStringLiteral("5"));
        QCOMPARE(border(), plain);
        QuantityBounds stock;
        stock.max = 4;
        stock.overText = QStringLiteral("Au plus 4");
        // Setting new bounds rechecks the current text at once. The "5" already shown is above the
        // new maximum of 4 and turns red with no edit.
        setQuantityBounds(field, stock);
        QCOMPARE(border(), Theme::danger);
        // The refusal for going over the bound is the bound's own overText, not a general message.
        QCOMPARE(readNumberField(field).refusal, QStringLiteral("Au plus 4"));
        field->setText(QStringLiteral("4"));
        QCOMPARE(readNumberField(field).value, qint64(4));
        QVERIFY(!field->property("fieldError").toBool());
    }

    void readOnlyField()
    {
        // The field has no parent. The box made around it is held by the unique_ptr, which frees
        // it at the end of the test.
        auto *field = new QLineEdit;
        InputFieldOptions o;
        o.readOnly = true;
        std::unique_ptr<QWidget> box(_inputField(field, QStringLiteral("Net"), o));
        // A read-only field is disabled rather than setReadOnly. It stays off the tab order and
        // shows the read-only fill colour.
        QVERIFY(!field->isEnabled()); // takes no focus, shows the computed fill
        QVERIFY(field->styleSheet().contains(Theme::rgba(readOnlyFill)));
        // The page can still fill the field in code, for instance with a computed amount.
        field->setText(QStringLiteral("15000"));
        QCOMPARE(field->text(), QStringLiteral("15000"));
    }

    void enterSubmits()
    {
        // Return in the field must call onFieldSubmitted exactly once per press.
        auto *field = new QLineEdit;
        int submits = 0;
        InputFieldOptions o;
        o.onFieldSubmitted = [&] { ++submits; };
        std::unique_ptr<QWidget> box(_inputField(field, QStringLiteral("Qté"), o));
        box->show();
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(submits, 1);
    }

    void selectDateOpensOn_data()
    {
        // Only ISO yyyy-MM-dd text sets the opening date. Other text, or no text, falls back to
        // today. A date before the calendar's lower bound opens on 2000-01-01.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("opens");
        QTest::newRow("ISO date") << "2025-03-15" << QDate(2025, 3, 15);
        QTest::newRow("dd/MM/yyyy is not a date here") << "15/03/2025" << QDate::currentDate();
        QTest::newRow("empty") << "" << QDate::currentDate();
        QTest::newRow("before the range") << "1990-01-01" << QDate(2000, 1, 1);
    }
    void selectDateOpensOn()
    {
        QFETCH(QString, text);
        QFETCH(QDate, opens);
        QWidget page;
        auto *field = new QLineEdit(text, &page);
        page.show();
        // The picker is shown as soon as it is made. The QPointer keeps later checks from touching
        // a dialog that has already been deleted.
        QPointer<DatePickerDialog> dialog = _selectDate(field);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->objectName(), QStringLiteral("datePickerDialog"));
        QCOMPARE(dialog->initialDate(), opens);
        QCOMPARE(dialog->calendar()->selectedDate(), opens);
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(2100, 1, 1));
        dialog->reject();
    }

    void selectDateWritesIso()
    {
        QWidget page;
        // The field starts with non-ISO text. Picking 5 March 2025 overwrites it with the
        // zero-padded "2025-03-05", and the callback receives that same string exactly once.
        auto *field = new QLineEdit(QStringLiteral("15/03/2025"), &page);
        page.show();
        QStringList picked;
        DatePickerDialog *dialog = _selectDate(field, DateTheme::DarkGreen, [&](const QString &t) { picked << t; });
        dialog->pick(QDate(2025, 3, 5));
        QCOMPARE(field->text(), QStringLiteral("2025-03-05")); // two-digit month and day
        QCOMPARE(picked, QStringList{"2025-03-05"});
    }

    void selectDateCancelChangesNothing()
    {
        QWidget page;
        auto *field = new QLineEdit(QStringLiteral("2025-03-15"), &page);
        page.show();
        int picked = 0;
        QPointer<DatePickerDialog> dialog = _selectDate(field, DateTheme::Default, [&](const QString &) { ++picked; });
        // The Default theme adds no style sheet to the dialog or its calendar, so the toolkit's
        // own look shows.
        QVERIFY(dialog->styleSheet().isEmpty() && dialog->calendar()->styleSheet().isEmpty()); // toolkit look
        dialog->calendar()->setSelectedDate(QDate(2025, 4, 1));
        // Selecting a date in the calendar does not write it yet. Cancel must close the dialog
        // without writing anything or calling the callback.
        QTest::mouseClick(dialog->findChild<QPushButton *>("dateCancelButton"), Qt::LeftButton);
        // The dialog deletes itself once cancelled. The deletion is deferred, so the test waits
        // for the QPointer to become null.
        QTRY_VERIFY(!dialog);
        QCOMPARE(field->text(), QStringLiteral("2025-03-15"));
        QCOMPARE(picked, 0);
    }

    void selectDateAfterFieldGone()
    {
        // The page is on the heap so it can be deleted while the picker is still open.
        auto *page = new QWidget;
        auto *field = new QLineEdit(page);
        page->show();
        QPointer<DatePickerDialog> dialog = _selectDate(field);
        delete page; // the dialog goes with its field: nothing is written late
        // The dialog is gone at the moment the page is deleted, so it was owned under the field's
        // parent chain. No late pick can write into a deleted field.
        QVERIFY(!dialog);
    }

    void dateFieldOpensOnClick()
    {
        QWidget page;
        auto *field = new QLineEdit(&page);
        _dateInputDecoration(field);
        QString picked;
        openDatePickerOnClick(field, DateTheme::Green, [&](const QString &t) { picked = t; });
        page.show();
        // The date field takes no typing. Dates enter only through the picker, which always writes
        // ISO text.
        QVERIFY(field->isReadOnly());
        QCOMPARE(field->placeholderText(), QStringLiteral("Sélectionner la date"));
        QTest::mouseClick(field, Qt::LeftButton);
        // The picker opened by the click is a child of the field, found by its object name.
        auto *dialog = field->findChild<DatePickerDialog *>("datePickerDialog");
        QVERIFY(dialog);
        dialog->pick(QDate(2026, 12, 1));
        QCOMPARE(field->text(), QStringLiteral("2026-12-01"));
        QCOMPARE(picked, QStringLiteral("2026-12-01"));
    }

    void upperCaseKeepsCaretAtEnd()
    {
        QWidget window;
        auto *field = new QLineEdit(QStringLiteral("AMOXI"), &window);
        _upperCaseInput(field);
        window.show();
        // With the caret at 2 in "AMOXI", typing é gives "AMÉOXI". The caret then goes to the end,
        // position 6, rather than to 3.
        field->setCursorPosition(2);
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_Eacute, QStringLiteral("é"), Qt::NoModifier);
        QCOMPARE(field->text(), QStringLiteral("AMÉOXI"));
        QCOMPARE(field->cursorPosition(), int(field->text().size()));
        // With the caret at 1, "3" gives "A3MÉOXI" and the caret goes to the end, position 7.
        // Because the caret now sits at the end, the paste below is appended.
        field->setCursorPosition(1);
        QTest::keyClick(field, Qt::Key_3);
        QCOMPARE(field->text(), QStringLiteral("A3MÉOXI"));
        QCOMPARE(field->cursorPosition(), int(field->text().size()));
        // A paste is capitalised as well.
        QGuiApplication::clipboard()->setText(QStringLiteral(" cilline"));
        field->paste();
        // The pasted " cilline" is capitalised too. This gives "A3MÉOXI CILLINE", 15 characters,
        // with the caret at 15.
        QCOMPARE(field->text(), QStringLiteral("A3MÉOXI CILLINE"));
        QCOMPARE(field->cursorPosition(), int(field->text().size()));
    }

    void paymentModes()
    {
        // Modes are numbered by 1-based position, so a repeated label still gets its own number.
        const auto modes = PaymentMode::numbered({"Espèces", "Orange Money", "Espèces"});
        const auto byNumber = Shared::_paymentModeItem(modes, Shared::ModeItemBy::Number);
        QCOMPARE(byNumber.size(), 3);
        QCOMPARE(byNumber.at(0).value, QVariant(1));
        QCOMPARE(byNumber.at(1).value, QVariant(2));
        QCOMPARE(byNumber.at(1).text, QStringLiteral("Orange Money"));
        // By label, each item's value is the label text itself. The two "Espèces" items therefore
        // carry the same value.
        const auto byLabel = Shared::_paymentModeItem(modes, Shared::ModeItemBy::Label);
        QCOMPARE(byLabel.at(2).value, QVariant(QStringLiteral("Espèces")));
        // A repeated label always sends its first position.
        QCOMPARE(PaymentMode::idForLabel(modes, byLabel.at(2).value.toString()), std::optional<int>(1));

        // An initial value of 1 selects the first mode, and {} gives no change callback.
        std::unique_ptr<RequiredDropdown> dd(_buildDropdown(QStringLiteral("Mode de paiement"), byNumber, 1, {}));
        QCOMPARE(dd->value(), QVariant(1));
        QCOMPARE(dd->comboBox()->currentText(), QStringLiteral("Espèces"));
    }

    // Every kind of field the kit makes, its drop-down list and its calendar,
    // and the fields it leaves to the application's palette: one selection
    // pair, as the style applies it, readable at WCAG AA (4.5:1).
    void selectionIsReadable()
    {
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        QList<QPair<QString, QWidget *>> fields;
        // Adds a widget to the layout and records it under a name used in the failure messages.
        const auto add = [&](const QString &name, QWidget *w) {
            col->addWidget(w);
            fields.append({name, w});
        };
        const QList<QPair<InputLook, QString>> looks{{InputLook::Sales, "Sales"},
                                                     {InputLook::Base, "Base"},
                                                     {InputLook::Staff, "Staff"},
                                                     {InputLook::JournalDate, "JournalDate"},
                                                     {InputLook::Losses, "Losses"},
                                                     {InputLook::Expenses, "Expenses"},
                                                     {InputLook::ReturnDialog, "ReturnDialog"}};
        for (const auto &[look, name] : looks) {
            auto *e = new QLineEdit;
            _inputDecoration(e, look);
            add(QStringLiteral("input ") + name, e);
        }
        auto *readOnly = new QLineEdit;
        // Checks a read-only Sales decoration separately, since its fill differs from the editable
        // look.
        _inputDecoration(readOnly, InputDecoration{InputLook::Sales, QString(), std::nullopt, true});
        add(QStringLiteral("input Sales read-only"), readOnly);
        auto *date = new QLineEdit;
        _dateInputDecoration(date);
        add(QStringLiteral("date field"), date);
        auto *modal = new QLineEdit;
        _modalFieldDecoration(modal);
        add(QStringLiteral("dialog field"), modal);
        for (const InputFieldLook look : {InputFieldLook::Sales, InputFieldLook::PurchaseOrder}) {
            auto *e = new QLineEdit;
            add(QStringLiteral("input field %1").arg(int(look)), _inputField(e, QStringLiteral("Prix Public")));
            // _inputField returns the labelled box. The entry is swapped for the inner line edit,
            // because the selection palette belongs to the edit.
            fields.last().second = e;
        }
        auto *search = new AutocompleteField;
        _modalFieldDecoration(search);
        add(QStringLiteral("autocomplete"), search);
        const auto addCombo = [&](const QString &name, QComboBox *box) {
            add(name, box);
            // A combo's popup list is a separate widget with its own palette. It is recorded as
            // its own entry.
            fields.append({name + QStringLiteral(" list"), static_cast<QWidget *>(box->view())});
        };
        auto *sales = new QComboBox;
        _dropdownDecoration(sales);
        addCombo(QStringLiteral("dropdown"), sales);
        auto *modalBox = new QComboBox;
        _modalFieldDecoration(modalBox);
        addCombo(QStringLiteral("dialog dropdown"), modalBox);
        for (const DropdownLook look :
             {DropdownLook::Sales, DropdownLook::Modal, DropdownLook::Staff, DropdownLook::Expenses}) {
            auto *required = new RequiredDropdown(QStringLiteral("Mode"), look);
            // The required dropdown goes in the layout as a whole, while its inner combo and list
            // are the entries checked.
            col->addWidget(required);
            addCombo(QStringLiteral("required dropdown %1").arg(int(look)), required->comboBox());
        }
        // Left to the application's palette: a page's own field and text area.
        add(QStringLiteral("plain field"), new QLineEdit);
        add(QStringLiteral("text area"), new QPlainTextEdit);
        QList<QPointer<DatePickerDialog>> pickers;
        for (const DateTheme theme : {DateTheme::Green, DateTheme::DarkGreen, DateTheme::Default}) {
            // Pickers are parented to the window and never shown. Their calendar's inner item
            // view, found by type, is the widget whose palette is checked.
            auto *picker = new DatePickerDialog(QDate(2026, 5, 4), theme, &window);
            pickers << picker;
            fields.append({QStringLiteral("calendar %1").arg(int(theme)),
                           static_cast<QWidget *>(picker->calendar()->findChild<QAbstractItemView *>())});
        }
        window.show();
        // Both Active and Inactive groups are checked, so a selection stays readable when the
        // window loses focus.
        for (const auto &[name, w] : fields) {
            QVERIFY2(w, qPrintable(name));
            // Polishing applies the style sheet to the palette before it is read. Without it the
            // palette could still hold the defaults.
            w->ensurePolished();
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                const QColor fill = w->palette().color(group, QPalette::Highlight);
                const QColor text = w->palette().color(group, QPalette::HighlightedText);
                QVERIFY2(fill == Theme::selectionFill && text == Theme::selectionText,
                         qPrintable(QStringLiteral("%1: %2 on %3").arg(name, text.name(), fill.name())));
                QVERIFY2(contrast(fill, text) >= 4.5, qPrintable(name));
            }
        }
        // The pair is what is painted: a selected pre-filled number on its fill.
        auto *quantite = static_cast<QLineEdit *>(fields.first().second);
        quantite->setText(QStringLiteral("12"));
        quantite->selectAll();
        const QImage shot = quantite->grab().toImage();
        QRect selection;
        // Takes the bounding box of every pixel painted exactly in the selection fill.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == Theme::selectionFill)
                    selection |= QRect(x, y, 1, 1);
        int written = 0;
        // Counts pixels inside that box drawn exactly in the selection text colour, which shows
        // that the digits were painted in the pair.
        for (int y = selection.top(); y <= selection.bottom(); ++y)
            for (int x = selection.left(); x <= selection.right(); ++x)
                written += shot.pixelColor(x, y) == Theme::selectionText;
        // More than 8 px of fill and more than 5 text pixels. The pair must be what is painted,
        // not just what the palette holds.
        QVERIFY2(
            selection.width() > 8 && written > 5,
            qPrintable(QStringLiteral("selection %1 px wide, %2 text pixels").arg(selection.width()).arg(written)));
    }

    void requiredDropdown()
    {
        QVariant chosen;
        // No initial value, so the dropdown starts with nothing chosen and is invalid until a
        // choice is made.
        std::unique_ptr<RequiredDropdown> dd(_buildDropdown(QStringLiteral("Choisir le type"),
                                                            Shared::saleTypeEntries(), QVariant(),
                                                            [&](const QVariant &v) { chosen = v; }));
        dd->show();
        auto *error = dd->findChild<QLabel *>("dropdownErrorLabel");
        QCOMPARE(dd->validator(), QStringLiteral("Champ obligatoire"));
        // The error label stays hidden until validate() is called, so a fresh form shows no red.
        QVERIFY(!error->isVisible()); // only once the page validates
        QVERIFY(!dd->validate());
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Champ obligatoire"));

        // From no selection, Down chooses the first entry, "Confirmer", whose value is the string
        // "0".
        QTest::keyClick(dd->comboBox(), Qt::Key_Down);
        QCOMPARE(chosen, QVariant(QStringLiteral("0")));
        QCOMPARE(dd->comboBox()->currentText(), QStringLiteral("Confirmer"));
        // Making a choice hides the error that validate() showed.
        QVERIFY(!error->isVisible());
        QTest::keyClick(dd->comboBox(), Qt::Key_Down);
        QCOMPARE(chosen, QVariant(QStringLiteral("1")));
        // The chosen value is a string. SaleType::statuts maps "1" to status 1.
        QCOMPARE(SaleType::statuts(chosen.toString()), 1);
        QVERIFY(dd->validate());
    }

    // A server's choice of 5,000 characters never widens its form: the box keeps
    // its own size, draws the choice elided with the whole text on hover, and a
    // short choice is whole with no tool tip. Every kit decoration does it.
    void longChoiceElidesInItsBox_data()
    {
        // Selects which decoration is tested in the slot below.
        QTest::addColumn<int>("look"); // 0: the sales forms', 1: the dialogs', 2: a required dropdown
        QTest::newRow("sales form") << 0;
        QTest::newRow("dialog") << 1;
        QTest::newRow("required dropdown") << 2;
    }
    void longChoiceElidesInItsBox()
    {
        QFETCH(int, look);
        // "Mobile Money " is 13 characters, so 385 copies make 5005. Cutting to 5000 gives the
        // 5,000-character choice.
        const QString longMode = QStringLiteral("Mobile Money ").repeated(385).left(5000);
        QWidget form;
        auto *col = new QVBoxLayout(&form);
        QComboBox *box = nullptr;
        if (look == 2) {
            RequiredDropdown *dd = _buildDropdown(QStringLiteral("Mode de paiement"), textEntries({longMode}),
                                                  QVariant(), [](const QVariant &) {});
            col->addWidget(dd);
            box = dd->comboBox();
        } else {
            box = new QComboBox;
            look == 0 ? _dropdownDecoration(box) : _modalFieldDecoration(box);
            box->addItem(longMode);
            col->addWidget(box);
        }
        box->addItem(QStringLiteral("Espèces"));
        box->setCurrentIndex(0);
        form.resize(400, 200);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Bounds the size hint by kChoiceChars plus ten average-width characters and a 60 px
        // margin. A box sized to the full 5,000 characters would be far wider.
        const int room = QFontMetrics(box->font()).averageCharWidth() * (kChoiceChars + 10) + 60;
        QVERIFY2(box->sizeHint().width() < room, qPrintable(QString::number(box->sizeHint().width())));
        QVERIFY(form.minimumSizeHint().width() < room);
        // The form keeps the 400 px width it was given, and the box does not grow past it.
        QCOMPARE(form.width(), 400);
        QVERIFY(box->width() <= 400);
        // The shown text ends with an ellipsis and stays under 100 characters, while the tool tip
        // carries the whole choice.
        QVERIFY(shownChoice(box).endsWith(QStringLiteral("\u2026")));
        QVERIFY(shownChoice(box).size() < 100);
        QCOMPARE(box->toolTip(), longMode);
        box->setCurrentIndex(1);
        // A short choice is shown whole, and the tool tip from the long one is cleared.
        QCOMPARE(shownChoice(box), QStringLiteral("Espèces"));
        QVERIFY(box->toolTip().isEmpty());
        box->setCurrentIndex(0);
        // Saves a picture of the elided box under the test output path for a visual check.
        const QString picture = TestEnv::outputPath(QStringLiteral("kit/long-choice-%1.png").arg(look));
        QDir().mkpath(QFileInfo(picture).absolutePath());
        QVERIFY(form.grab().save(picture));
    }

    void slideFade()
    {
        // Real motion is turned on here so the animation actually runs over time.
        const TestEnv::RealMotion motion; // the test of the slide itself
        QWidget page;
        page.resize(600, 600);
        auto *dialog = new QWidget(&page);
        dialog->setGeometry(100, 200, 300, 100);
        page.show();
        QPointer<QAbstractAnimation> animation = _slideFadeTransition(dialog, 200);
        // The slide starts 30 % of the 100 px height above the target: 200 - 30 = 170.
        QCOMPARE(dialog->pos(), QPoint(100, 170)); // 30 % of its height above its place
        QVERIFY(dialog->graphicsEffect());
        // The animation deletes itself when it finishes, which nulls the QPointer. After that the
        // widget is back at y = 200 and its fade effect is removed.
        QTRY_VERIFY(!animation);
        QCOMPARE(dialog->pos(), QPoint(100, 200));
        QVERIFY(!dialog->graphicsEffect());
    }

    void filter_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("offered");
        // Matching is a case-insensitive substring test on the untrimmed text.
        QTest::newRow("mixed case") << "AMOXICILLINE"
                                    << "aMo" << true;
        QTest::newRow("inside the text") << "AMOXICILLINE"
                                         << "cill" << true;
        QTest::newRow("untrimmed space before, none in the name") << "AMOXICILLINE"
                                                                  << " amo" << false;
        // " amo" matches only where a space comes before AMO, as after "GEL". The same text finds
        // nothing in a name with no space.
        QTest::newRow("untrimmed space matches a word start") << "GEL AMOXICILLINE"
                                                              << " amo" << true;
        QTest::newRow("untrimmed trailing space") << "AMOXICILLINE"
                                                  << "amo " << false;
        // Accented letters are compared case-insensitively as well: "cétam" finds "PARACÉTAMOL".
        QTest::newRow("accents lower-cased") << "PARACÉTAMOL"
                                             << "cétam" << true;
    }
    void filter()
    {
        QFETCH(QString, option);
        QFETCH(QString, typed);
        QFETCH(bool, offered);
        QCOMPARE(AutocompleteField::matches(option, typed), offered);
        // filterOptions keeps exactly the options that matches() accepts.
        QCOMPARE(AutocompleteField::filterOptions({{option, QVariant()}}, typed).size(), offered ? 1 : 0);
    }

    void arrowsWrap()
    {
        Form f;
        QTRY_VERIFY(f.field->hasFocus());
        f.field->setSource(productOptions({product(1, "AMOXICILLINE 500MG"), product(2, "AMOXICILLINE + ACIDE"),
                                           product(3, "GEL AMOXIL"), product(4, "PARACÉTAMOL")}));
        // "amox" matches three of the four options, since PARACÉTAMOL lacks it. The highlight
        // starts on the first match.
        QTest::keyClicks(f.field, "amox");
        QCOMPARE(f.field->options().size(), 3);
        QVERIFY(f.field->isOffering());
        QCOMPARE(f.field->highlight(), 0);
        QTest::keyClick(f.field, Qt::Key_Down);
        QTest::keyClick(f.field, Qt::Key_Down);
        QCOMPARE(f.field->highlight(), 2);
        QTest::keyClick(f.field, Qt::Key_Down);
        // Down from the last index wraps to 0, and Up from 0 wraps to the last.
        QCOMPARE(f.field->highlight(), 0); // from the last to the first
        QTest::keyClick(f.field, Qt::Key_Up);
        QCOMPARE(f.field->highlight(), 2); // from the first to the last
        QVERIFY(f.field->hasFocus());
        // Moving the highlight never changes the typed text or the focus.
        QCOMPARE(f.field->text(), QStringLiteral("amox"));
    }

    void heldAndReleasedKeysDoNothing()
    {
        Form f;
        QTRY_VERIFY(f.field->hasFocus());
        f.field->setSource(productOptions({product(1, "AMOXICILLINE"), product(2, "AMPICILLINE")}));
        QTest::keyClicks(f.field, "am");
        QCOMPARE(f.field->options().size(), 2);
        // An auto-repeated press and a release both leave the highlight alone. Only a fresh press
        // moves it.
        sendKey(f.field, QEvent::KeyPress, Qt::Key_Down, true); // auto-repeat
        QCOMPARE(f.field->highlight(), 0);
        sendKey(f.field, QEvent::KeyRelease, Qt::Key_Down, false);
        QCOMPARE(f.field->highlight(), 0);
        // An auto-repeated Tab neither picks nor moves the focus.
        sendKey(f.field, QEvent::KeyPress, Qt::Key_Tab, true);
        QVERIFY(!f.field->hasPick());
        QVERIFY(f.field->hasFocus());
        sendKey(f.field, QEvent::KeyPress, Qt::Key_Down, false);
        QCOMPARE(f.field->highlight(), 1);
    }

    void singleOptionConsumesArrows()
    {
        Form f;
        QTRY_VERIFY(f.field->hasFocus());
        f.field->setSource(productOptions({product(1, "AMOXICILLINE"), product(2, "PARACÉTAMOL")}));
        // "para" leaves a single option, PARACÉTAMOL.
        QTest::keyClicks(f.field, "para");
        QCOMPARE(f.field->options().size(), 1);
        KeySpy spy(&f.window);
        QTest::keyClick(f.field, Qt::Key_Down);
        QTest::keyClick(f.field, Qt::Key_Up);
        QCOMPARE(f.field->highlight(), 0);
        // With one option the arrows have nowhere to go, but they are still consumed. The spy on
        // the window sees none of them.
        QCOMPARE(spy.presses, 0); // consumed, not passed on to the page
        QVERIFY(f.field->hasFocus());
        // Without options the same keys go on as usual.
        QTest::keyClicks(f.field, "zz");
        QTest::keyClick(f.field, Qt::Key_Down);
        QCOMPARE(spy.presses, 1);
    }

    void tabPicksAndKeepsFocus()
    {
        Form f;
        QTRY_VERIFY(f.field->hasFocus());
        QSignalSpy picked(f.field, &AutocompleteField::picked);
        f.field->setSource(productOptions({product(1, "AMOXICILLINE"), product(2, "AMPICILLINE")}));
        QTest::keyClicks(f.field, "am");
        // Down moves the highlight from 0 to 1, AMPICILLINE. Tab picks it and keeps the focus in
        // the field.
        QTest::keyClick(f.field, Qt::Key_Down);
        QTest::keyClick(f.field, Qt::Key_Tab);
        QCOMPARE(f.field->text(), QStringLiteral("AMPICILLINE - 12500"));
        QVERIFY(f.field->hasFocus());
        // The popup stays closed after a pick, so the next Tab is not taken as a pick.
        QVERIFY(!f.field->isPopupVisible()); // closed until the text is edited again
        QCOMPARE(picked.size(), 1);
        QCOMPARE(f.field->pickedObject().value("id").toInt(), 2);
        // Closed: Tab goes on and moves the focus.
        QTest::keyClick(f.field, Qt::Key_Tab);
        QTRY_VERIFY(f.next->hasFocus());
    }

    void noOptionsLetsKeysThrough()
    {
        Form f;
        QTRY_VERIFY(f.field->hasFocus());
        f.field->setSource(productOptions({product(1, "AMOXICILLINE")}));
        // "zzz" matches nothing, so nothing is offered and Tab moves the focus as usual.
        QTest::keyClicks(f.field, "zzz");
        QVERIFY(f.field->options().isEmpty());
        QVERIFY(!f.field->isOffering());
        QTest::keyClick(f.field, Qt::Key_Tab);
        QTRY_VERIFY(f.next->hasFocus());
    }

    // Enter picks wherever options are offered, and only there.
    void enterPicksWhenOffered_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("picks");
        QTest::newRow("options offered: Enter picks") << "am" << true;
        QTest::newRow("nothing offered: Enter goes to the field") << "zz" << false;
    }
    void enterPicksWhenOffered()
    {
        QFETCH(QString, typed);
        QFETCH(bool, picks);
        Form f;
        QTRY_VERIFY(f.field->hasFocus());
        QSignalSpy returns(f.field, &QLineEdit::returnPressed);
        f.field->setSource(productOptions({product(1, "AMOXICILLINE"), product(2, "AMPICILLINE")}));
        QTest::keyClicks(f.field, typed);
        QTest::keyClick(f.field, Qt::Key_Return);
        QCOMPARE(f.field->hasPick(), picks);
        // When options are offered, Enter picks and returnPressed is not emitted. With nothing
        // offered, Enter reaches the line edit as usual.
        QCOMPARE(returns.size(), picks ? 0 : 1);
        // A local source filters at once, so Enter never has to wait for results.
        QVERIFY(!f.field->isEnterPending()); // a local list has no search to wait for
    }

    // An Enter while the page's search is on its way picks the first result when it
    // comes; what was typed meanwhile goes to the hand-off field once the page gives
    // it the focus, or into the field when nothing was found.
    void enterWaitsForResults_data()
    {
        QTest::addColumn<bool>("found");
        QTest::newRow("results: the first is picked") << true;
        QTest::newRow("nothing found: the keys go into the field") << false;
    }
    void enterWaitsForResults()
    {
        QFETCH(bool, found);
        Form f;
        QTRY_VERIFY(f.field->hasFocus());
        // The hand-off field receives the keys typed while Enter waits for results.
        f.field->setHandOff(f.next);
        // The page moves the focus after a pick in its own time (a timer), as the sale forms do.
        QObject::connect(f.field, &AutocompleteField::picked, f.next, [&f] {
            QTimer::singleShot(20, f.next, [&f] {
                f.next->setFocus();
                f.next->setText(QStringLiteral("1"));
                f.next->selectAll();
            });
        });
        QTest::keyClicks(f.field, "par");
        // Marks a search as in flight. Enter is then held pending instead of acting on the current
        // list.
        f.field->setSearching(true);
        QTest::keyClick(f.field, Qt::Key_Return);
        QVERIFY(f.field->isEnterPending());
        QVERIFY(!f.field->hasPick());
        // "25" is held while the search runs, so the search text stays "par".
        QTest::keyClicks(f.field, "25");
        QCOMPARE(f.field->text(), QStringLiteral("par")); // held, not typed into the search
        f.field->setSearching(false);
        // Results arrive through setOptions, which resolves the pending Enter: it picks the first
        // result, or releases the keys when the list is empty.
        f.field->setOptions(found ? productOptions({product(5, "PARACÉTAMOL 500MG"), product(6, "PARAFFINE")})
                                  : QList<AutocompleteField::Option>());
        QVERIFY(!f.field->isEnterPending());
        if (found) {
            QCOMPARE(f.field->pickedObject().value("id").toInt(), 5);
            // The held "25" replaces the selected "1" once the page has moved the focus.
            QTRY_COMPARE(f.next->text(), QStringLiteral("25"));
            QCOMPARE(f.field->text(), QStringLiteral("PARACÉTAMOL 500MG - 12500"));
            // The caret is put back at 0, so the start of the long picked text is visible.
            QCOMPARE(f.field->cursorPosition(), 0);
        } else {
            QVERIFY(!f.field->hasPick());
            // With nothing found, the held keys go into the search field, which gives "par25".
            QTRY_COMPARE(f.field->text(), QStringLiteral("par25"));
            QVERIFY(f.next->text().isEmpty());
        }
    }

    void clickPicks()
    {
        Form f;
        QTRY_VERIFY(f.field->hasFocus());
        f.field->setRowHeight(40);
        f.field->setSource(productOptions({product(1, "AMOXICILLINE"), product(2, "AMPICILLINE")}));
        QTest::keyClicks(f.field, "am");
        QWidget *popup = f.field->popup();
        QVERIFY(popup && popup->isVisible());
        // The popup takes no focus, so a click on it leaves the focus with the field.
        QCOMPARE(popup->focusPolicy(), Qt::NoFocus);
        // Rows start below the panel's shadow and padding; the second row's middle.
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, QPoint(popup->width() / 2, 4 + 6 + 40 + 20));
        QCOMPARE(f.field->pickedObject().value("id").toInt(), 2);
        QTRY_VERIFY(f.field->hasFocus());
    }

    void pickKeepsRecordUntilEdited()
    {
        Form f;
        QTRY_VERIFY(f.field->hasFocus());
        QSignalSpy dropped(f.field, &AutocompleteField::pickDropped);
        // Namesakes: two clients with the same text.
        const QJsonObject first{{"id", 1}, {"prenom", "FATOUMATA"}, {"nom", "BAH"}};
        const QJsonObject second{{"id", 9}, {"prenom", "FATOUMATA"}, {"nom", "BAH"}};
        // Two options share the same text but hold different records.
        f.field->setSource({{"FATOUMATA BAH", first}, {"FATOUMATA BAH", second}});
        QTest::keyClicks(f.field, "fat");
        QTest::keyClick(f.field, Qt::Key_Down);
        QTest::keyClick(f.field, Qt::Key_Tab);
        // The record picked, not the first one bearing its text.
        QCOMPARE(f.field->pickedObject().value("id").toInt(), 9);
        QCOMPARE(f.field->pickedText(), QStringLiteral("FATOUMATA BAH"));
        // Editing the text drops it: the name shown no longer names that client.
        QTest::keyClick(f.field, Qt::Key_Backspace);
        QVERIFY(!f.field->hasPick());
        QVERIFY(f.field->pickedRecord().isNull());
        QCOMPARE(dropped.size(), 1);
        // So does a text the page sets.
        f.field->setSource({{"FATOUMATA BAH", first}});
        // After the Backspace, typing "H" restores the full name. It matches the single option
        // again, and Tab picks it.
        QTest::keyClicks(f.field, "H");
        QTest::keyClick(f.field, Qt::Key_Tab);
        QVERIFY(f.field->hasPick());
        // Clearing the text also drops the pick.
        f.field->clear();
        QVERIFY(!f.field->hasPick());
    }

    void suppliedOptions()
    {
        Form f;
        QTRY_VERIFY(f.field->hasFocus());
        f.field->setEmptyText(QStringLiteral("Aucun produit trouvé"));
        // No source is set here. Options come only from setOptions, as a page's server search
        // would supply them.
        f.field->setRowPainter(Shared::productRowPainter());
        f.field->setRowHeight(58);
        f.field->setPopupWidth(350);
        QTest::keyClicks(f.field, "zz");
        f.field->setSearching(true);
        // While searching, the popup shows a spinner but offers nothing to pick.
        QVERIFY(f.field->isPopupVisible()); // the spinner
        QVERIFY(!f.field->isOffering());
        f.field->setSearching(false);
        // After a search with no options, the popup stays open to show the empty text. Tab still
        // moves on.
        QVERIFY(f.field->isPopupVisible()); // "Aucun produit trouvé"
        QTest::keyClick(f.field, Qt::Key_Tab);
        QTRY_VERIFY(f.next->hasFocus()); // nothing offered: Tab goes on

        f.field->setFocus();
        QTRY_VERIFY(f.field->hasFocus());
        f.field->setOptions(productOptions({product(5, "PARACÉTAMOL 500MG")}));
        QVERIFY(f.field->isOffering());
        // The popup is 16 px wider than the requested 350 px.
        QCOMPARE(f.field->popup()->width() - 16, 350);
        // Key_Enter from the keypad picks the single offered option, just as Return does.
        QTest::keyClick(f.field, Qt::Key_Enter);
        QCOMPARE(f.field->text(), QStringLiteral("PARACÉTAMOL 500MG - 12500"));
        QCOMPARE(f.field->pickedObject().value("id").toInt(), 5);
    }

    void popupFollowsFocus()
    {
        Form f;
        QTRY_VERIFY(f.field->hasFocus());
        f.field->setSource(productOptions({product(1, "AMOXICILLINE")}));
        QTest::keyClicks(f.field, "a");
        QVERIFY(f.field->isPopupVisible());
        f.next->setFocus();
        // Moving the focus elsewhere hides the popup. The popup is a child of the window, not a
        // separate top-level.
        QTRY_VERIFY(!f.field->isPopupVisible());
        QVERIFY(f.field->popup()->parentWidget() == &f.window);
    }
};

// Expands to the test program's main, which runs the TestFormKit slots.
MIRVOLA_TEST_MAIN(TestFormKit)
#include "tst_form_kit.moc"
