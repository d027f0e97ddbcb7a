#pragma once

#include "core/widgets/icons.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

// What stands where rows or a form would be: the empty states, the failure of a
// load and the loading flag.
namespace Kit {

// `_buildEmptyState`, plain form: a grey 300 outline icon (46), 12 pixels, the
// grey title (14), 50 above and below.
QWidget *_buildEmptyState(Icons::Icon icon, const QString &title);
// With a hint: an icon (34 to 36) on a pale disc of `colour` (8 %), 16 pixels,
// the title (15, semi-bold), 5 pixels, the grey hint (13), 45 above and below.
QWidget *_buildEmptyState(Icons::Icon icon, const QColor &colour, const QString &title, const QString &hint,
                          int iconSize = 36);
// The hint form with a page's own sizes (the sale cart: a grey 88 disc, an 18 bold
// title, a 13.5 hint at most 320 wide).
struct EmptyStateLook
{
    int iconSize = 36;
    int discSize = 0;  // 0: the icon plus 36
    QColor discColour; // invalid: `colour` at 8 %
    qreal titleSize = 15;
    int titleWeight = QFont::DemiBold;
    int titleGap = 5;
    qreal hintSize = 13;
    int hintMaxWidth = 0; // 0: the panel's width
    int margin = 45;      // above and below
};
QWidget *_buildEmptyState(Icons::Icon icon, const QColor &colour, const QString &title, const QString &hint,
                          const EmptyStateLook &look);
// `_buildAucunResultat`: the hint form with a red search-off icon, then 14 pixels
// and a blue "Réinitialiser" text button (resetButton) running `reset`.
QWidget *_buildAucunResultat(const QString &title, const QString &hint, std::function<void()> reset);

// The failure state of a load, the same on every page: a warning icon
// (failureIcon) beside the failure's text (failureText) and "Réessayer"
// (retryButton) under them, which runs `retry`; centred where the rows or the
// form would be, whatever room it is given. Object name: failureState.
// "Réessayer" shows its work: from its press the kit spinner stands on it and it
// takes no second press, until the load ends, that is until the page shows
// another failure (setText) or puts the state away (hides it).
// A session the server no longer knows (ErrorText::sessionEnded) cannot be
// tried again: the button then reads "Se reconnecter" and asks the shell to
// sign out (SessionEvents::signOutRequested).
class FailureState : public QWidget
{
    Q_OBJECT
public:
    explicit FailureState(std::function<void()> retry, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;
    QPushButton *retryButton() const { return m_retry; }
    // "Réessayer" was pressed and its load has not ended.
    bool isRetrying() const;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void press();
    void endRetry();

    QLabel *m_text;
    QPushButton *m_retry;
    std::function<void()> m_retryAction;
    bool m_sessionEnded = false;
};

// The failure state of rows a page keeps itself (a cart): after a failed load
// it stands in their place while none of them are shown; when they are, they
// stay and the failure comes as a toast (failureReplacesRows). Hidden at first.
class RowsFailureState : public FailureState
{
    Q_OBJECT
public:
    explicit RowsFailureState(std::function<void()> retry, QWidget *parent = nullptr);
    // A load read the rows: the state steps aside.
    void loaded();
    // A load failed: true when the state now stands in the rows' place.
    bool failed(const std::exception &error);
    // A load failed while the rows shown are known to be out of date (changed
    // since they were read): the state takes their place whatever they are.
    void failedOver(const std::exception &error);
    // The rows' place holds the failure (neither rows nor an empty state).
    bool isShown() const { return m_shown; }

private:
    bool m_read = false;
    bool m_shown = false;
};

// The one rule of a failed load: rows already shown for the same filter stay
// and the failure comes as a toast (returns false); otherwise the failure
// state takes their place (returns true).
bool failureReplacesRows(bool rowsOfThisFilterShown, const QString &failure);

// A write refused because the server no longer knows the session (a 401): the
// kit's confirmation says so (ErrorText::sessionEnded) with "Se reconnecter",
// which asks the shell to sign out as the failure state's button does. One at a
// time, in front of the dialog that sent the write. Object name: sessionEndedDialog.
QWidget *offerSignInAgain(QWidget *context);

// What a failed load says when it has no text of its own (the request layer
// always gives one; a place with nothing read yet uses this).
QString loadFailedText();
// The text of a failed load, the same on every page: the server's `message`
// when it sent a readable one, else the request layer's one text for that kind
// of failure (ApiError::failureText), else `loadFailedText()`.
QString failureText(const std::exception &error);

// A choice list (a drop-down, the options of a field, a search's suggestions) has
// no room of its own for a failed load: the failure comes as a toast, in
// failureText's words, so that an empty list never reads as one the server sent
// empty.
void choiceListFailed(const std::exception &error);
// Runs `reload` when the user opens `box` while it holds no entry: a list whose
// load failed is tried again where it is wanted.
void reloadWhenOpenedEmpty(QComboBox *box, std::function<void()> reload);
// `_setLoading`: pages keep their busy flags as plain members and show them in
// one place; this sets the flag and lets the page show it.
//   _setLoading(m_loading, true, [this] { _refreshView(); });
inline void _setLoading(bool &flag, bool value, const std::function<void()> &show = {})
{
    flag = value;
    if (show)
        show();
}

} // namespace Kit
