#pragma once

#include "core/widgets/icons.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The one dialog of the confirmations and small edit forms: a card with an icon,
// a title, texts that wrap and size the card to themselves, fields, "Annuler"
// and the action button with its busy state. Each page gives its own look; the
// dialog keeps the behaviours:
// - Esc, "Annuler" and the close button cancel; a click outside the card never
//   does (a stray click must not throw away what was typed);
// - Enter in a field runs the field's own action where it has one and else does
//   nothing; Enter on a focused button presses it;
// - the card is its look's width at least and grows where its content needs
//   more; its height follows its texts (a text longer than the window scrolls);
// - a pre-filled number is selected when its field takes the focus.
// Opened with open(); deletes itself when closed.
namespace Kit {

struct DialogLook
{
    int width = 400; // a minimum: the card grows where its content needs it
    qreal radius = 16;
    QColor fill = Qt::white;
    QColor border; // invalid: none
    QMargins margins{24, 28, 24, 24};
    int veil = 0;       // > 0: the window is dimmed by black of this alpha behind the card
    int shadow = 0;     // > 0: a soft shadow this wide around the card
    bool atTop = false; // at the top centre of the window, `top` below its top; else centred
    int top = 40;
    enum class Entry { None, SlideFade, SlideDown } entry = Entry::None;
};

// The head: an icon (on a disc or rounded square of its colour), the title and
// an optional subtitle. Stacked: the icon centred above a centred title (the
// confirmations); else the icon at the left of the title.
struct DialogHeader
{
    Icons::Icon icon = Icons::Icon::Warning;
    QColor iconColour = Qt::red;
    int iconSize = 20;
    int badge = 0;          // side of the icon's background; 0: none
    qreal badgeRadius = -1; // -1: a disc
    QColor badgeFill;       // invalid: the icon's colour at 10 %
    QString title;
    QFont titleFont;
    QColor titleColour;
    QString titleName = QStringLiteral("dialogTitleLabel");
    QString subtitle;
    QFont subtitleFont;
    QColor subtitleColour;
    bool stacked = false;
    int gap = 12;             // icon to title
    bool closeButton = false; // a round cross at the right (object name closeButton)
    bool wrapTitle = false;   // a title of server text that may be long
};

struct DialogText
{
    QString text;
    QFont font;
    QColor colour;
    QString objectName;
    Qt::Alignment alignment = Qt::AlignLeft;
    int gapBefore = 0; // from the previous text of the block
    int indent = 0;
};

// A field of the dialog, built by the page in its own look (label and
// decoration); `rule` is the field's validator or cleaner (digits only,
// capitals, a price rule), applied before the pre-filled text is set.
struct DialogField
{
    QLineEdit *edit = nullptr;
    QWidget *row = nullptr; // the labelled field as the page builds it; null: the edit alone
    QString text;           // pre-filled
    std::function<void(QLineEdit *)> rule;
    std::function<void()> onEnter; // Enter's action in this field, where it has one
};

struct DialogButtons
{
    bool equal = true; // two buttons of equal width; else both at the end after a stretch
    int spacing = 12;
    int height = 45; // 0: the padding decides
    QFont font;
    // "Annuler": outlined (white, a border) or a text button
    QString cancelText = QStringLiteral("Annuler");
    QString cancelName = QStringLiteral("annulerButton");
    bool cancelOutlined = true;
    QColor cancelColour; // its text
    QColor cancelBorder; // outlined
    QColor cancelHover;  // invalid: none
    QFont cancelFont;    // unset: `font`
    QString cancelPadding = QStringLiteral("0px 16px");
    // The action
    QString actionText;
    QString actionName = QStringLiteral("confirmButton");
    QColor actionColour;
    QColor actionHover;    // invalid: none
    QColor actionDisabled; // invalid: the colour at 60 %
    qreal actionRadius = 10;
    QString actionPadding = QStringLiteral("0px 16px");
    bool busySpinner = false; // while busy a white spinner stands in place of the text
};

class ActionDialog : public QDialog
{
    Q_OBJECT
public:
    // Parented to the page (it goes with it), placed over the page's window.
    ActionDialog(const DialogLook &look, QWidget *page);
    static constexpr int kEntryMs = 320; // the longest entry animation, and a little

    void addHeader(const DialogHeader &header);
    // Texts go into one block that wraps them at the card's width.
    QLabel *addText(const DialogText &text);
    QLineEdit *addField(const DialogField &field);
    void addWidget(QWidget *widget);
    void addDivider(const QColor &colour);
    void addSpacing(int pixels);
    void setButtons(const DialogButtons &buttons);

    // Confirmations: the dialog closes first, then `action` runs, so whatever
    // the action reports is shown with no dialog open.
    void onConfirm(std::function<void()> action);
    // Edits: `action` runs with the dialog open; the page sets the busy state
    // around its request and accepts the dialog once the change is made.
    void onAction(std::function<void()> action);
    // Busy while the action's write runs: the dialog then stays open (Esc, the
    // close cross and "Annuler" do nothing until its outcome is shown).
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void reject() override;

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *actionButton() const { return m_action; }
    QWidget *card() const { return m_card; }
    QList<QLineEdit *> fields() const { return m_fields; }

    // Sizes the card to its content for its width and places it again.
    void refit();
    // The card's width for the content now in it.
    int cardWidth() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect hostArea() const;
    void runAction();

    DialogLook m_look;
    QWidget *m_card;
    QVBoxLayout *m_col;
    QScrollArea *m_textScroll = nullptr;
    QWidget *m_textBlock = nullptr;
    QVBoxLayout *m_textCol = nullptr;
    QList<QLabel *> m_texts;
    QList<QLineEdit *> m_fields;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_action = nullptr;
    QWidget *m_spinner = nullptr;
    QString m_actionText;
    std::function<void()> m_onAction;
    bool m_confirm = false;
    bool m_busy = false;
    bool m_refocus = false;
    bool m_entered = false;
};

// The cart edit dialogs (till, credit sale, purchase order): white, radius 16,
// a soft shadow, at the top centre 40 below the window's top, sliding down
// while fading in; "Annuler" a grey text button and the green action, 44 high,
// at the end.
DialogLook cartEditLook(int width);
DialogButtons cartEditButtons(const QString &actionText);

// `_confirmDelete`: the modal warning dialog, 400 wide (more where its buttons
// need it), radius 16: an icon on a disc of its colour at 10 %, the bold
// question, the grey second line, and two 45-high buttons "Annuler" (closes,
// runs nothing) and the confirm button, which closes the dialog first and then
// runs `onConfirm`. The same dialog serves other confirmations with another
// icon, colour and label. Object names: confirmDialog, annulerButton,
// confirmButton, confirmQuestionLabel, confirmDetailLabel.
struct ConfirmOptions
{
    QString question;
    QString detail = QStringLiteral("Cette action est irréversible.");
    Icons::Icon icon = Icons::Icon::Warning;
    QColor colour = QColor(0xDC, 0x26, 0x26);
    QString confirmLabel = QStringLiteral("Supprimer");
    QString cancelLabel = QStringLiteral("Annuler"); // pending orders' deletion: "Retour"
    int iconSize = 40;                               // the shelves page: 36
    bool lightCancelBorder = false;                  // the shelves page
};

class ConfirmDialog : public ActionDialog
{
    Q_OBJECT
public:
    ConfirmDialog(const ConfirmOptions &options, std::function<void()> onConfirm, QWidget *parent);
    static constexpr int kWidth = 400;
};

ConfirmDialog *_confirmDelete(QWidget *page, const QString &question, const QString &detail,
                              std::function<void()> onConfirm);
ConfirmDialog *_confirmDelete(QWidget *page, const ConfirmOptions &options, std::function<void()> onConfirm);

} // namespace Kit
