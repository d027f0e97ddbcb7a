#pragma once

#include "core/widgets/icons.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class QPainter;
class QTimer;

namespace Kit {

class AutocompletePopup;

// `_autocompleteOption`: the one search-as-you-type field. Its option panel opens
// under the field and never takes the focus from it, so typing goes on while
// options are offered.
//
// Options come either from a local list that the field filters on each edit
// (setSource: an option is offered when its lower-cased text contains the
// lower-cased typed text, not trimmed), or from the page (setOptions, e.g. from a
// server reply, with setSearching for the spinner and the empty text).
//
// Keys act only while options are offered, on key-down only (auto-repeats and
// key-ups do nothing): Down and Up move the highlight with wrap-around (with one
// option they are consumed and nothing moves), Tab picks and keeps the focus in
// the field, Enter picks. With no option offered every key goes on to the field.
// A click on a row picks it.
//
// An Enter pressed while a search is on its way (its pause or its request, see
// setSearching) waits for it: the first option the page then supplies is picked
// if the text is still the one Enter was pressed on. What is typed after such an
// Enter, or after a pick by key before the page has moved the focus on to the
// hand-off field (the quantity), is held and goes to that field, so that a fast
// cashier's quantity never lands in the search; a key that is no text nor Enter
// (Backspace, Esc, an arrow) ends the hold and goes to this field.
//
// The field keeps the picked record itself, not only its text; any change of the
// text after a pick drops the record, so the record always belongs to the text
// shown. A picked text is shown from its start, selected: the next key replaces it.
// The panel closes when the page scrolls, and follows the field when a layout
// moves it.
class AutocompleteField : public QLineEdit
{
    Q_OBJECT
public:
    struct Option
    {
        QString text;
        QVariant record;
    };
    using RowPainter =
        std::function<void(QPainter &painter, const QRect &row, const Option &option, int index, bool highlighted)>;

    explicit AutocompleteField(QWidget *parent = nullptr);
    ~AutocompleteField() override;

    // Local mode.
    void setSource(const QList<Option> &source);
    void setOfferAllWhenEmpty(bool offer) { m_offerAllWhenEmpty = offer; }
    static bool matches(const QString &optionText, const QString &typed);
    static QList<Option> filterOptions(const QList<Option> &source, const QString &typed);

    // Options supplied by the page; the highlight goes back to the first.
    void setOptions(const QList<Option> &options);
    void clearOptions() { setOptions({}); }
    // While searching and without options the panel shows a spinner; without
    // options otherwise it shows the empty text (none: the panel stays closed).
    void setSearching(bool searching);
    bool isSearching() const { return m_searching; }
    void setEmptyText(const QString &text);
    // What the panel says when it offers nothing: "Recherche…" while a search is
    // on its way, else the empty text; empty while options are offered.
    QString statusText() const;
    static QString searchingText() { return QStringLiteral("Recherche\u2026"); }

    // The field the page moves the focus to after a pick (the quantity); none:
    // the focus stays here.
    void setHandOff(QWidget *next);
    // An Enter waits for the results of the search on its way.
    bool isEnterPending() const { return m_hold == Hold::Results; }
    void setPopupWidth(int width); // 0: the field's width
    void setPopupMaxHeight(int height);
    void setRowHeight(int height);
    void setRowPainter(RowPainter painter);
    // The background every row painter starts with: the highlight, else the
    // alternating tint.
    static void paintRowBackground(QPainter &painter, const QRect &row, int index, bool highlighted);
    // Person rows: a round badge with the icon (a person; suppliers a truck), the
    // text in bold, `telephone` below when set.
    static RowPainter personRowPainter(Icons::Icon icon = Icons::Icon::Person);

    QList<Option> options() const { return m_options; }
    int highlight() const { return m_highlight; }
    // The panel is shown with at least one option: the keys are the field's.
    bool isOffering() const;
    bool isPopupVisible() const;
    QWidget *popup() const;

    bool hasPick() const { return m_hasPick; }
    QVariant pickedRecord() const { return m_picked; }
    QJsonObject pickedObject() const { return m_picked.toJsonObject(); }
    QString pickedText() const { return m_pickedText; }
    // Picks the option at `index` exactly as a click or Tab would.
    void pick(int index);
    void clearPick();
    // Closes the panel until the text is edited again.
    void closePopup();

Q_SIGNALS:
    void picked(const QString &text, const QVariant &record);
    void pickDropped();
    // A change of the text by the user.
    void userEdited(const QString &text);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class AutocompletePopup;
    // Keys held for a pick under way: an Enter waiting for its results, or a pick
    // by key whose page has not yet moved the focus to the hand-off field.
    enum class Hold { None, Results, HandOff };
    struct HeldKey
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    bool handleKey(QKeyEvent *event);
    bool holdKey(QKeyEvent *event);
    void pickByKey(int index);
    // Ends the hold; the keys held go to `target` once the current event is over
    // (none: they are dropped).
    void release(QWidget *target);
    bool waitsOnEnter() const;
    void watchAncestors();
    void pageScrolled();
    void edited(const QString &text);
    void refreshPopup();
    bool wantsPopup() const;
    AutocompletePopup *ensurePopup();

    QList<Option> m_source;
    QList<Option> m_options;
    bool m_localMode = false;
    bool m_offerAllWhenEmpty = false;
    bool m_searching = false;
    QString m_emptyText;
    bool m_suppressed = false;
    int m_highlight = 0;
    int m_popupWidth = 0;
    int m_popupMaxHeight = 300;
    int m_rowHeight = 44;
    RowPainter m_rowPainter;

    bool m_hasPick = false;
    QVariant m_picked;
    QString m_pickedText;

    Hold m_hold = Hold::None;
    QString m_enterText; // the text an Enter waiting for its results was pressed on
    QList<HeldKey> m_held;
    QPointer<QWidget> m_handOff;
    QTimer *m_handOffLimit = nullptr;

    QPointer<AutocompletePopup> m_popup;
    QPointer<QWidget> m_window;
    // The widgets between the field and its window: a move of one (a scroll, a
    // layout) moves the field.
    QList<QPointer<QWidget>> m_ancestors;
};

} // namespace Kit
