#include "core/widgets/kit/column_fit.h"

#include "core/widgets/kit/lazy_cells.h"
#include "core/widgets/theme.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QRegularExpression>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>

namespace Kit {

namespace {
constexpr int kCellPadding = 7; // the lists' cells, on either side
}

int nameColumnOf(const QStringList &headings)
{
    static const QRegularExpression accents(QStringLiteral("[\\x{0300}-\\x{036f}]"));
    static const QStringList names = {QStringLiteral("DESIGNATION"), QStringLiteral("NOM"), QStringLiteral("PRODUIT"),
                                      QStringLiteral("FOURNISSEUR"), QStringLiteral("CLIENT")};
    for (const QString &name : names) {
        for (int c = 0; c < headings.size(); ++c) {
            QString h = headings.at(c).simplified().normalized(QString::NormalizationForm_D).toUpper();
            h.remove(accents);
            if (h == name || h == name + QLatin1Char('S') || h.startsWith(name + QLatin1Char(' ')))
                return c;
        }
    }
    return -1;
}

int nameColumnWidth()
{
    // Measured in the tables' own font, as the window's text is.
    return 24 * QFontMetrics(Theme::font(14)).averageCharWidth() + 2 * kCellPadding;
}

namespace Columns {

int defaultCap()
{
    return 14 * QFontMetrics(Theme::font(14)).averageCharWidth() + 2 * kCellPadding;
}

QList<int> share(const QList<int> &needs, int nameColumn, int nameMin, int room)
{
    QList<int> widths = needs;
    const int count = int(needs.size());
    if (count == 0)
        return widths;
    int others = 0;
    for (int c = 0; c < count; ++c)
        if (c != nameColumn)
            others += needs.at(c);
    if (nameColumn >= 0 && nameColumn < count) {
        widths[nameColumn] = qMax(qMax(nameMin, needs.at(nameColumn)), room - others);
        return widths;
    }
    int extra = room - others;
    for (int c = 0; c < count && extra > 0; ++c) {
        const int part = extra / (count - c);
        widths[c] += part;
        extra -= part;
    }
    return widths;
}

QString twoLines(const QString &heading)
{
    const QString text = heading.simplified();
    int best = -1;
    int bestLongest = int(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char(' '))
            continue;
        const int longest = qMax(i, int(text.size()) - i - 1);
        if (longest < bestLongest) {
            bestLongest = longest;
            best = i;
        }
    }
    if (best < 0)
        return text;
    QString out = text;
    out[best] = QLatin1Char('\n');
    return out;
}

namespace {

// Qt keeps the header's own measure of a section protected.
struct HeaderAccess : QHeaderView
{
    using QHeaderView::sectionSizeFromContents;
};
constexpr QSize (QHeaderView::*sectionHint)(int) const = &HeaderAccess::sectionSizeFromContents;

QString headingOf(const QAbstractItemModel *model, int column)
{
    QString h = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    h.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return h;
}

// What a column's cells need, up to `cap` (0: none): the delegate's measure of
// each text over every row (a later row's long text must not find its column
// short), and each cell widget's, over the rows whose widgets are made.
int cellsNeed(const QTableView *table, int column, int cap)
{
    const QAbstractItemModel *model = table->model();
    const int rows = model->rowCount();
    QStyleOptionViewItem opt;
    opt.initFrom(table);
    opt.font = table->font();
    opt.widget = table;
    opt.features = QStyleOptionViewItem::HasDisplay;
    int need = 0;
    int inset = -1;
    for (int r = 0; r < rows && (cap <= 0 || need < cap); ++r) {
        const QModelIndex index = model->index(r, column);
        QAbstractItemDelegate *delegate = table->itemDelegateForIndex(index);
        if (QWidget *w = table->indexWidget(index)) {
            // The view places a cell widget where the delegate puts its text (inside
            // the style's margins, a style sheet's padding and border): that inset
            // comes on top of the widget's own width.
            if (inset < 0 && delegate) {
                QWidget probe;
                QStyleOptionViewItem cell = opt;
                cell.rect = QRect(0, 0, 1000, table->rowHeight(r));
                delegate->updateEditorGeometry(&probe, cell, index);
                inset = qMax(0, 1000 - probe.width());
            }
            // A style sheet's padding counts only once polished, and a layout keeps
            // the size it measured before.
            for (QWidget *inside : w->findChildren<QWidget *>())
                inside->ensurePolished();
            w->ensurePolished();
            if (w->layout())
                w->layout()->invalidate();
            need = qMax(need, w->sizeHint().width() + qMax(0, inset));
        }
        if (delegate)
            need = qMax(need, delegate->sizeHint(opt, index).width());
    }
    return cap > 0 ? qMin(need, cap) : need;
}

bool fitsTwoLines(const QHeaderView *head)
{
    return head->height() >= 2 * head->fontMetrics().lineSpacing() + 4;
}

} // namespace

int fit(QTableView *table, int nameColumn, int nameMin, int room, const QList<int> &caps, int *needTotal)
{
    QAbstractItemModel *model = table->model();
    QHeaderView *head = table->horizontalHeader();
    if (!model || model->columnCount() == 0)
        return 0;
    const int count = model->columnCount();
    QStringList headings;
    for (int c = 0; c < count; ++c)
        headings << headingOf(model, c);
    if (nameColumn < 0)
        nameColumn = nameColumnOf(headings);
    if (nameMin <= 0)
        nameMin = nameColumnWidth();
    // Headings on one line first: the header measures each as its style draws it.
    QList<int> cells(count, 0);
    QList<int> needs(count, 0);
    QList<int> headNeeds(count, 0);
    for (int c = 0; c < count; ++c) {
        if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() != headings.at(c))
            model->setHeaderData(c, Qt::Horizontal, headings.at(c), Qt::DisplayRole);
        if (table->isColumnHidden(c))
            continue;
        // The name column takes what the others leave, whatever its cells hold.
        cells[c] = c == nameColumn ? 0 : cellsNeed(table, c, caps.value(c, 0));
        headNeeds[c] = (head->*sectionHint)(c).width();
        // The header never makes a section narrower than its minimum.
        needs[c] = qMax(head->minimumSectionSize(),
                        c == nameColumn ? qMax(nameMin, headNeeds.at(c)) : qMax(cells.at(c), headNeeds.at(c)));
    }
    if (room < 0)
        room = table->viewport()->width();
    auto sum = [&] {
        int total = 0;
        for (int c = 0; c < count; ++c)
            total += needs.at(c);
        return total;
    };
    // Short of room: a heading wider than its cells takes two lines, widest first.
    if (sum() > room && fitsTwoLines(head)) {
        QList<int> order;
        for (int c = 0; c < count; ++c)
            if (c != nameColumn && headNeeds.at(c) > cells.at(c) && headings.at(c).contains(QLatin1Char(' ')))
                order << c;
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return headNeeds.at(a) - cells.at(a) > headNeeds.at(b) - cells.at(b); });
        for (int c : order) {
            if (sum() <= room)
                break;
            if (!model->setHeaderData(c, Qt::Horizontal, twoLines(headings.at(c)), Qt::DisplayRole))
                break;
            needs[c] = qMax(head->minimumSectionSize(), qMax(cells.at(c), (head->*sectionHint)(c).width()));
        }
    }
    if (needTotal)
        *needTotal = sum();
    const QList<int> widths = share(needs, nameColumn, nameMin, room);
    int total = 0;
    for (int c = 0; c < count; ++c) {
        if (table->isColumnHidden(c))
            continue;
        if (head->sectionResizeMode(c) != QHeaderView::Fixed && head->sectionResizeMode(c) != QHeaderView::Interactive)
            head->setSectionResizeMode(c, QHeaderView::Fixed);
        head->resizeSection(c, widths.at(c));
        total += widths.at(c);
    }
    return total;
}

namespace {

class Fitter : public QObject
{
public:
    Fitter(QTableView *table, int nameColumn, int nameMin)
        : QObject(table)
        , m_table(table)
        , m_nameColumn(nameColumn)
        , m_nameMin(nameMin)
    {
        QHeaderView *head = table->horizontalHeader();
        head->setStretchLastSection(false);
        head->setSectionResizeMode(QHeaderView::Fixed);
        table->installEventFilter(this);
        // The viewport narrows without the table resizing (a vertical header or bar shown).
        table->viewport()->installEventFilter(this);
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &Fitter::fitNow);
        watch(table->model());
        fitNow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || (watched == m_table && (type == QEvent::Show || type == QEvent::FontChange)))
            fitNow();
        return false;
    }

private:
    void watch(QAbstractItemModel *model)
    {
        if (!model)
            return;
        connect(model, &QAbstractItemModel::modelReset, &m_timer, qOverload<>(&QTimer::start));
        connect(model, &QAbstractItemModel::layoutChanged, &m_timer, qOverload<>(&QTimer::start));
        connect(model, &QAbstractItemModel::rowsInserted, &m_timer, qOverload<>(&QTimer::start));
        connect(model, &QAbstractItemModel::rowsRemoved, &m_timer, qOverload<>(&QTimer::start));
        connect(model, &QAbstractItemModel::dataChanged, &m_timer, qOverload<>(&QTimer::start));
    }

    void fitNow()
    {
        if (m_fitting)
            return;
        m_fitting = true;
        m_timer.stop();
        fit(m_table, m_nameColumn, m_nameMin);
        m_fitting = false;
    }

    QTableView *m_table; // the parent: this goes with it
    int m_nameColumn;
    int m_nameMin;
    QTimer m_timer;
    bool m_fitting = false;
};

} // namespace

void keepFitted(QTableView *table, int nameColumn, int nameMin)
{
    new Fitter(table, nameColumn, nameMin);
}

} // namespace Columns

void keepNameColumn(QTableView *table, int column)
{
    Columns::keepFitted(table, column);
}

} // namespace Kit
