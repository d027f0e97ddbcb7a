#pragma once

#include "core/widgets/icons.h"

#include <QColor>
#include <QDialog>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QComboBox;
class QStackedWidget;
class QTimer;
#include <functional>
#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

// The page kit: the elements every page is built from. Each family is one
// implementation; a page picks its variant by name and passes its own texts.
namespace Kit {

// Colours of the kit that the theme does not name.
namespace Colors {
inline const QColor redAccent{0xFF, 0x52, 0x52}; // rest chips of the purchase order lists
inline const QColor linkBlue{0x25, 0x63, 0xEB};  // "Réinitialiser", shelves' empty state
inline const QColor slate{0x64, 0x74, 0x8B};     // pager icons and texts of the account lists
inline const QColor ink{0x0F, 0x17, 0x2A};       // pager icons of the client list
inline const QColor inkGreen{0x1F, 0x2A, 0x24};  // page-arrow icons, invoice-history text
inline const QColor border{0xE5, 0xE9, 0xF0};
inline const QColor borderSoft{0xE2, 0xE5, 0xE9};
inline const QColor detailsBlue{0x64, 0xB5, 0xF6}; // "Détails" of paid purchase orders
} // namespace Colors

// ---------------------------------------------------------------- containers

// A rounded surface with a solid fill or a linear gradient, an optional border
// and a soft shadow painted in the space kept around it.
class Surface : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        QColor fill = Qt::white;
        QColor fillEnd;        // valid: a gradient from fill to fillEnd
        bool diagonal = false; // gradient from the top left to the bottom right
        qreal radius = 16;
        QColor border; // valid: a 1-pixel border
        QColor shadow = QColor(0, 0, 0);
        qreal shadowOpacity = 0; // 0: none
        int shadowOffset = 0;
        int shadowBlur = 0;
        int marginBelow = 0;
        int padding = 0;
    };

    explicit Surface(const Look &look, QWidget *parent = nullptr);
    const Look &look() const { return m_look; }
    // Where the content goes (padding applied).
    QVBoxLayout *body() const { return m_body; }
    // The box itself, without the space kept below it.
    QRect boxRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    QVBoxLayout *m_body;
};

// `_card`: the white content card. E keeps no margin below it.
enum class CardVariant { A, B, C, D, E, F };
Surface::Look cardLook(CardVariant variant);
Surface *_card(QWidget *content, CardVariant variant = CardVariant::A, QWidget *parent = nullptr);
Surface *_card(CardVariant variant = CardVariant::A, QWidget *parent = nullptr);

// `_cardBread`: the green title banner. A brand-to-dark gradient, B flat dark
// green, C deep-to-brand gradient, D solid brand green.
enum class BreadVariant { A, B, C, D };
Surface::Look cardBreadLook(BreadVariant variant);
Surface *_cardBread(QWidget *content, BreadVariant variant = BreadVariant::A, QWidget *parent = nullptr);

// The banner's usual title row: a white icon (22) on a white 15 % square, 14
// pixels, the title (white, 18, bold) with an optional subtitle, then `trailing`.
QWidget *breadTitle(Icons::Icon icon, const QString &title, const QString &subtitle = QString(),
                    QWidget *trailing = nullptr);

// ------------------------------------------------------------------- buttons

// `_actionButton`: a filled row button 38 high, radius 8, white label 13 semi-bold.
QPushButton *_actionButton(const QString &label, const QColor &colour, std::function<void()> action,
                           QWidget *parent = nullptr);
// Compact: 30 high, radius 7, label 12 (the buttons inside a cart line).
enum class ActionSize { Row, Compact };
QPushButton *_actionButton(const QString &label, const QColor &colour, std::function<void()> action, ActionSize size,
                           QWidget *parent = nullptr);
// The form with a leading white icon (15) and a label of 12.5 (shelves page).
QPushButton *_actionButton(Icons::Icon icon, const QString &label, const QColor &colour, std::function<void()> action,
                           QWidget *parent = nullptr);
// The fixed-label forms.
enum class FixedAction {
    ReglerFacture, // brand green "Régler la facture"
    Details,       // 0xFF64B5F6 "Détails"
    Supprimer,     // red "Supprimer" after a delete icon
};
QPushButton *_actionButton(FixedAction which, std::function<void()> action, QWidget *parent = nullptr);
// A table cell holding a row's buttons side by side, 8 apart, on the row's tint.
QWidget *rowActionsCell(const QColor &background, const QList<QPushButton *> &buttons, const QMargins &margins,
                        bool stretchAfter = false);

// `_actionDetails`: the flat invoice-number link of a row: bold text on a tint,
// radius 8. The lists pass dark green on brand green at 8 %; the invoice
// histories pass 0xFF09650C.
QPushButton *_actionDetails(const QString &label, std::function<void()> action,
                            const QColor &textColour = QColor(0x09, 0x8A, 0x18),
                            const QColor &tint = QColor::fromRgbF(0x0D / 255.0, 0xAA / 255.0, 0x1F / 255.0, 0.08),
                            QWidget *parent = nullptr);

// `_pagerIconButton`: 38 × 38, white, grey 300 border, radius 9, 2 of margin on
// either side, icon 20. Without an action it is disabled and its icon grey 300.
enum class PagerIconVariant { V1 = 1, V2 = 2, V3 = 3 };
QColor pagerIconColour(PagerIconVariant variant);
QPushButton *_pagerIconButton(Icons::Icon icon, std::function<void()> action,
                              PagerIconVariant variant = PagerIconVariant::V1, QWidget *parent = nullptr);

// `_pageNavButton`: 36 × 36, border 0xFFE2E5E9, radius 8. With `enabled` false the
// action is dropped and the icon is grey 300. Icon 18 (journal) or 15 (losses).
QPushButton *_pageNavButton(bool enabled, Icons::Icon icon, std::function<void()> action, int iconSize = 18,
                            QWidget *parent = nullptr);

// -------------------------------------------------------------- the pager

// `_buildPagination`: "Page X sur Y" at the start; at the end the previous
// chevron (enabled from page 2), numbered buttons 1..min(Y, 5) (the current one
// filled with the accent), the next chevron (enabled while X < Y). Every button
// calls `load` with its page number. Object names: pagerLabel,
// previousPageButton, page<N>Button, nextPageButton.
struct PagerStyle
{
    QColor accent = QColor(0x0D, 0xAA, 0x1F);
    QColor labelColour = QColor(0x6B, 0x72, 0x80);
    QColor numberColour = QColor(0x1F, 0x29, 0x37);
    PagerIconVariant icons = PagerIconVariant::V1;

    // The pagers of the expense and loss pages differ in these; the defaults are
    // the lists' pager above.
    enum class Arrows {
        Chevrons, // `_pagerIconButton` chevrons
        PageNav,  // `_pageNavButton` arrows (36 × 36), icon `navIconSize`
        None,
    };
    enum class Numbers {
        FirstFive, // 1 .. min(last, 5)
        All,       // 1 .. last
        Window,    // all up to `windowAll` pages; beyond, 1, last and current − 1 .. current + 1
    };
    bool showLabel = true;
    Arrows arrows = Arrows::Chevrons;
    int navIconSize = 15;
    Numbers numbers = Numbers::FirstFive;
    int windowAll = 7;
    int numberSize = 38;
    int numberRadius = 9;
    int numberGap = 4;                        // on either side of a number
    QColor accentEnd;                         // valid: the current page in a gradient to it
    QColor numberBorder = QColor(0xE0, 0xE0, 0xE0); // grey 300
    bool currentLoads = true;                 // false: the current page's button does nothing
    bool hideWhenSinglePage = false;          // nothing at all while last ≤ 1
    qreal numberFontSize = 13;
};

class Pagination : public QWidget
{
    Q_OBJECT
public:
    Pagination(std::function<void(int)> load, const PagerStyle &style = PagerStyle(), QWidget *parent = nullptr);
    void setPages(int current, int last);
    int current() const { return m_current; }
    int last() const { return m_last; }
    static constexpr int kMaxNumbered = 5;
    // The numbers the pager shows for these pages, in order.
    static QList<int> pageNumbers(int current, int last, const PagerStyle &style);

private:
    void rebuild();
    std::function<void(int)> m_load;
    PagerStyle m_style;
    int m_current = 1;
    int m_last = 1;
    QLabel *m_label;
    QHBoxLayout *m_buttons;
};

Pagination *_buildPagination(int current, int last, std::function<void(int)> load,
                             const PagerStyle &style = PagerStyle(), QWidget *parent = nullptr);

// --------------------------------------------------------------- dialogs

// The confirmations (`_confirmDelete`) and edit dialogs: action_dialog.h,
// included at the end of this header.

// ------------------------------------------------------ empty and loading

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
class FailureState : public QWidget
{
    Q_OBJECT
public:
    explicit FailureState(std::function<void()> retry, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;
    QPushButton *retryButton() const { return m_retry; }

private:
    QLabel *m_text;
    QPushButton *m_retry;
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

// `_tableSkeletonLoader`: six still grey bars, 6 above and below each.
QWidget *_tableSkeletonLoader(int barHeight = 52, int radius = 8);

// `_buildShimmer`: bars under a sweeping highlight (built on Shimmer).
// 1: six 44 bars, 8 above and below, grey 200 / grey 100;
// 2: five 46 bars, 12 below, grey 200 / grey 100;
// 3: six 46 bars, 8 below, grey 300 / grey 100;
// 4: five bordered 52 bars, radius 10, 12 below, a band per bar, 0xFFE5E9F0 / 0xFFF8FAFC;
// 5: the settings form outline (`compact` below 600 wide), grey 300 / grey 100;
// Returns: the returns table, a 44 header bar and six 56 bars.
enum class ShimmerVariant { V1 = 1, V2 = 2, V3 = 3, V4 = 4, V5 = 5, Returns = 6 };
QWidget *_buildShimmer(ShimmerVariant variant = ShimmerVariant::V1, bool compact = false);

// ----------------------------------------------------------- table helpers

// `_rowColor`: odd rows (from 0) take the page's tint, even rows white.
enum class RowTint {
    SurfaceHalf, // 0xFFF4F6F8 at 50 %: sale lists, catalogue, purchase cart and lists, suppliers
    Fafbfc,      // carts, journal, invoice histories, staff
    Fafbfd,      // shelves, expired, clients, accounts, expenses
};
QColor _rowColor(int index, RowTint tint = RowTint::SurfaceHalf);

// `_setLoading`: pages keep their busy flags as plain members and show them in
// one place; this sets the flag and lets the page show it.
//   _setLoading(m_loading, true, [this] { _refreshView(); });
inline void _setLoading(bool &flag, bool value, const std::function<void()> &show = {})
{
    flag = value;
    if (show)
        show();
}

// ------------------------------------------------------------- amounts

// `_formatNumber`: "#,###" in fr_FR, "," then replaced by a space: rounded half
// away from zero, grouped with U+202F; 0 gives "0".
QString _formatNumber(double value);
QString _formatNumber(const QJsonValue &value);
// `_formatMoney`: "#,##0" in fr_FR followed by one space.
QString _formatMoney(double value);
QString _formatMoney(const QJsonValue &value);

// An amount chip: radius 20 (a pill), its colour at 10 % behind the amount in
// that colour, 12.5 bold.
class AmountChip : public QLabel
{
    Q_OBJECT
public:
    AmountChip(const QString &text, const QColor &colour, QWidget *parent = nullptr);
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};

// `_buildResteChip`: red while the rest is above 0 or not a number, brand green
// otherwise. `red`: 0xFFDC2626, or the red accent of the purchase order lists.
AmountChip *_buildResteChip(double reste, const QColor &red = QColor(0xDC, 0x26, 0x26));
// `_buildPaidChip`: the paid amount, orange while the rest is above 0 or not a
// number, brand green otherwise.
AmountChip *_buildPaidChip(double paid, double reste);
// The colour rules on their own.
QColor resteColour(double reste, const QColor &red = QColor(0xDC, 0x26, 0x26));
QColor paidColour(double reste);

// ---------------------------------------------------------------- rows

// `_labeledField`: the label (0xFF6B7280, 12.5, weight 600), 6 pixels, the field.
QWidget *_labeledField(QWidget *field, const QString &label);

// `_buildTotalRow`: label at the start, value at the end. Plain: grey label 13.5
// (500), value 13.5 (600) in the text colour; bold: label 15 (700) in the text
// colour, value 16 (700) in the accent. 1: 0xFF1F2937 / 0xFF098A18 (sale and
// purchase invoices); 2: 0xFF1F2A24 / 0xFF09650C (invoice histories).
enum class TotalRowVariant { V1 = 1, V2 = 2 };
QWidget *_buildTotalRow(const QString &label, const QString &value, bool isBold = false,
                        TotalRowVariant variant = TotalRowVariant::V1);

// A QLabel for server text: always plain text.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);

// The page skeleton: the whole page scrolls vertically (pageScroll) on the given
// background with 20 pixels of margin; returns the column the page fills.
QVBoxLayout *scrollingPage(QWidget *page, const QColor &background);

// A form page that loads before it shows (the till, the credit sale, a new order):
// loading bars (loadingShimmer) first, then `content` in a page that scrolls
// vertically (pageScroll), at index 1 of the returned stack.
struct LoadingBar
{
    int height;
    qreal radius;
    int spaceAfter;
};
QStackedWidget *loadingThenScrolling(QWidget *page, QWidget *content, const QColor &base,
                                     const QList<LoadingBar> &bars);
// A single-shot timer owned by `parent`, so that nothing fires once it is gone.
QTimer *singleShotTimer(QObject *parent, int ms);

// The id of a row about to be written to; when it is not a whole number the
// failure toast "Identifiant invalide" is shown and none comes back.
std::optional<qint64> rowIdOrRefuse(const QJsonValue &id);
std::optional<qint64> rowIdOrRefuse(std::optional<qint64> id);

} // namespace Kit

#include "core/widgets/kit/action_dialog.h"
