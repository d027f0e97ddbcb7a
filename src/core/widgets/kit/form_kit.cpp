/*
 * Styles and wires the kit's form fields: line edits, dropdowns, number fields, a date picker and
 * a fade-in for dialogs. Most behaviour is added by small QObjects parented to the field they
 * serve and found again by object name. Each install function therefore checks for, or replaces,
 * an existing helper instead of adding a second one. Style sheets are built from a FieldStyle
 * chosen by look. A field's error state is a dynamic property that the sheet matches, so showing a
 * refusal re-polishes the field. Number fields pass every text change through their rule, and
 * readNumberField and firstRefusal read through that same rule.
 */
#include "core/widgets/kit/form_kit.h"

#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/timing.h"
#include "core/widgets/kit/wheel_guard.h"
#include "core/widgets/theme.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace Kit {

namespace {

QString cssColour(const QColor &c)
{
    return Theme::rgba(c);
}

struct FieldStyle
{
    QColor fill;
    QColor border;
    QColor focus;
    int padV = 10;
    int padH = 14;
    QColor disabledFill = Theme::grey100;
    QColor disabledText = Theme::textGrey;
};

// Aggregate order is fill, border, focus, vertical then horizontal padding; the disabled colours
// keep their defaults. The final return covers a value outside the enum.
FieldStyle styleOf(InputLook look)
{
    const QColor fbfbfc(0xFB, 0xFB, 0xFC);
    switch (look) {
    case InputLook::Sales:
    case InputLook::JournalDate:
        return {fbfbfc, Theme::grey300, Theme::brand, 10, 14};
    case InputLook::Base:
    case InputLook::Staff:
    case InputLook::Losses:
        return {fbfbfc, Colors::borderSoft, Theme::brand, 11, 14};
    case InputLook::Expenses:
        return {QColor(0xF3, 0xF5, 0xF9), Colors::border, Theme::darkGreen, 14, 12};
    case InputLook::ReturnDialog:
        return {fbfbfc, Theme::grey300, Theme::darkGreen, 15, 14};
    }
    return {fbfbfc, Theme::grey300, Theme::brand, 10, 14};
}

// QString::arg fills the lowest remaining placeholders first, so the call order sets the
// numbering: the first call fills %1–%3, then %4 vertical padding, %5 horizontal padding and %6
// radius, and the last call fills %7–%11. The error rule also names :focus so the red border wins
// over the focus border.
QString lineEditSheet(const FieldStyle &s, int radius = 10)
{
    return QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: %6px; padding: %4px %5px;"
                          " color: %7; %8 }"
                          "QLineEdit:focus { border: 1px solid %3; }"
                          "QLineEdit:disabled { background: %9; color: %10; }"
                          "QLineEdit[fieldError=\"true\"], QLineEdit[fieldError=\"true\"]:focus"
                          " { border: 1px solid %11; }")
        .arg(cssColour(s.fill), cssColour(s.border), cssColour(s.focus))
        .arg(s.padV)
        .arg(s.padH)
        .arg(radius)
        .arg(cssColour(Theme::textDark), Theme::selectionCss(), cssColour(s.disabledFill), cssColour(s.disabledText),
             cssColour(Theme::danger));
}

// The placeholder colour is set through the palette, which the style sheet does not cover.
void setPlaceholderColour(QWidget *field, const QColor &colour)
{
    QPalette pal = field->palette();
    pal.setColor(QPalette::PlaceholderText, colour);
    field->setPalette(pal);
}

// Only one kit icon per field: decorating again replaces it.
void setKitAction(QLineEdit *field, const QIcon &icon, QLineEdit::ActionPosition position)
{
    // Only direct children with this name are removed, so actions added by a page stay. A null
    // icon therefore just clears the kit icon.
    const auto old = field->findChildren<QAction *>(QStringLiteral("kitFieldIcon"), Qt::FindDirectChildrenOnly);
    for (QAction *a : old) {
        field->removeAction(a);
        delete a;
    }
    if (icon.isNull())
        return;
    QAction *a = field->addAction(icon, position);
    a->setObjectName(QStringLiteral("kitFieldIcon"));
}

// The grey chevron of a dropdown, kept at the box's end.
class DropArrow : public QLabel
{
public:
    // A child of the box, so it goes with it. It ignores the mouse, so clicks on the arrow reach
    // the combo box.
    explicit DropArrow(QComboBox *box)
        : QLabel(box)
    {
        setObjectName(QStringLiteral("dropdownArrow"));
        setPixmap(Icons::pixmap(Icons::Icon::ChevronDown, Theme::textGrey, 18));
        setFixedSize(18, 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        box->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The position depends on the box's size, so it is computed again whenever the box is
        // resized or shown.
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        return QLabel::eventFilter(watched, event);
    }

private:
    void place()
    {
        auto *box = static_cast<QWidget *>(parent());
        // 12 pixels in from the right and centred vertically: a 200 × 42 box puts it at (170, 12).
        // raise keeps it above the box's own painting.
        move(box->width() - width() - 12, (box->height() - height()) / 2);
        raise();
    }
};

// Qt keeps a combo box's own style option protected.
struct ComboAccess : QComboBox
{
    using QComboBox::initStyleOption;
};
// Taking the member pointer through the subclass gets past the protected access; it is called on
// any QComboBox as (box->*comboOption)(&opt).
constexpr void (QComboBox::*comboOption)(QStyleOptionComboBox *) const = &ComboAccess::initStyleOption;

// A combo box's choice drawn whole or elided at the box's width, with the whole
// text as tool tip once cut (Qt's own drawing clips it mid-letter).
class ChoiceElider : public QObject
{
public:
    // Parented to the box and filtering its events, so it lasts as long as the box and repaints
    // it.
    explicit ChoiceElider(QComboBox *box)
        : QObject(box)
        , m_box(box)
    {
        setObjectName(QStringLiteral("choiceElider"));
        box->installEventFilter(this);
        connect(box, &QComboBox::currentTextChanged, this, &ChoiceElider::updateTip);
    }

    QString shownText() const
    {
        QStyleOptionComboBox opt = option();
        return elided(opt);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An editable box shows its text in a line edit, so it is left to Qt.
        if (watched != m_box || m_box->isEditable())
            return false;
        // A new size, font or style can change whether the text fits, so the tool tip is worked
        // out again.
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
            event->type() == QEvent::StyleChange)
            updateTip();
        if (event->type() != QEvent::Paint)
            return false;
        // The frame and arrow are drawn with the full option, then the label with the elided text.
        // Returning true keeps the combo box from painting over it.
        QStylePainter painter(m_box);
        painter.setPen(m_box->palette().color(QPalette::Text));
        QStyleOptionComboBox opt = option();
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        opt.currentText = elided(opt);
        painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
        return true;
    }

private:
    QStyleOptionComboBox option() const
    {
        QStyleOptionComboBox opt;
        (m_box->*comboOption)(&opt);
        // With no current item, the placeholder is shown in the placeholder colour, as the box
        // would show it.
        if (m_box->currentIndex() < 0 && !m_box->placeholderText().isEmpty()) {
            opt.palette.setBrush(QPalette::ButtonText, opt.palette.placeholderText());
            opt.currentText = m_box->placeholderText();
        }
        return opt;
    }

    QString elided(const QStyleOptionComboBox &opt) const
    {
        // Example: an edit field 150 wide with a 16-pixel icon loses 20 on the left, leaving 130,
        // then 128 of room. The fit is tested with fractional metrics, and the text is cut with
        // integer ones only when it does not fit.
        QRect field = m_box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, m_box);
        if (!opt.currentIcon.isNull())
            field.setLeft(field.left() + opt.iconSize.width() + 4);
        // The style draws the text one pixel inside the field on either side.
        const int room = qMax(0, field.width() - 2);
        const QFontMetricsF fm(m_box->font());
        if (fm.horizontalAdvance(opt.currentText) <= room)
            return opt.currentText;
        return QFontMetrics(m_box->font()).elidedText(opt.currentText, Qt::ElideRight, room);
    }

    void updateTip()
    {
        const QStyleOptionComboBox opt = option();
        // An empty tip means the text is shown whole.
        const QString tip = elided(opt) == opt.currentText ? QString() : opt.currentText;
        // A tool tip of the page's own stays.
        if (m_box->toolTip() == m_tip && tip != m_tip) {
            m_box->setToolTip(tip);
            m_tip = tip;
        }
    }

    QComboBox *m_box; // the parent: this goes with it
    QString m_tip;
};

// The 38-pixel right padding leaves room for the 18-pixel DropArrow placed 12 pixels in. The
// native arrow is hidden because DropArrow draws it. With outlineAtRest false, the border shows
// only on focus. %4 appears twice for the top and bottom padding.
QString comboSheet(const FieldStyle &s, bool outlineAtRest)
{
    return QStringLiteral("QComboBox { background: %1; border: 1px solid %2; border-radius: 10px;"
                          " padding: %4px 38px %4px %5px; color: %6; %9 }"
                          "QComboBox:focus { border: 1px solid %3; }"
                          "QComboBox:disabled { border: 1px solid transparent; color: %7; }"
                          "QComboBox::drop-down { border: none; width: 36px; }"
                          "QComboBox::down-arrow { image: none; width: 0px; height: 0px; }"
                          "QComboBox QAbstractItemView { background: white; border: 1px solid %8; outline: 0;"
                          " color: %6; %9 padding: 4px; }")
        .arg(cssColour(s.fill), cssColour(outlineAtRest ? s.border : QColor(Qt::transparent)), cssColour(s.focus))
        .arg(s.padV)
        .arg(s.padH)
        .arg(cssColour(Theme::textDark), cssColour(Theme::textGrey), cssColour(Theme::grey300), Theme::selectionCss());
}

void ensureArrow(QComboBox *box)
{
    // Every dropdown of the kit passes here: the wheel never turns it, and a
    // server's long choice never widens its form.
    WheelGuard::install();
    // Both steps check for an existing helper, so calling this again on the same box adds nothing.
    if (!box->findChild<QLabel *>(QStringLiteral("dropdownArrow"), Qt::FindDirectChildrenOnly))
        new DropArrow(box);
    elideChoice(box);
}

// The rule of a number field: reads the text as typed and shows a refusal in red.
class NumberFieldRule : public QObject
{
public:
    // Parented to the field, so it goes with it. update runs once at the end so that text already
    // in the field is judged at once.
    NumberFieldRule(QLineEdit *field, NumberRule rule, const QuantityBounds &bounds)
        : QObject(field)
        , m_field(field)
        , m_rule(rule)
        , m_bounds(bounds)
    {
        setObjectName(QStringLiteral("numberFieldRule"));
        field->setInputMethodHints(field->inputMethodHints() |
                                   (rule == NumberRule::Quantity ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly));
        connect(field, &QLineEdit::textChanged, this, &NumberFieldRule::update);
        update();
    }

    Format::Typed read() const
    {
        // Only quantities use the bounds; amounts are read as francs and ignore them.
        if (m_rule == NumberRule::Quantity)
            return Format::readTypedQuantity(m_field->text(), m_bounds.min, m_bounds.max, m_bounds.overText);
        return Format::readTypedFrancs(m_field->text());
    }

    void setBounds(const QuantityBounds &bounds)
    {
        m_bounds = bounds;
        update();
    }

private:
    void update()
    {
        const Format::Typed t = read();
        showFieldRefusal(m_field, t.isRefused() ? t.refusal : QString());
    }

    QLineEdit *m_field;
    NumberRule m_rule;
    QuantityBounds m_bounds;
};

NumberFieldRule *ruleOf(const QLineEdit *field)
{
    // Null-safe. The dynamic_cast gives null if some other object carries the same name.
    return field ? dynamic_cast<NumberFieldRule *>(
                       field->findChild<QObject *>(QStringLiteral("numberFieldRule"), Qt::FindDirectChildrenOnly))
                 : nullptr;
}

void installRule(QLineEdit *field, NumberRule rule, const QuantityBounds &bounds)
{
    // The old rule is deleted first; deleting it also ends its textChanged connection, so only the
    // new rule reacts.
    if (NumberFieldRule *old = ruleOf(field))
        delete old;
    new NumberFieldRule(field, rule, bounds);
    selectNumberOnFocus(field);
}

// Capitals as the user types: typed letters go in upper-cased, any other edit
// (a paste) is upper-cased after the fact; the caret always ends at the end.
class UpperCaseFilter : public QObject
{
public:
    explicit UpperCaseFilter(QLineEdit *field)
        : QObject(field)
        , m_field(field)
    {
        setObjectName(QStringLiteral("upperCaseFilter"));
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, [this](const QString &text) {
            const QString upper = text.toUpper();
            if (upper != text)
                m_field->setText(upper);
            m_field->setCursorPosition(int(m_field->text().size()));
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Read-only fields are left alone, and other events fall through.
        if (watched == m_field && event->type() == QEvent::KeyPress && !m_field->isReadOnly()) {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            // With Ctrl, Alt or Meta held, the key passes through so shortcuts keep working.
            const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            // Only a printable character whose capital differs is replaced. Returning true
            // swallows the original key, and anything else reaches the field unchanged.
            if (!shortcut && !text.isEmpty() && text.at(0).isPrint() && text.toUpper() != text) {
                m_field->insert(text.toUpper());
                m_field->setCursorPosition(int(m_field->text().size()));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_field;
};

// Opens the picker from a click, Enter or Space.
class DateFieldOpener : public QObject
{
public:
    // Installed on the field, so a field's click, Enter or Space opens the picker instead of
    // reaching the field.
    DateFieldOpener(QLineEdit *field, DateTheme theme, std::function<void(const QString &)> onPicked)
        : QObject(field)
        , m_field(field)
        , m_theme(theme)
        , m_onPicked(std::move(onPicked))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A disabled field gets no picker, and its events pass through.
        if (watched != m_field || !m_field->isEnabled())
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            _selectDate(m_field, m_theme, m_onPicked);
            // The event is swallowed so the field does not also act on it, for example emitting
            // returnPressed on Enter.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) {
                _selectDate(m_field, m_theme, m_onPicked);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_field;
    DateTheme m_theme;
    std::function<void(const QString &)> m_onPicked;
};

QColor themeColour(DateTheme theme)
{
    // Any theme but DarkGreen uses the brand colour.
    return theme == DateTheme::DarkGreen ? Theme::darkGreen : Theme::brand;
}

} // namespace

// ------------------------------------------------------------ decorations

void _inputDecoration(QLineEdit *field, const InputDecoration &d)
{
    // For a read-only Sales field, the disabled colours are changed so a disabled field reads like
    // a value in dark text.
    FieldStyle s = styleOf(d.look);
    if (d.look == InputLook::Sales && d.readOnly) {
        s.disabledFill = readOnlyFill;
        s.disabledText = Theme::textDark;
    }
    field->setStyleSheet(lineEditSheet(s));
    field->setFont(Theme::font(14));
    setPlaceholderColour(field, Theme::textGrey);
    if (!d.hint.isEmpty())
        field->setPlaceholderText(d.hint);

    // An explicit icon comes first; JournalDate gets a calendar only when none is given. With
    // neither, the null icon removes any icon set before.
    QIcon icon;
    if (d.icon) {
        const QColor colour = d.look == InputLook::ReturnDialog ? Theme::darkGreen : Theme::textGrey;
        icon = Icons::icon(*d.icon, colour, 20);
    } else if (d.look == InputLook::JournalDate) {
        icon = Icons::pixmap(Icons::Icon::Calendar, Theme::textGrey, 18);
    }
    setKitAction(field, icon, QLineEdit::LeadingPosition);
}

void elideChoice(QComboBox *box)
{
    // A box that already has an elider is left as it is.
    if (box->findChild<QObject *>(QStringLiteral("choiceElider"), Qt::FindDirectChildrenOnly))
        return;
    // The size hint follows the least contents, never the longest choice; the
    // list that opens may be wider than the box.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A length the page has already set is kept.
    if (box->minimumContentsLength() <= 0)
        box->setMinimumContentsLength(kChoiceChars);
    // The box keeps the least size it measured before: measured again.
    QEvent restyled(QEvent::StyleChange);
    QCoreApplication::sendEvent(box, &restyled);
    box->updateGeometry();
    new ChoiceElider(box);
}

QString shownChoice(const QComboBox *box)
{
    // Gives the text as drawn, cut where needed, when the box has an elider; otherwise the whole
    // current text.
    if (auto *elider = box->findChild<ChoiceElider *>(QStringLiteral("choiceElider"), Qt::FindDirectChildrenOnly))
        return elider->shownText();
    return box->currentText();
}

void _dropdownDecoration(QComboBox *box)
{
    // The Sales look with its border shown at rest.
    box->setStyleSheet(comboSheet(styleOf(InputLook::Sales), true));
    box->setFont(Theme::font(14));
    ensureArrow(box);
}

void _dateInputDecoration(QLineEdit *field)
{
    FieldStyle s = styleOf(InputLook::Sales);
    // A read-only date field keeps the normal fill instead of the disabled one.
    s.disabledFill = s.fill;
    field->setStyleSheet(lineEditSheet(s));
    field->setFont(Theme::font(14));
    // Read-only, so the date changes only through the picker; the pointing hand shows that it
    // opens on a click.
    field->setReadOnly(true);
    field->setCursor(Qt::PointingHandCursor);
    setPlaceholderColour(field, Theme::textGrey);
    field->setPlaceholderText(QStringLiteral("Sélectionner la date"));
    setKitAction(field, Icons::pixmap(Icons::Icon::Calendar, Theme::textGrey, 18), QLineEdit::TrailingPosition);
}

void _modalFieldDecoration(QWidget *field, const QString &hint)
{
    // The FieldStyle for modal dialogs. Only line edits and combo boxes get a style sheet; any
    // other widget gets just the font and placeholder colour below.
    FieldStyle s{Theme::surface, Theme::grey300, Theme::brand, 14, 12};
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        edit->setStyleSheet(lineEditSheet(s));
        if (!hint.isEmpty())
            edit->setPlaceholderText(hint);
    } else if (auto *box = qobject_cast<QComboBox *>(field)) {
        box->setStyleSheet(comboSheet(s, true));
        if (!hint.isEmpty())
            box->setPlaceholderText(hint);
        ensureArrow(box);
    }
    field->setFont(Theme::font(14));
    setPlaceholderColour(field, Theme::textGrey);
}

// ----------------------------------------------------------------- fields

void quantityField(QLineEdit *field, const QuantityBounds &bounds)
{
    installRule(field, NumberRule::Quantity, bounds);
}

void amountField(QLineEdit *field)
{
    installRule(field, NumberRule::Amount, QuantityBounds());
}

// A field without a rule gets a quantity rule. A field with a rule keeps its kind, so an amount
// field stores the bounds but does not use them.
void setQuantityBounds(QLineEdit *field, const QuantityBounds &bounds)
{
    if (NumberFieldRule *rule = ruleOf(field))
        rule->setBounds(bounds);
    else
        quantityField(field, bounds);
}

Format::Typed readNumberField(const QLineEdit *field)
{
    if (const NumberFieldRule *rule = ruleOf(field))
        return rule->read();
    // A field without a rule is read as francs, and a null field as empty text.
    return Format::readTypedFrancs(field ? field->text() : QString());
}

// Fields are checked in list order, and the first refusal wins. With a label, it is prefixed:
// "Quantité" and a refusal R give "Quantité : R".
std::optional<QString> firstRefusal(const QList<QPair<const QLineEdit *, QString>> &fields)
{
    for (const auto &[field, label] : fields) {
        const Format::Typed typed = readNumberField(field);
        if (typed.isRefused())
            return label.isEmpty() ? typed.refusal : label + QStringLiteral(" : ") + typed.refusal;
    }
    return std::nullopt;
}

void showFieldRefusal(QLineEdit *field, const QString &refusal)
{
    // An empty refusal clears the error and the tool tip.
    const bool refused = !refusal.isEmpty();
    if (field->toolTip() != refusal)
        field->setToolTip(refusal);
    // When the state is unchanged, only the tool tip is updated and the re-polish is skipped.
    if (field->property("fieldError").toBool() == refused)
        return;
    field->setProperty("fieldError", refused);
    // The style sheet's [fieldError] rule is matched again only on a new polish.
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}

QWidget *_inputField(QLineEdit *field, const QString &label, const InputFieldOptions &options)
{
    // A field with no number rule gets only the numeric input hint, and no check.
    if (options.rule == NumberRule::Quantity)
        quantityField(field);
    else if (options.rule == NumberRule::Amount)
        amountField(field);
    else
        field->setInputMethodHints(field->inputMethodHints() | Qt::ImhFormattedNumbersOnly);
    QWidget *box = nullptr;
    if (options.look == InputFieldLook::Sales) {
        InputDecoration d;
        d.readOnly = options.readOnly;
        _inputDecoration(field, d);
        // The Sales look gets the kit's labelled field; every other look builds a label column
        // with 6 pixels of spacing.
        box = _labeledField(field, label);
    } else {
        _modalFieldDecoration(field);
        box = new QWidget;
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(6);
        QLabel *l = plainLabel(label, Theme::font(13.5, QFont::DemiBold), Theme::textDark, box);
        l->setObjectName(QStringLiteral("fieldLabel"));
        col->addWidget(l);
        col->addWidget(field);
    }
    field->setMinimumHeight(42);
    // Disabled after decorating, so a read-only Sales field shows the colours _inputDecoration set
    // for it.
    if (options.readOnly)
        field->setEnabled(false);
    // textEdited fires only on the user's edits, so text set by the program does not call
    // onChanged. The field is the connection's context, so the call stops when the field goes.
    if (options.onChanged) {
        QObject::connect(field, &QLineEdit::textEdited, field,
                         [field, onChanged = options.onChanged] { onChanged(field->text()); });
    }
    if (options.onFieldSubmitted)
        QObject::connect(field, &QLineEdit::returnPressed, field,
                         [onSubmitted = options.onFieldSubmitted] { onSubmitted(); });
    return box;
}

void _upperCaseInput(QLineEdit *field)
{
    // A second call on the same field adds nothing.
    if (!field->findChild<QObject *>(QStringLiteral("upperCaseFilter"), Qt::FindDirectChildrenOnly))
        new UpperCaseFilter(field);
}

// ------------------------------------------------------------ date picker

DatePickerDialog::DatePickerDialog(const QDate &initial, DateTheme theme, QWidget *parent)
    : QDialog(parent)
    , m_calendar(new QCalendarWidget(this))
    , m_header(new QLabel(this))
    , m_initial(initial)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("datePickerDialog"));
    setWindowTitle(QStringLiteral("Sélectionner une date"));
    // Modal, so the rest of the window waits for a date or a cancel.
    setModal(true);
    const QLocale fr(QLocale::French, QLocale::France);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 12);
    col->setSpacing(8);

    m_header->setObjectName(QStringLiteral("datePickerHeader"));
    m_header->setTextFormat(Qt::PlainText);
    m_header->setFont(Theme::font(20, QFont::DemiBold));
    col->addWidget(m_header);

    // Only the Default theme gets its header spacing from margins; the coloured themes get it from
    // the style sheet's padding below.
    if (theme == DateTheme::Default)
        m_header->setContentsMargins(20, 16, 20, 16);

    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    m_calendar->setLocale(fr);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The calendar refuses dates outside this range; initialDateFor keeps the start date inside
    // it.
    m_calendar->setDateRange(firstDate(), lastDate());
    m_calendar->setSelectedDate(initial);
    m_calendar->setMinimumSize(320, 260);
    col->addWidget(m_calendar, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("dateCancelButton"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("dateOkButton"));
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    col->addLayout(buttons);

    if (theme != DateTheme::Default) {
        const QColor c = themeColour(theme);
        m_header->setStyleSheet(QStringLiteral("background: %1; color: white; padding: 16px 20px;").arg(cssColour(c)));
        m_calendar->setStyleSheet(
            QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }"
                           "QCalendarWidget QToolButton { color: white; background: transparent; border: none;"
                           " font-weight: 600; padding: 4px 8px; }"
                           "QCalendarWidget QToolButton:hover { background: %2; border-radius: 6px; }"
                           "QCalendarWidget QAbstractItemView:enabled { %5 color: %3; }"
                           "QCalendarWidget QAbstractItemView:disabled { color: %4; }")
                .arg(cssColour(c), cssColour(c.lighter(115)), cssColour(Theme::textDark), cssColour(Theme::grey300),
                     Theme::selectionCss()));
        // The calendar's own month buttons are found by the object names Qt gives them. Their
        // icons are replaced with white chevrons so they show on the coloured bar; a missing
        // button is skipped.
        if (auto *prev = m_calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")))
            prev->setIcon(Icons::pixmap(Icons::Icon::ChevronLeft, Qt::white, 18));
        if (auto *next = m_calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")))
            next->setIcon(Icons::pixmap(Icons::Icon::ChevronRight, Qt::white, 18));
        const QString buttonSheet = QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                                   " padding: 8px 14px; font-weight: 600; border-radius: 6px; }"
                                                   "QPushButton:hover { background: %2; }")
                                        .arg(cssColour(c), cssColour(QColor(c.red(), c.green(), c.blue(), 24)));
        cancel->setStyleSheet(buttonSheet);
        ok->setStyleSheet(buttonSheet);
    }

    // The header follows every change of selection; it shows the weekday, day, short month and
    // year in French.
    auto showHeader = [this, fr] {
        m_header->setText(fr.toString(m_calendar->selectedDate(), QStringLiteral("ddd d MMM yyyy")));
    };
    showHeader();
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, showHeader);
    // Activating a day (a double click or Enter) accepts, just like OK.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QDate DatePickerDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

// Selects the date and accepts, as a press on OK after choosing it would.
void DatePickerDialog::pick(const QDate &date)
{
    m_calendar->setSelectedDate(date);
    accept();
}

QDate initialDateFor(const QString &fieldText)
{
    const QString t = fieldText.trimmed();
    // ISO date first, then ISO date and time, keeping only its date. Empty or unreadable text
    // opens on today.
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid()) {
        const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
        if (dt.isValid())
            d = dt.date();
    }
    if (!d.isValid())
        d = QDate::currentDate();
    // A date outside the picker's range opens on the nearest end instead of failing.
    return qBound(DatePickerDialog::firstDate(), d, DatePickerDialog::lastDate());
}

DatePickerDialog *_selectDate(QLineEdit *field, DateTheme theme, std::function<void(const QString &)> onPicked)
{
    // Parented to the field and deleted on close, so nothing is left behind after any answer.
    auto *dialog = new DatePickerDialog(initialDateFor(field->text()), theme, field);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The field can be destroyed while the dialog is open; the guard then drops the answer.
    QPointer<QLineEdit> guard(field);
    QObject::connect(dialog, &QDialog::accepted, field, [guard, dialog, onPicked = std::move(onPicked)] {
        if (!guard)
            return;
        // The field receives the ISO date before onPicked runs, so the callback sees the new text.
        const QString text = dialog->selectedDate().toString(Qt::ISODate);
        guard->setText(text);
        if (onPicked)
            onPicked(text);
    });
    // open() does not wait: the dialog is returned at once, and the answer arrives through
    // accepted.
    dialog->open();
    return dialog;
}

void openDatePickerOnClick(QLineEdit *field, DateTheme theme, std::function<void(const QString &)> onPicked)
{
    // Read-only, so the only way to change the date is the picker the opener shows.
    field->setReadOnly(true);
    field->setCursor(Qt::PointingHandCursor);
    new DateFieldOpener(field, theme, std::move(onPicked));
}

// --------------------------------------------------------------- dropdowns

RequiredDropdown::RequiredDropdown(const QString &label, DropdownLook look, QWidget *parent)
    : QWidget(parent)
    , m_combo(new QComboBox(this))
    , m_error(new FieldErrorLabel(Theme::font(12), Theme::danger, this))
{
    setObjectName(QStringLiteral("requiredDropdown"));
    m_combo->setObjectName(QStringLiteral("dropdownCombo"));
    m_combo->setMinimumHeight(42);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Sales and Staff get a smaller grey label; every other look gets the darker, larger one.
    const bool greyLabel = look == DropdownLook::Sales || look == DropdownLook::Staff;
    QLabel *l = greyLabel ? plainLabel(label, Theme::font(12.5, QFont::DemiBold), Theme::textGrey, this)
                          : plainLabel(label, Theme::font(13.5, QFont::DemiBold), Theme::textDark, this);
    l->setObjectName(QStringLiteral("fieldLabel"));
    col->addWidget(l);
    col->addSpacing(6);
    col->addWidget(m_combo);

    switch (look) {
    case DropdownLook::Sales:
        _dropdownDecoration(m_combo);
        break;
    case DropdownLook::Modal:
        _modalFieldDecoration(m_combo);
        break;
    case DropdownLook::Staff:
        m_combo->setStyleSheet(comboSheet(styleOf(InputLook::Base), true));
        m_combo->setFont(Theme::font(14));
        m_combo->setPlaceholderText(QStringLiteral("Sélectionner"));
        ensureArrow(m_combo);
        break;
    case DropdownLook::Expenses:
        m_combo->setStyleSheet(comboSheet(styleOf(InputLook::Expenses), true));
        m_combo->setFont(Theme::font(14));
        ensureArrow(m_combo);
        // A long choice is cut in the field (whole in the list that opens), so it
        // cannot widen the form past its "Enregistrer".
        m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_combo->setMinimumContentsLength(12);
        // The Expenses dropdown never reports "Champ obligatoire", and it is the only look with a
        // loading bar.
        m_required = false;
        m_progress = new QProgressBar(this);
        m_progress->setObjectName(QStringLiteral("dropdownProgress"));
        // A 0-to-0 range makes the bar an endless busy indicator.
        m_progress->setRange(0, 0);
        m_progress->setTextVisible(false);
        m_progress->setFixedHeight(4);
        m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; }"
                                                 "QProgressBar::chunk { background: %2; }")
                                      .arg(cssColour(Theme::grey200), cssColour(Theme::darkGreen)));
        m_progress->hide();
        col->addWidget(m_progress);
        break;
    }

    m_error->setObjectName(QStringLiteral("dropdownErrorLabel"));
    m_error->setContentsMargins(12, 4, 12, 0);
    m_error->hide();
    col->addWidget(m_error);
    col->addStretch(1);

    // activated fires only on the user's choice. The field is checked again only after a first
    // validate(), so no error appears before the form is first submitted.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (m_validated)
            validate();
        emit changed(m_combo->itemData(index));
    });
}

void RequiredDropdown::setEntries(const QList<DropdownEntry> &entries, const QVariant &current)
{
    // Blocked so that clearing and refilling the box sends no change signals. A current value not
    // among the entries leaves nothing selected.
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    for (const DropdownEntry &e : entries)
        m_combo->addItem(e.text, e.value);
    setValue(current);
}

QVariant RequiredDropdown::value() const
{
    // Nothing selected gives an invalid QVariant, which the required check treats as empty.
    return m_combo->currentIndex() >= 0 ? m_combo->currentData() : QVariant();
}

void RequiredDropdown::setValue(const QVariant &value)
{
    // An invalid value, or one that findData cannot find (-1), clears the selection.
    m_combo->setCurrentIndex(value.isValid() ? m_combo->findData(value) : -1);
    if (m_validated)
        validate();
}

void RequiredDropdown::setLoading(bool loading)
{
    // Does nothing for looks without a progress bar. Otherwise the bar takes the combo box's place
    // while loading.
    if (!m_progress)
        return;
    m_progress->setVisible(loading);
    m_combo->setVisible(!loading);
}

QString RequiredDropdown::validator() const
{
    return m_required && !value().isValid() ? QStringLiteral("Champ obligatoire") : QString();
}

bool RequiredDropdown::validate()
{
    // Once validated, every later choice or setValue checks again, so the message follows the
    // field live. Returns true when there is no message.
    m_validated = true;
    const QString message = validator();
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    return message.isEmpty();
}

RequiredDropdown *_buildDropdown(const QString &label, const QList<DropdownEntry> &entries, const QVariant &current,
                                 std::function<void(const QVariant &)> onChanged, DropdownLook look)
{
    auto *dropdown = new RequiredDropdown(label, look);
    dropdown->setEntries(entries, current);
    // The dropdown is the connection's context, so the callback stops when the dropdown goes.
    if (onChanged)
        QObject::connect(dropdown, &RequiredDropdown::changed, dropdown,
                         [onChanged = std::move(onChanged)](const QVariant &v) { onChanged(v); });
    return dropdown;
}

QList<DropdownEntry> textEntries(const QStringList &texts)
{
    QList<DropdownEntry> out;
    // Each text is also its entry's value.
    for (const QString &t : texts)
        out.append({t, t});
    return out;
}

// ------------------------------------------------------------- animation

QAbstractAnimation *_slideFadeTransition(QWidget *dialog, int durationMs)
{
    // The position is read now, so the widget must already be at its final place. It starts 30 %
    // of its height higher and eases down into place: 400 high gives a rise of 120, so it starts
    // at target.y − 120.
    const QPoint target = dialog->pos();
    const int rise = qRound(dialog->height() * 0.3);
    const bool window = dialog->isWindow();
    QGraphicsOpacityEffect *effect = nullptr;
    // A window fades through its window opacity; a child widget has none, so it gets an opacity
    // effect instead.
    if (!window) {
        effect = new QGraphicsOpacityEffect(dialog);
        dialog->setGraphicsEffect(effect);
    }
    auto *animation = new QVariantAnimation(dialog);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<QGraphicsOpacityEffect> fx(effect);
    auto apply = [dialog, target, rise, window, fx](qreal t) {
        dialog->move(target.x(), target.y() - qRound(rise * (1.0 - t)));
        if (window)
            dialog->setWindowOpacity(t);
        else if (fx)
            fx->setOpacity(t);
    };
    // The start state is applied at once, so the widget is never seen in place before the first
    // frame.
    apply(0.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, dialog,
                     [apply](const QVariant &v) { apply(v.toReal()); });
    QObject::connect(animation, &QVariantAnimation::finished, dialog, [dialog, apply, window] {
        // The end state is set exactly, whatever the last frame gave. A child's effect is then
        // removed, so it no longer affects the widget's painting.
        apply(1.0);
        if (!window)
            dialog->setGraphicsEffect(nullptr);
    });
    Kit::Motion::start(animation, QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

namespace {

class SelectNumberOnFocus : public QObject
{
public:
    // Selects a number's whole text when the field gets the focus, so typing replaces it, while
    // text the user has begun editing is left as the user left it.
    explicit SelectNumberOnFocus(QLineEdit *field)
        : QObject(field)
        , m_field(field)
    {
        setObjectName(QStringLiteral("selectNumberOnFocus"));
        field->installEventFilter(this);
        // A text the program sets is pre-filled until the user edits it; this holds
        // whichever of textEdited and textChanged comes first.
        connect(field, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_lastEdit = text;
            m_userEdited = true;
        });
        connect(field, &QLineEdit::textChanged, this, [this](const QString &text) {
            // A change that differs from the last edit came from the program, so the text counts
            // as pre-filled again.
            if (text != m_lastEdit)
                m_userEdited = false;
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::FocusIn && isNumber()) {
            // A click selects once it is released: its press places the caret, and a
            // press on a selected text deselects it on release.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                m_selectOnRelease = true;
            else
                selectSoon(true);
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Without a pending focus click, a click on a pre-filled number selects it only if
            // nothing is selected yet.
            if (m_selectOnRelease)
                selectSoon(true);
            else if (!m_userEdited && isNumber())
                selectSoon(false); // a drag that selected part of it is left alone
            m_selectOnRelease = false;
        } else if (event->type() == QEvent::FocusOut) {
            m_selectOnRelease = false;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool isNumber() const
    {
        // An optional sign, then digits, spaces, no-break spaces, dots and commas, with at least
        // one digit.
        static const QRegularExpression number(
            QStringLiteral("^\\s*[-+]?[\\d\\s\\x{00A0}\\x{202F}.,]*\\d[\\d\\s\\x{00A0}\\x{202F}.,]*$"));
        return number.match(m_field->text()).hasMatch();
    }

    // After the event that gave the focus or released the button is done with.
    void selectSoon(bool always)
    {
        QPointer<QLineEdit> field(m_field);
        // Zero delay runs it once the current event is handled. By then the field may be gone or
        // have lost the focus, so both are checked again.
        QTimer::singleShot(0, m_field, [field, always] {
            if (field && field->hasFocus() && (always || !field->hasSelectedText()))
                field->selectAll();
        });
    }

    QLineEdit *m_field;
    QString m_lastEdit;
    bool m_userEdited = false;
    bool m_selectOnRelease = false;
};

} // namespace

void selectNumberOnFocus(QLineEdit *field)
{
    // Ignores null, and a second call on the same field adds nothing.
    if (field && !field->findChild<QObject *>(QStringLiteral("selectNumberOnFocus"), Qt::FindDirectChildrenOnly))
        new SelectNumberOnFocus(field);
}

} // namespace Kit
