/*
 * Walks a shown widget tree and reports, as text lines, what a user could not read or reach: cut
 * labels and button texts, widgets outside their parent or beyond their scroll area's reach,
 * siblings that overlap, and table columns, headings, painted cells and action buttons short of
 * room or out of view. check() builds one Checker per root; its run() first places the root within
 * its ancestors, then visit() recurses over each widget's visible, non-internal children, checking
 * the widget's own text, its table when it is one, its children's overlaps, and each child's
 * place. Every finding goes through add(), which merges repeats under one key and counts them, so
 * a widget repeated down a table's rows gives one line with "(×n)". run() returns the findings in
 * the order they were first met, and report() joins them for a test's failure message.
 * coveredControls() is separate: it lists the controls of a window that lie under a bar shown over
 * it.
 */
#include "support/layout_check.h"

#include "core/widgets/elided_label.h"
#include "core/widgets/kit/record_table.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSplitterHandle>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>

namespace LayoutCheck {

// Formats "root: widget «text»: what", leaving out the quoted part when there is no text; e.g.
// root "Invoices", widget "totals > QLabel", text "Total", what "cut" gives "Invoices: totals >
// QLabel «Total»: cut".
QString Problem::toString() const
{
    QString line = root + QStringLiteral(": ") + widget;
    if (!text.isEmpty())
        line += QStringLiteral(" \u00AB") + text + QStringLiteral("\u00BB");
    return line + QStringLiteral(": ") + what;
}

// One line per problem, in the list's order; an empty list gives an empty string.
QString report(const QList<Problem> &problems)
{
    QStringList lines;
    for (const Problem &p : problems)
        lines << p.toString();
    return lines.join(QLatin1Char('\n'));
}

namespace {

// Width × height, e.g. "120×30".
QString sizeText(const QSize &s)
{
    return QStringLiteral("%1\u00D7%2").arg(s.width()).arg(s.height());
}

// Position then size, e.g. "(4,8 120×30)".
QString rectText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3)").arg(r.x()).arg(r.y()).arg(sizeText(r.size()));
}

// The object name when set, else the class name, so unnamed widgets still show what they are.
QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The widget with its nearest named ancestor, enough to find it in the code.
QString pathOf(const QWidget *w, const QWidget *root)
{
    QString name = nameOf(w);
    // Climbs up to and including the root (the loop stops at the root's parent) and prepends only
    // the nearest named ancestor, skipping Qt's own "qt_" names; a QLabel in an unnamed frame
    // inside "totals" gives "totals > QLabel".
    for (const QWidget *a = w->parentWidget(); a && a != root->parentWidget(); a = a->parentWidget()) {
        if (!a->objectName().isEmpty() && !a->objectName().startsWith(QLatin1String("qt_"))) {
            name = a->objectName() + QStringLiteral(" > ") + name;
            break;
        }
    }
    return name;
}

QString shortText(QString text)
{
    // Rich text is turned to plain text so the report quotes what the user reads, not the markup.
    if (Qt::mightBeRichText(text)) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // At most 60 characters: a 75-character text keeps its first 59 and an ellipsis.
    return text.size() > 60 ? text.left(59) + QStringLiteral("\u2026") : text;
}

QString buttonText(const QAbstractButton *b)
{
    QString t = b->text();
    // Strips mnemonic ampersands: "&&" is a literal ampersand, so it is parked as \x01 while
    // single ones go, then restored; "Save && &Close" gives "Save & Close".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// A text cut on purpose: it says so with an ellipsis and gives the whole text as a tool tip.
bool elidedOnPurpose(const QWidget *w, const QString &shown)
{
    // Both are needed: a tool tip and a trailing ellipsis, Unicode or three dots.
    return !w->toolTip().isEmpty() &&
           (shown.endsWith(QStringLiteral("\u2026")) || shown.endsWith(QLatin1String("...")));
}

// Children that are Qt's own parts of a composite widget, not the page's.
bool isInternal(const QWidget *parent, const QWidget *child)
{
    // All children of these composite widgets are their own parts.
    if (qobject_cast<const QScrollBar *>(parent) || qobject_cast<const QHeaderView *>(parent) ||
        qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent) ||
        qobject_cast<const QLineEdit *>(parent) || qobject_cast<const QTabBar *>(parent) ||
        qobject_cast<const QCalendarWidget *>(parent) || qobject_cast<const QMenu *>(parent))
        return true;
    // In a scroll area only the viewport holds the page's content; its bars and corner are the
    // area's own.
    if (auto area = qobject_cast<const QAbstractScrollArea *>(parent))
        return child != area->viewport();
    // These helpers are Qt's own under any parent.
    if (qobject_cast<const QSizeGrip *>(child) || qobject_cast<const QRubberBand *>(child) ||
        qobject_cast<const QFocusFrame *>(child) || qobject_cast<const QSplitterHandle *>(child))
        return true;
    // Anything else counts as the page's unless Qt named it with its "qt_" prefix.
    return child->objectName().startsWith(QLatin1String("qt_"));
}

// Decoration drawn under or over its siblings on purpose (card shadows, veils, toasts).
bool isOverlay(const QWidget *w)
{
    // Three marks make an overlay: the dynamic property "layoutOverlay", a widget mouse events
    // pass through, or a class inheriting ToastWidget, found by name so no header is needed.
    return w->property("layoutOverlay").toBool() || w->testAttribute(Qt::WA_TransparentForMouseEvents) ||
           w->inherits("ToastWidget");
}

// Searches nested sub-layouts too, so a widget in a box inside the parent's grid counts as held.
bool layoutHolds(const QLayout *layout, const QWidget *w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w)
            return true;
        if (item->layout() && layoutHolds(item->layout(), w))
            return true;
    }
    return false;
}

// The grid cell of `w` when the parent's layout is a grid holding it directly.
bool gridCell(const QLayout *layout, const QWidget *w, QRect *cell)
{
    // Only a grid holding the widget itself answers; any other layout gives false.
    auto grid = qobject_cast<const QGridLayout *>(layout);
    if (!grid)
        return false;
    const int i = grid->indexOf(w);
    if (i < 0)
        return false;
    // The cell is kept as a QRect with the column as x and the row as y, so spans become width and
    // height and two cells overlap when their spans share a cell.
    int r, c, rs, cs;
    grid->getItemPosition(i, &r, &c, &rs, &cs);
    *cell = QRect(c, r, cs, rs);
    return true;
}

// The scroll area whose viewport `w` is, or null when it is not a viewport (or is null).
QAbstractScrollArea *areaOfViewport(const QWidget *w)
{
    auto area = qobject_cast<QAbstractScrollArea *>(w ? w->parentWidget() : nullptr);
    return area && area->viewport() == w ? area : nullptr;
}

// Decomposing splits accented letters into base letter plus marks and the marks are dropped, so "
// Désignation" gives "designation"; the name headings it is compared with are used as given, so
// they match only in this folded form.
QString foldAccents(const QString &s)
{
    QString out;
    for (const QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toLower().trimmed();
}

// The view's own measure of a column's cells (index widgets included), protected in Qt.
struct ColumnHint : QTableView
{
    using QTableView::sizeHintForColumn;
};
// A pointer to the protected member, taken through the subclass, callable on any QTableView with
// ->*.
constexpr int (QTableView::*columnHint)(int) const = &ColumnHint::sizeHintForColumn;

// The header's own measure of a heading, as its style draws it.
struct SectionHint : QHeaderView
{
    using QHeaderView::sectionSizeFromContents;
};
// The same access to the header's measure of a section.
constexpr QSize (QHeaderView::*sectionHint)(int) const = &SectionHint::sectionSizeFromContents;

// One pass over one root: it keeps the findings merged by key and reports them in the order they
// were first found.
class Checker
{
public:
    Checker(QWidget *root, const QString &rootName, const Options &options)
        : m_root(root)
        , m_rootName(rootName)
        , m_options(options)
    {
    }

    // The root's place is checked first, then the tree below it; the loop stops at the first
    // window, which has no parent to be clipped by.
    QList<Problem> run()
    {
        // The root's own place: inside the window, or reachable in its scroll area.
        for (QWidget *w = m_root; w && !w->isWindow(); w = w->parentWidget())
            checkPlace(w);
        visit(m_root);
        QList<Problem> out;
        // m_found is a hash with no order, so m_order gives the order of first finding.
        for (const QString &key : m_order) {
            Problem p = m_found.value(key);
            const int n = m_count.value(key);
            // A widget found in twelve rows ends in " (×12)"; a single finding keeps its text as
            // is.
            if (n > 1)
                p.what += QStringLiteral(" (\u00D7%1)").arg(n);
            out << p;
        }
        return out;
    }

private:
    // Builds the Problem from the widget's short path and the shortened text, then merges it with
    // earlier findings of the same kind.
    void add(const QWidget *w, const QString &text, const QString &rule, const QString &what)
    {
        Problem p{m_rootName, pathOf(w, m_root), shortText(text), what};
        // Rows of a table repeat the same widget: one line with a count.
        const QString key = p.widget + QLatin1Char('\x1f') + p.text + QLatin1Char('\x1f') + rule;
        // The \x1f separator keeps the three fields from running into one another; only the first
        // Problem of a key is kept, later ones only add to its count, and a different text or rule
        // makes a new line.
        if (!m_found.contains(key)) {
            m_found.insert(key, p);
            m_order << key;
        }
        ++m_count[key];
    }

    // Only direct children: windows (dialogs, popups) are checked as roots of their own, hidden
    // ones show nothing, and Qt's internal parts are not the page's.
    QList<QWidget *> shownChildren(QWidget *w) const
    {
        QList<QWidget *> out;
        for (QObject *o : w->children()) {
            auto c = qobject_cast<QWidget *>(o);
            if (!c || c->isWindow() || !c->isVisible() || isInternal(w, c))
                continue;
            out << c;
        }
        return out;
    }

    // Order per widget: its own text, its table if it is one, overlaps among its children, then
    // each child's place before descending into it.
    void visit(QWidget *w)
    {
        checkText(w);
        if (auto table = qobject_cast<QTableView *>(w))
            checkTable(table);
        const QList<QWidget *> kids = shownChildren(w);
        checkOverlaps(w, kids);
        for (QWidget *c : kids) {
            checkPlace(c);
            visit(c);
        }
    }

    // The casts are tried in order and each branch returns, so an ElidedLabel never reaches the
    // QLabel rules and a RowButton never reaches the button rules.
    void checkText(QWidget *w)
    {
        // A shortfall of up to `tol` pixels passes: with 2, a label 98 px wide whose hint asks 100
        // passes, at 97 it is reported.
        const int tol = m_options.tolerance;
        if (auto elided = qobject_cast<ElidedLabel *>(w)) {
            if (elided->text().isEmpty())
                return;
            // Cutting is allowed only when the whole text is offered as a tool tip.
            if (elided->shownText() != elided->text() && elided->toolTip().isEmpty())
                add(w, elided->text(), QStringLiteral("elided"),
                    QStringLiteral("cut to \u00AB%1\u00BB without a tool tip").arg(elided->shownText()));
            // The contents must be at least one line of the label's font high.
            if (elided->contentsRect().height() + tol < elided->fontMetrics().height())
                add(w, elided->text(), QStringLiteral("height"),
                    QStringLiteral("%1 px high, its line needs %2")
                        .arg(elided->contentsRect().height())
                        .arg(elided->fontMetrics().height()));
            return;
        }
        if (auto label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty())
                return;
            const QString text = label->text();
            // A wrapped text fits sideways by wrapping, so only its height at its present width
            // counts: a label 200 px wide needing 48 px there but 32 px high is reported.
            if (label->wordWrap()) {
                const int need = label->heightForWidth(label->width());
                if (label->height() + tol < need)
                    add(w, text, QStringLiteral("wrap"),
                        QStringLiteral("wrapped text cut: %1 px high, needs %2 at width %3")
                            .arg(label->height())
                            .arg(need)
                            .arg(label->width()));
                return;
            }
            const QSize hint = label->sizeHint();
            // Width against the size hint, unless the label shows an ellipsis with a tool tip; the
            // test is on the plain, shortened form of the text.
            if (label->width() + tol < hint.width() && !elidedOnPurpose(label, shortText(text)))
                add(w, text, QStringLiteral("width"),
                    QStringLiteral("%1 px wide, its text needs %2").arg(label->width()).arg(hint.width()));
            if (label->height() + tol < hint.height())
                add(w, text, QStringLiteral("height"),
                    QStringLiteral("%1 px high, its text needs %2").arg(label->height()).arg(hint.height()));
            return;
        }
        if (auto row = qobject_cast<Kit::RowButton *>(w)) {
            checkRowButton(row);
            return;
        }
        auto button = qobject_cast<QAbstractButton *>(w);
        if (!button || button->text().isEmpty())
            return;
        const QString text = buttonText(button);
        // Push buttons are measured against the room the style leaves for contents, not the size
        // hint.
        if (auto push = qobject_cast<QPushButton *>(button)) {
            // The style's own minimum width (80 px in Fusion) is not a need of the text.
            QStyleOptionButton opt;
            // The option mirrors what the button draws (text, icon, flat, auto-default), so the
            // style computes the same contents rect as when painting.
            opt.initFrom(push);
            opt.text = push->text();
            opt.icon = push->icon();
            opt.iconSize = push->iconSize();
            opt.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
            if (push->autoDefault())
                opt.features |= QStyleOptionButton::AutoDefaultButton;
            const QRect room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
            const QFontMetrics fm = push->fontMetrics();
            // Text advance plus icon width plus a 4 px gap: text 60 px with a 16 px icon needs 80
            // px.
            int need = fm.horizontalAdvance(text);
            if (!push->icon().isNull())
                need += push->iconSize().width() + 4;
            if (room.width() + tol < need && !elidedOnPurpose(push, text))
                add(w, text, QStringLiteral("width"),
                    QStringLiteral("room for %1 px of text, it needs %2 (button %3 px wide)")
                        .arg(room.width())
                        .arg(need)
                        .arg(push->width()));
            if (room.height() + tol < fm.height())
                add(w, text, QStringLiteral("height"),
                    QStringLiteral("room for %1 px of height, its text needs %2").arg(room.height()).arg(fm.height()));
            return;
        }
        // An icon-only tool button shows no text, so its text needs no room.
        if (auto tool = qobject_cast<QToolButton *>(button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        // Other buttons (check boxes, radio buttons, tool buttons with text) are checked sideways
        // only, against their size hint.
        const QSize hint = button->sizeHint();
        if (button->width() + tol < hint.width() && !elidedOnPurpose(button, text))
            add(w, text, QStringLiteral("width"),
                QStringLiteral("%1 px wide, it needs %2").arg(button->width()).arg(hint.width()));
    }

    // A text drawn in `room` pixels of `font`: whole, or cut (elided or past its room).
    static bool cutIn(const QFont &font, const QString &text, int room)
    {
        // Text is laid out in fractions of a pixel: a room a fraction short cuts the last letter.
        return QFontMetricsF(font).horizontalAdvance(text) > room + 0.01;
    }

    // A row's light button (a link's invoice number, an action) paints its label:
    // it is whole, or elided at the button's cap with the whole label on hover.
    void checkRowButton(Kit::RowButton *b)
    {
        // A label that fits its room needs nothing more.
        const QString label = buttonText(b);
        if (label.isEmpty() || !cutIn(b->font(), label, b->labelRoom()))
            return;
        // Cut while narrower than its cap (or with no cap): the button was given too little room.
        if (b->cap() <= 0 || b->width() < b->cap())
            add(b, label, QStringLiteral("chip-cut"),
                QStringLiteral("label cut to \u00AB%1\u00BB in a button %2 px wide (room %3 px), short of its cap %4")
                    .arg(b->shownText())
                    .arg(b->width())
                    .arg(b->labelRoom())
                    .arg(b->cap()));
        else if (b->shownText() == label)
            add(b, label, QStringLiteral("chip-past"),
                QStringLiteral("label drawn past its room of %1 px").arg(b->labelRoom()));
        else if (b->toolTip() != label)
            add(b, label, QStringLiteral("chip-tip"),
                QStringLiteral("label elided at its cap without its whole text as tool tip"));
    }

    // A widget clipped by its parent, or scrolled content that its scroll area cannot reach.
    void checkPlace(QWidget *w)
    {
        // Windows, overlays and empty widgets are not placed inside a parent.
        QWidget *parent = w->parentWidget();
        if (!parent || w->isWindow() || isOverlay(w) || w->width() <= 0 || w->height() <= 0)
            return;
        const int tol = m_options.tolerance;
        const QRect g = w->geometry();
        // Content of a scroll area may exceed its viewport; it only has to be reachable: a
        // viewport 400 px wide with a bar range of 0 to 200 reaches 600 px, so content 650 px wide
        // is reported.
        if (QAbstractScrollArea *area = areaOfViewport(parent)) {
            // An item view's cell widgets move with its rows: the table check looks at them.
            if (qobject_cast<QAbstractItemView *>(area))
                return;
            const QScrollBar *h = area->horizontalScrollBar();
            const QScrollBar *v = area->verticalScrollBar();
            // A bar turned off keeps its range but gives the user no way to use it.
            auto range = [](const QScrollBar *bar, Qt::ScrollBarPolicy policy) {
                // A bar forced off or disabled adds nothing to the reach, whatever range it keeps.
                return policy == Qt::ScrollBarAlwaysOff || !bar->isEnabled() ? 0 : bar->maximum() - bar->minimum();
            };
            const int reachW = parent->width() + range(h, area->horizontalScrollBarPolicy());
            const int reachH = parent->height() + range(v, area->verticalScrollBarPolicy());
            if (g.width() > reachW + tol)
                add(w, QString(), QStringLiteral("reach-x"),
                    QStringLiteral("%1 px wide in a scroll area that reaches %2 sideways").arg(g.width()).arg(reachW));
            if (g.height() > reachH + tol)
                add(w, QString(), QStringLiteral("reach-y"),
                    QStringLiteral("%1 px high in a scroll area that reaches %2").arg(g.height()).arg(reachH));
            return;
        }
        // Elsewhere the widget must lie within its parent, widened by `tol` on every side.
        const QRect room = parent->rect().adjusted(-tol, -tol, tol, tol);
        if (!room.contains(g))
            add(w, textOf(w), QStringLiteral("outside"),
                QStringLiteral("%1 lies outside %2 %3").arg(rectText(g), nameOf(parent), sizeText(parent->size())));
    }

    // Only labels and buttons have a text worth quoting in a report.
    static QString textOf(const QWidget *w)
    {
        if (auto label = qobject_cast<const QLabel *>(w))
            return label->text();
        if (auto button = qobject_cast<const QAbstractButton *>(w))
            return buttonText(button);
        return QString();
    }

    // Pages of a stacked layout share one rectangle by design, and scrolled content is checked for
    // reach, not overlap.
    void checkOverlaps(QWidget *parent, const QList<QWidget *> &kids)
    {
        QLayout *layout = parent->layout();
        if (qobject_cast<QStackedLayout *>(layout) || areaOfViewport(parent))
            return;
        const int tol = m_options.tolerance;
        // Each unordered pair once, the inner loop starting after `a`.
        for (int i = 0; i < kids.size(); ++i) {
            QWidget *a = kids[i];
            if (isOverlay(a) || a->width() <= 0 || a->height() <= 0)
                continue;
            for (int j = i + 1; j < kids.size(); ++j) {
                QWidget *b = kids[j];
                if (isOverlay(b) || b->width() <= 0 || b->height() <= 0)
                    continue;
                const QRect both = a->geometry().intersected(b->geometry());
                // An overlap no more than `tol` in either direction, such as shared borders, is
                // ignored.
                if (both.width() <= tol || both.height() <= tol)
                    continue;
                // Whether each one is placed by the parent's layout, nested layouts included.
                const bool heldA = layout && layoutHolds(layout, a);
                const bool heldB = layout && layoutHolds(layout, b);
                // A veil over the whole parent, outside its layout, is meant to cover it.
                if ((!heldA && a->geometry().contains(parent->rect())) ||
                    (!heldB && b->geometry().contains(parent->rect())))
                    continue;
                // Two widgets put in one grid cell on purpose.
                QRect ca, cb;
                // gridCell returns false for a layout that is not a grid, so this skip applies to
                // grids only.
                if (gridCell(layout, a, &ca) && gridCell(layout, b, &cb) && ca.intersects(cb))
                    continue;
                // The other widget's path is part of the rule, so each overlapping pair is counted
                // on its own.
                add(a, textOf(a), QStringLiteral("overlap:") + pathOf(b, m_root),
                    QStringLiteral("%1 overlaps %2%3 %4 by %5")
                        .arg(rectText(a->geometry()), pathOf(b, m_root),
                             textOf(b).isEmpty()
                                 ? QString()
                                 : QStringLiteral(" \u00AB") + shortText(textOf(b)) + QStringLiteral("\u00BB"),
                             rectText(b->geometry()), sizeText(both.size())));
            }
        }
    }

    // Tried in order: an explicit "layoutNameColumn" property, a kit table whose look sets a name
    // column, then the first visible column whose folded heading matches a name heading, headings
    // in the options' order; -1 when none matches.
    int nameColumn(const QTableView *table) const
    {
        const QVariant forced = table->property("layoutNameColumn");
        if (forced.isValid())
            return forced.toInt();
        // A kit table told which column is its name column.
        if (auto records = qobject_cast<const Kit::RecordTable *>(table); records && records->look().nameColumn >= 0)
            return records->recordModel()->nameColumn();
        const QAbstractItemModel *model = table->model();
        if (!model)
            return -1;
        for (const QString &heading : m_options.nameHeadings) {
            for (int c = 0; c < model->columnCount(); ++c) {
                if (table->isColumnHidden(c))
                    continue;
                // Two-line headings are joined with a space before folding.
                const QString h = foldAccents(model->headerData(c, Qt::Horizontal, Qt::DisplayRole)
                                                  .toString()
                                                  .replace(QLatin1Char('\n'), QLatin1Char(' ')));
                // "name" matches a heading "name", "name of client" or "names".
                if (h == heading || h.startsWith(heading + QLatin1Char(' ')) || h == heading + QLatin1Char('s'))
                    return c;
            }
        }
        return -1;
    }

    void checkTable(QTableView *table)
    {
        const int tol = m_options.tolerance;
        const int column = nameColumn(table);
        if (column >= 0) {
            // A kit table short of room even folded gives up a third of it, and says so.
            const auto *kit = qobject_cast<const Kit::RecordTable *>(table);
            // A narrowed kit table asks two thirds: 30 characters become 20.
            const int chars =
                kit && kit->isNameNarrowed() ? m_options.nameColumnChars * 2 / 3 : m_options.nameColumnChars;
            // Characters times the font's average width: 20 at 7 px is 140 px.
            int need = chars * table->fontMetrics().averageCharWidth();
            // Names shorter than that all shown whole leave the rest to the other columns.
            if (kit && column == kit->recordModel()->nameColumn())
                need = qMin(need, kit->columnNeed(column));
            const int width = table->horizontalHeader()->sectionSize(column);
            const QString heading = table->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            if (width + tol < need)
                add(table, heading, QStringLiteral("name-column"),
                    QStringLiteral("name column %1 px wide, under %2 average characters (%3 px)")
                        .arg(width)
                        .arg(chars)
                        .arg(need));
        }

        // The other columns show their cells whole (the name column may elide past its minimum).
        auto *records = qobject_cast<Kit::RecordTable *>(table);
        // Nothing to measure in an empty table.
        if (const QAbstractItemModel *model = table->model(); model && model->rowCount() > 0) {
            for (int c = 0; c < model->columnCount(); ++c) {
                if (c == column || table->isColumnHidden(c))
                    continue;
                // A kit table's painted cells may elide at their column's cap: checked below.
                if (records && records->columns().at(c).text)
                    continue;
                // The view's own measure of the column's cells, index widgets included.
                const int need = (table->*columnHint)(c);
                const int width = table->horizontalHeader()->sectionSize(c);
                if (width + tol < need)
                    add(table, model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                        QStringLiteral("column"),
                        QStringLiteral("column %1 px wide, its cells need %2").arg(width).arg(need));
            }
        }

        checkHeadings(table);
        if (records)
            checkPainted(records, column);

        // Every action button in view as the table opens, or, where the window may
        // scroll its tables, at one end of the sideways scroll.
        QWidget *viewport = table->viewport();
        // Held as QPointer and tested before each use, so a button destroyed while the bar moves
        // is skipped.
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton *b : viewport->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->width() > 0)
                buttons << b;
        if (buttons.isEmpty())
            return;
        QScrollBar *bar = table->horizontalScrollBar();
        // The scroll position is restored at the end, leaving the table as found.
        const int was = bar->value();
        auto inView = [&](const QAbstractButton *b) {
            const QRect r(b->mapTo(viewport, QPoint(0, 0)), b->size());
            // In viewport coordinates, both edges must lie within the viewport, widened by `tol`.
            return r.left() >= -tol && r.right() <= viewport->width() - 1 + tol;
        };
        QHash<const QAbstractButton *, bool> seen;
        // With side scrolling both ends of the bar are tried, else only the present position; a
        // button in view at any tried position counts as seen.
        const QList<int> ends = m_options.sideScroll ? QList<int>{bar->minimum(), bar->maximum()} : QList<int>{was};
        for (int end : ends) {
            bar->setValue(end);
            for (const auto &b : buttons)
                if (b && inView(b))
                    seen[b] = true;
        }
        for (const auto &b : buttons) {
            // Buttons gone or seen pass; the rest are reported where they stand at the
            // restored-before position.
            if (!b || seen.value(b))
                continue;
            const QRect r(b->mapTo(viewport, QPoint(0, 0)), b->size());
            add(b, buttonText(b), QStringLiteral("action"),
                (m_options.sideScroll
                     ? QStringLiteral("action button out of the table's view at either end of its scroll: %1 in a "
                                      "viewport %2 wide")
                     : QStringLiteral("action button out of the table's view: %1 in a viewport %2 wide"))
                    .arg(rectText(r))
                    .arg(viewport->width()));
        }
        // Back to where the bar was before the check.
        bar->setValue(was);
    }

    // The painted cells of a kit table (texts, chips, badges): each piece inside
    // its cell and, unless the window may scroll its tables sideways, in the
    // table's view, as a widget of the cell would have to be; each text whole,
    // or elided in a column at its cap (the name column: at its least width or
    // more) with the whole text on hover, never drawn a fraction past its room.
    void checkPainted(Kit::RecordTable *table, int nameColumn)
    {
        // Rows past the first 200 are not checked.
        const int tol = m_options.tolerance;
        const int rows = qMin(table->model()->rowCount(), 200);
        const int room = table->viewport()->width();
        // The kit's cell padding: painted pieces must keep clear of it on both sides.
        const int padding = table->look().cellPadding;
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            if (table->isColumnHidden(c) || !table->columns().at(c).text)
                continue;
            const QString heading = table->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            const int width = table->columnWidth(c);
            const int cap = table->capOf(c);
            // Where a cut is the rule's: the name column (as the heading or the table
            // says), or a column grown to its cap.
            const bool mayCut = c == nameColumn || c == table->recordModel()->nameColumn() || (cap > 0 && width >= cap);
            for (int r = 0; r < rows; ++r) {
                const QRect cell = table->visualRect(table->model()->index(r, c));
                // Shrunk by the padding sideways and widened by `tol` all round: a cell (0,0
                // 100×30) with padding 6 and tol 1 gives (5,-1 90×32).
                const QRect inner = cell.adjusted(padding - tol, -tol, tol - padding, tol);
                const QString text = table->cellText(r, c);
                for (const Kit::RecordTable::ShownPiece &piece : table->shownPieces(r, c)) {
                    // A piece outside its cell is reported; only a piece inside it is checked
                    // against the view's width.
                    if (!inner.contains(piece.box))
                        add(table, text, QStringLiteral("painted-cut:") + heading,
                            QStringLiteral("painted cell %1 outside its cell %2 (column %3)")
                                .arg(rectText(piece.box), rectText(cell), heading));
                    else if (!m_options.sideScroll && (piece.box.left() < -tol || piece.box.right() > room - 1 + tol))
                        add(table, text, QStringLiteral("painted-out:") + heading,
                            QStringLiteral("painted cell %1 out of the table's view %2 wide (column %3)")
                                .arg(rectText(piece.box))
                                .arg(room)
                                .arg(heading));
                    // A text that fits its room needs nothing more.
                    if (!cutIn(piece.font, piece.text, piece.room))
                        continue;
                    // Too wide but not elided means drawn past its room; elided where cutting is
                    // not allowed is short of room; elided where it is allowed needs the whole
                    // cell text as tool tip.
                    if (piece.shown == piece.text)
                        add(table, piece.text, QStringLiteral("painted-past:") + heading,
                            QStringLiteral("text drawn past its room of %1 px (column %2)")
                                .arg(piece.room)
                                .arg(heading));
                    else if (!mayCut)
                        add(table, piece.text, QStringLiteral("painted-short:") + heading,
                            QStringLiteral(
                                "cut to \u00AB%1\u00BB in a column %2 px wide, short of its cap %3 (column %4)")
                                .arg(piece.shown)
                                .arg(width)
                                .arg(cap)
                                .arg(heading));
                    else if (table->toolTipOf(r, c) != text)
                        add(table, piece.text, QStringLiteral("painted-tip:") + heading,
                            QStringLiteral("cut without its whole text as tool tip (column %1)").arg(heading));
                }
            }
        }
    }

    // Each heading whole in its section, and the section in the table's view
    // (unless the window may scroll its tables sideways).
    void checkHeadings(QTableView *table)
    {
        // Measures each visible section against the header's own size of its heading, then its
        // place in the view.
        const int tol = m_options.tolerance;
        QHeaderView *head = table->horizontalHeader();
        const QAbstractItemModel *model = table->model();
        // No model or a hidden header leaves no headings to read.
        if (!model || !head->isVisible())
            return;
        const int room = table->viewport()->width();
        for (int c = 0; c < head->count(); ++c) {
            if (head->isSectionHidden(c) || head->sectionSize(c) <= 0)
                continue;
            QString heading = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            heading.replace(QLatin1Char('\n'), QLatin1Char(' '));
            // The header's measure as its style draws the heading, padding and sort arrow room
            // included.
            const int need = (head->*sectionHint)(c).width();
            if (head->sectionSize(c) + tol < need)
                add(table, heading, QStringLiteral("heading-cut"),
                    QStringLiteral("heading %1 px wide, its text needs %2").arg(head->sectionSize(c)).arg(need));
            if (m_options.sideScroll)
                continue;
            // The section's edges in viewport coordinates after the header's scroll offset: at 500
            // with width 120 in a 560 px viewport, its right edge 620 is out.
            const int left = head->sectionPosition(c) - head->offset();
            const int right = left + head->sectionSize(c);
            if (left < -tol || right > room + tol)
                add(table, heading, QStringLiteral("heading-out"),
                    QStringLiteral("column out of the table's view: %1 to %2 in a viewport %3 wide")
                        .arg(left)
                        .arg(right)
                        .arg(room));
        }
    }

    // The widget whose tree is checked; paths are written relative to it.
    QWidget *m_root;
    QString m_rootName;
    Options m_options;
    // The first Problem found for each key.
    QHash<QString, Problem> m_found;
    // How many times each key was found, for the "(×n)" suffix.
    QHash<QString, int> m_count;
    // Keys in the order first found, since the hashes keep none.
    QStringList m_order;
};

} // namespace

// A missing or hidden root gives one finding saying so rather than an empty list, so a test cannot
// pass by checking nothing.
QList<Problem> check(QWidget *root, const QString &rootName, const Options &options)
{
    if (!root || !root->isVisible())
        return {Problem{rootName, root ? nameOf(root) : QStringLiteral("(none)"), QString(),
                        QStringLiteral("not shown: nothing to check")}};
    return Checker(root, rootName, options).run();
}

// The controls whose on-screen rectangles meet the bar's, named by object or class name,
// duplicates kept.
QStringList coveredControls(const QWidget *bar)
{
    QStringList covered;
    // A dialog's bar may stand in a window of its own beside the dialog.
    const QWidget *window = bar->isWindow() && bar->parentWidget() ? bar->parentWidget()->window() : bar->window();
    const QRect shown(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        // Widgets of other windows, such as the window's dialogs, and hidden ones are not covered.
        if (w == bar || !w->isVisible() || w->window() != window)
            continue;
        // Controls are buttons, line edits, plain text edits and combo boxes.
        const bool control = qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
                             qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QComboBox *>(w);
        // Global rectangles, because the bar may stand in a different window from the controls.
        if (control && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersects(shown))
            covered << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                  : w->objectName());
    }
    return covered;
}

} // namespace LayoutCheck
