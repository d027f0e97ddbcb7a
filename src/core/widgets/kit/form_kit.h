#pragma once

#include "core/format.h"
#include "core/widgets/icons.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractAnimation;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

// The form kit: labelled fields, field decorations, the date picker, required
// dropdowns, the dialog entry animation and capitals.
// `_labeledField` sits in the page kit. The autocomplete field is in
// autocomplete_field.h.
namespace Kit {

// ------------------------------------------------------------ decorations

// `_inputDecoration` copies: outlined, filled, radius 10, green outline when focused.
enum class InputLook {
    Sales,        // till, credit sale, cart edit: dense, light fill; `readOnly` fills pale green
    Base,         // client and supplier invoice histories
    Staff,        // staff users: with a hint
    JournalDate,  // journal date fields: hint and a calendar icon at the start
    Losses,       // hint and a given grey icon (20) at the start
    Expenses,     // cooler grey fill, darker green focus outline
    ReturnDialog, // label shown in the field, given darker green icon, not dense, darker green focus
};

struct InputDecoration
{
    InputLook look = InputLook::Sales;
    QString hint;                    // for ReturnDialog: the field's label
    std::optional<Icons::Icon> icon; // leading icon (JournalDate draws a calendar without one)
    bool readOnly = false;           // Sales: the pale-green fill of a value the page computes
};

void _inputDecoration(QLineEdit *field, const InputDecoration &decoration = InputDecoration());
inline void _inputDecoration(QLineEdit *field, InputLook look, const QString &hint = QString())
{
    InputDecoration d;
    d.look = look;
    d.hint = hint;
    _inputDecoration(field, d);
}

// A combo box that may hold a server's text (a payment mode, a shelf): its size
// hint follows `kChoiceChars` average characters (or the box's own least
// contents), never its longest choice; a choice wider than the box is drawn
// elided, whole as the tool tip. The list that opens may be wider. Every
// dropdown decoration of the kit does it.
inline constexpr int kChoiceChars = 12;
void elideChoice(QComboBox *box);
// What the box draws of its choice now (the whole text, or elided).
QString shownChoice(const QComboBox *box);

// `_dropdownDecoration`: the sales forms' dropdowns, in the look of the Sales
// field, with a grey down arrow.
void _dropdownDecoration(QComboBox *box);

// `_dateInputDecoration`: the sales forms' date fields: read-only, hint
// "Sélectionner la date", a calendar icon at the end, a thinner focus outline.
void _dateInputDecoration(QLineEdit *field);

// `_modalFieldDecoration`: fields inside dialogs: not dense, filled 0xFFF4F6F8,
// a grey outline, 0xFF0DAA1F when focused; the hint grey 13.5. Takes a line
// edit or a combo box.
void _modalFieldDecoration(QWidget *field, const QString &hint = QString());

// The pale green of read-only computed fields.
inline const QColor readOnlyFill{0xE8, 0xF5, 0xE9};

// -------------------------------------------------------------- fields

// The number fields. What the user types stays as typed: nothing is dropped, so
// "2.5" can never be read as 25 nor "-1" as 1. A text its rule refuses outlines
// the field in red (property "fieldError", the reason as its tool tip), and the
// form's action refuses it with that reason and sends nothing. A pre-filled
// value is selected whenever the field takes the focus (selectNumberOnFocus).
enum class NumberRule {
    None,
    Quantity, // Format::readTypedQuantity: whole units, from its minimum (1) to its maximum
    Amount,   // Format::readTypedFrancs: amounts and prices in whole francs
};
struct QuantityBounds
{
    qint64 min = 1;
    qint64 max = Format::kMaxTypedQuantity;
    QString overText; // what a quantity above max is refused with; the rule's own text when empty
};
void quantityField(QLineEdit *field, const QuantityBounds &bounds = QuantityBounds());
void amountField(QLineEdit *field);
// New bounds for a quantity field (the return's stock once its product is picked).
void setQuantityBounds(QLineEdit *field, const QuantityBounds &bounds);
// The field's text read by its rule (a field without one reads as an amount).
Format::Typed readNumberField(const QLineEdit *field);
// The first refusal of a form's number fields, named by the field's label where
// one is given ("Prix Public : Montant en francs entiers"); none when all read.
std::optional<QString> firstRefusal(const QList<QPair<const QLineEdit *, QString>> &fields);
// Shows the field refused or not; the rules call it on every change, pages that
// refuse for reasons of their own may too.
void showFieldRefusal(QLineEdit *field, const QString &refusal);

// `_inputField`: the label, then the field (standard height, numeric input).
// readOnly also disables the field: it takes no focus and shows the read-only
// fill. onChanged runs on each user edit, onFieldSubmitted on Enter.
enum class InputFieldLook {
    Sales,         // grey label, `_inputDecoration` Sales
    PurchaseOrder, // dark label, `_modalFieldDecoration`
};
struct InputFieldOptions
{
    NumberRule rule = NumberRule::None; // counts take Quantity, amounts and prices Amount
    bool readOnly = false;
    InputFieldLook look = InputFieldLook::Sales;
    std::function<void(const QString &)> onChanged;
    std::function<void()> onFieldSubmitted;
};
QWidget *_inputField(QLineEdit *field, const QString &label, const InputFieldOptions &options = InputFieldOptions());

// A pre-filled number is selected when the field takes the focus, so typing
// replaces it ("1" then 2 gives "2", not "12"); so is a value the program set
// and the user has not edited yet, on a click into the field that already has
// the focus (a pick focuses the quantity before the user clicks into it). Text
// that is not a number is left as the user placed the caret.
void selectNumberOnFocus(QLineEdit *field);

// `_upperCaseInput`: each user edit turns the whole text to capitals and puts
// the caret at the end.
void _upperCaseInput(QLineEdit *field);

// ------------------------------------------------------------ date picker

enum class DateTheme {
    Green,     // the application's green: till, credit sale, losses, journal
    DarkGreen, // returns page
    Default,   // the toolkit's own look
};

// The calendar dialog of `_selectDate`, limited to 2000-01-01 .. 2100-01-01.
// Object names: datePickerDialog, datePickerCalendar, dateOkButton, dateCancelButton.
class DatePickerDialog : public QDialog
{
    Q_OBJECT
public:
    DatePickerDialog(const QDate &initial, DateTheme theme, QWidget *parent);

    static QDate firstDate() { return QDate(2000, 1, 1); }
    static QDate lastDate() { return QDate(2100, 1, 1); }

    QCalendarWidget *calendar() const { return m_calendar; }
    QDate initialDate() const { return m_initial; }
    QDate selectedDate() const;
    DateTheme theme() const { return m_theme; }
    // As the user would: chooses the date and presses OK.
    void pick(const QDate &date);

private:
    QCalendarWidget *m_calendar;
    QLabel *m_header;
    QDate m_initial;
    DateTheme m_theme;
};

// The date a field's text holds when it reads as an ISO date, else today; kept
// within the picker's range.
QDate initialDateFor(const QString &fieldText);

// `_selectDate`: opens the picker (open(), not exec()) on the field's date or
// today; a picked date is written as yyyy-MM-dd and `onPicked` runs with it.
// Cancelling changes nothing. Nothing is written once the field is gone.
DatePickerDialog *_selectDate(QLineEdit *field, DateTheme theme = DateTheme::Green,
                              std::function<void(const QString &)> onPicked = {});

// A read-only date field that opens `_selectDate` when clicked (or on Enter /
// Space while it has the focus).
void openDatePickerOnClick(QLineEdit *field, DateTheme theme = DateTheme::Green,
                           std::function<void(const QString &)> onPicked = {});

// --------------------------------------------------------------- dropdowns

struct DropdownEntry
{
    QVariant value;
    QString text;
};

enum class DropdownLook {
    Sales,    // `_labeledField` label, `_dropdownDecoration`
    Modal,    // dark label, `_modalFieldDecoration`
    Staff,    // grey label, hint "Sélectionner", Base field look, a given width
    Expenses, // dark label, expenses look, no validator, a progress bar while loading
};

// `_buildDropdown`: a labelled dropdown whose validator answers "Champ obligatoire"
// while nothing is chosen; the message shows only once the page validates.
// Object names: the combo box "dropdownCombo", the message "dropdownErrorLabel".
class RequiredDropdown : public QWidget
{
    Q_OBJECT
public:
    RequiredDropdown(const QString &label, DropdownLook look, QWidget *parent = nullptr);

    QComboBox *comboBox() const { return m_combo; }
    void setEntries(const QList<DropdownEntry> &entries, const QVariant &current = QVariant());
    // The chosen entry's value; invalid when none is chosen.
    QVariant value() const;
    void setValue(const QVariant &value);
    void setRequired(bool required) { m_required = required; }
    // Expenses: a thin progress bar stands in the dropdown's place.
    void setLoading(bool loading);
    // The validator's answer: "Champ obligatoire" or empty.
    QString validator() const;
    // Validates and shows the answer; true when valid.
    bool validate();

Q_SIGNALS:
    void changed(const QVariant &value);

private:
    QComboBox *m_combo;
    QLabel *m_error;
    QProgressBar *m_progress = nullptr;
    bool m_required = true;
    bool m_validated = false;
};

RequiredDropdown *_buildDropdown(const QString &label, const QList<DropdownEntry> &entries, const QVariant &current,
                                 std::function<void(const QVariant &)> onChanged,
                                 DropdownLook look = DropdownLook::Sales);

// A list of texts: value = text.
QList<DropdownEntry> textEntries(const QStringList &texts);

// ------------------------------------------------------------- animation

// `_slideFadeTransition`: the dialog slides from 30 % of its height above its
// place down to it while fading in. Call it once the dialog is shown.
QAbstractAnimation *_slideFadeTransition(QWidget *dialog, int durationMs = 300);

} // namespace Kit
