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
// the field, Enter picks where setEnterPicks(true). With no option offered every
// key goes on to the field. A click on a row picks it.
//
// The field keeps the picked record itself, not only its text; any change of the
// text after a pick drops the record, so the record always belongs to the text
// shown.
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

    void setEnterPicks(bool picks) { m_enterPicks = picks; }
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
    bool handleKey(QKeyEvent *event);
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
    bool m_enterPicks = false;
    bool m_suppressed = false;
    int m_highlight = 0;
    int m_popupWidth = 0;
    int m_popupMaxHeight = 300;
    int m_rowHeight = 44;
    RowPainter m_rowPainter;

    bool m_hasPick = false;
    QVariant m_picked;
    QString m_pickedText;

    QPointer<AutocompletePopup> m_popup;
    QPointer<QWidget> m_window;
};

} // namespace Kit
