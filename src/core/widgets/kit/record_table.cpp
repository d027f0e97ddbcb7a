#include "core/widgets/kit/record_table.h"

#include "core/format.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/column_fit.h"
#include "core/widgets/kit/lazy_cells.h"

#include <QEnterEvent>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QtMath>
#include <limits>

namespace Kit {

QColor withOpacity(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

namespace {

QColor alpha(QColor c, qreal a)
{
    return withOpacity(std::move(c), a);
}

QString escapeAmpersands(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The few faces of a table's cells, made once: cells are measured and painted often.
QFont cellFont(const ListCell &cell, const TableLook &look)
{
    static QHash<quint64, QFont> fonts;
    const qreal size = cell.size > 0 ? cell.size : look.bodySize;
    const quint64 key = (quint64(qRound(size * 100)) << 32) | quint32(cell.weight);
    auto it = fonts.constFind(key);
    if (it == fonts.constEnd())
        it = fonts.insert(key, Theme::font(size, cell.weight));
    return *it;
}

// One line of a cell, as laid out: the pill (or the text alone) and its text.
struct Piece
{
    const ListCell *cell;
    QSize size;
    int textWidth;
};

// A text's exact width in whole pixels: a painter lays text out in fractions of
// a pixel, and a box one fraction short of it would cut its last letter.
int exactWidth(const QFont &font, const QString &text)
{
    return text.isEmpty() ? 0 : qCeil(QFontMetricsF(font).horizontalAdvance(text));
}

Piece measure(const ListCell &cell, const TableLook &look)
{
    const QFont font = cellFont(cell, look);
    const QFontMetrics fm(font);
    const int textWidth = exactWidth(font, cell.text);
    const qreal dpr = cell.icon.isNull() ? 1.0 : cell.icon.devicePixelRatio();
    const QSize icon = cell.icon.isNull() ? QSize() : (QSizeF(cell.icon.size()) / dpr).toSize();
    int w = textWidth + (icon.isValid() ? icon.width() + (textWidth > 0 ? cell.iconGap : 0) : 0);
    int h = qMax(fm.height(), icon.isValid() ? icon.height() : 0);
    if (cell.fill.isValid()) {
        w += cell.padding.left() + cell.padding.right();
        h += cell.padding.top() + cell.padding.bottom();
        w = qMax(w, cell.minimum.width());
        h = qMax(h, cell.minimum.height());
    }
    return Piece{&cell, QSize(w, h), textWidth};
}

// A cell's lines from the first down.
QList<Piece> piecesOf(const ListCell &cell, const TableLook &look)
{
    QList<Piece> out;
    out << measure(cell, look);
    for (const ListCell &line : cell.below)
        out << measure(line, look);
    return out;
}

bool isPlain(const ListCell &cell)
{
    return !cell.fill.isValid() && cell.icon.isNull() && cell.below.empty();
}

// A heading as the label of a folded text: "DATE PÉREMPTION" gives "Date péremption".
QString labelOfHeading(const QString &heading)
{
    QString label = heading.simplified().toLower();
    if (!label.isEmpty())
        label[0] = label.at(0).toUpper();
    return label;
}

// The pieces' rectangles in `inner`: the block centred upright, each line aligned.
QList<QRect> place(const QList<Piece> &pieces, const QRect &inner, Qt::Alignment align, int gap)
{
    int total = 0;
    for (const Piece &p : pieces)
        total += p.size.height();
    total += gap * int(pieces.size() - 1);
    int y = inner.top() + (inner.height() - total) / 2;
    QList<QRect> out;
    for (const Piece &p : pieces) {
        const int w = qMin(p.size.width(), inner.width());
        int x = inner.left();
        if (align & Qt::AlignRight)
            x = inner.right() + 1 - w;
        else if (align & Qt::AlignHCenter)
            x = inner.left() + (inner.width() - w) / 2;
        out << QRect(x, y, w, p.size.height());
        y += p.size.height() + gap;
    }
    return out;
}

// One line of a cell as it is drawn: its box, where its text goes and what of it.
struct Drawn
{
    Piece piece;
    QRect box;
    QRect content; // the text's room
    QString shown;
};

QString shownIn(const QFont &font, const QString &text, int textWidth, int room)
{
    if (text.isEmpty() || room >= textWidth)
        return text;
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, qMax(0, room));
}

// The lines of `cell` drawn in the cell rectangle `rect`. `plainNeed`: a plain
// cell's width need, padding included, when known (it saves measuring again).
QList<Drawn> drawnPieces(const ListCell &cell, const QRect &rect, Qt::Alignment align, const TableLook &look,
                         int plainNeed = -1)
{
    const QRect inner = rect.adjusted(look.cellPadding, 0, -look.cellPadding, 0);
    QList<Drawn> out;
    if (isPlain(cell)) {
        const QFont font = cellFont(cell, look);
        const int textWidth = plainNeed >= 0 ? qMax(0, plainNeed - 2 * look.cellPadding) : exactWidth(font, cell.text);
        const int height = QFontMetrics(font).height();
        const QRect box = QStyle::alignedRect(Qt::LeftToRight, (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                                              QSize(qMin(textWidth, inner.width()), height), inner);
        out << Drawn{Piece{&cell, QSize(textWidth, height), textWidth}, box, inner,
                     shownIn(font, cell.text, textWidth, inner.width())};
        return out;
    }
    const QList<Piece> pieces = piecesOf(cell, look);
    const QList<QRect> boxes = place(pieces, inner, align, cell.lineGap);
    for (int i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces.at(i);
        const ListCell &line = *piece.cell;
        QRect content = boxes.at(i);
        if (line.fill.isValid())
            content = content.marginsRemoved(line.padding);
        if (!line.icon.isNull()) {
            const QSize icon = (QSizeF(line.icon.size()) / line.icon.devicePixelRatio()).toSize();
            content.setLeft(content.left() + icon.width() + line.iconGap);
        }
        if (line.centred && content.width() > piece.textWidth)
            content.setLeft(content.left() + (content.width() - piece.textWidth) / 2);
        out << Drawn{piece, boxes.at(i), content,
                     shownIn(cellFont(line, look), line.text, piece.textWidth, content.width())};
    }
    return out;
}

void paintPiece(QPainter *p, const Drawn &drawn, const TableLook &look)
{
    const ListCell &cell = *drawn.piece.cell;
    if (cell.hidden)
        return;
    const QRect &box = drawn.box;
    if (cell.fill.isValid()) {
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(Qt::NoPen);
        p->setBrush(cell.fill);
        const qreal r = qMin<qreal>(cell.radius, box.height() / 2.0);
        p->drawRoundedRect(QRectF(box), r, r);
        p->setRenderHint(QPainter::Antialiasing, false);
    }
    if (!cell.icon.isNull()) {
        const QRect content = cell.fill.isValid() ? box.marginsRemoved(cell.padding) : box;
        const QSize icon = (QSizeF(cell.icon.size()) / cell.icon.devicePixelRatio()).toSize();
        p->drawPixmap(QPoint(content.left(), content.top() + (content.height() - icon.height()) / 2), cell.icon);
    }
    if (cell.text.isEmpty())
        return;
    p->setFont(cellFont(cell, look));
    p->setPen(cell.colour.isValid() ? cell.colour : look.bodyColour);
    p->drawText(drawn.content, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip), drawn.shown);
}

QColor fillOf(const TableLook &look, int row)
{
    if (look.rowFill)
        return look.rowFill(row);
    return look.tint ? _rowColor(row, *look.tint) : QColor(Qt::white);
}

} // namespace

// The row fill, the painted cell and the thin rule under each row.
class RecordDelegate : public QStyledItemDelegate
{
public:
    RecordDelegate(const TableLook &look, RecordModel *model, RecordTable *table)
        : QStyledItemDelegate(table)
        , m_look(look)
        , m_model(model)
        , m_table(table)
    {
        // The needs are measured once per fill: the column rule asks for them on every fit.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_needs.clear(); });
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->fillRect(option.rect, Qt::white);
        p->fillRect(option.rect, fillOf(m_look, index.row()));
        const ListColumn &col = m_model->columns().at(index.column());
        if (col.text) {
            ListCell scratch;
            const ListCell &cell = shownCell(index.row(), index.column(), scratch);
            if (isPlain(cell)) {
                if (!cell.text.isEmpty() && !cell.hidden) {
                    p->setFont(cellFont(cell, m_look));
                    p->setPen(cell.colour.isValid() ? cell.colour : m_look.bodyColour);
                    const QRect inner = option.rect.adjusted(m_look.cellPadding, 0, -m_look.cellPadding, 0);
                    // Within its measured need the text is whole, without measuring it again.
                    const bool whole = need(index.row(), index.column()) <= option.rect.width();
                    p->drawText(inner, int(col.align | Qt::AlignVCenter),
                                whole ? cell.text
                                      : p->fontMetrics().elidedText(cell.text, Qt::ElideRight, inner.width()));
                }
            } else {
                for (const Drawn &drawn : drawnPieces(cell, option.rect, col.align, m_look))
                    paintPiece(p, drawn, m_look);
            }
        }
        if (m_look.line.isValid()) {
            p->setPen(QPen(m_look.line, m_look.lineWidth));
            p->drawLine(QPointF(option.rect.left(), option.rect.bottom() + 0.5),
                        QPointF(option.rect.right() + 1, option.rect.bottom() + 0.5));
        }
        if (m_look.columnLine.isValid()) {
            p->setPen(QPen(m_look.columnLine, m_look.lineWidth));
            p->drawLine(QPointF(option.rect.right() + 0.5, option.rect.top()),
                        QPointF(option.rect.right() + 0.5, option.rect.bottom() + 1));
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return QSize(need(index.row(), index.column()), m_look.rowHeight);
    }

    // A cell's width need, padding included: the widest line, or the row's buttons.
    // The content's width is kept, the padding added as it is now: tightened
    // padding measures nothing again. The name column's cells are kept folded
    // and not, the row actions' with short links and not, so that the column
    // rule tries each of its steps without measuring a long list again.
    int need(int row, int column) const
    {
        const size_t columns = size_t(m_model->columnCount());
        const size_t at = (size_t(row) * columns + size_t(column)) * 2 + size_t(variantOf(column));
        if (m_needs.size() != size_t(m_model->rowCount()) * columns * 2)
            m_needs.assign(size_t(m_model->rowCount()) * columns * 2, -1);
        if (m_needs[at] < 0)
            m_needs[at] = contentWidth(row, column);
        return qMax(m_needs[at] + 2 * m_look.cellPadding, m_model->columns().at(column).least);
    }

    // Which of a cell's two measures holds now: folded or not (the name column),
    // short links or not (row actions).
    int variantOf(int column) const
    {
        if (column == m_model->nameColumn())
            return m_table->isFolded() ? 1 : 0;
        return m_model->columns().at(column).actions && m_table->isNameNarrowed() ? 1 : 0;
    }

    int contentWidth(int row, int column) const
    {
        const ListColumn &col = m_model->columns().at(column);
        int w = 0;
        if (col.text) {
            ListCell scratch;
            for (const Piece &piece : piecesOf(shownCell(row, column, scratch), m_look))
                w = qMax(w, piece.size.width());
        } else if (col.actions) {
            const QList<RowAction> &actions = m_model->actions(row, column);
            const bool shortLinks = m_table->isNameNarrowed();
            for (const RowAction &a : actions) {
                int aw = RowButton::sizeFor(a).width();
                if (shortLinks && a.look == RowAction::Look::Link && a.cap <= 0)
                    aw = qMin(aw, RowButton::shortLinkCap());
                w += aw;
            }
            w += col.actionGap * qMax(0, int(actions.size()) - 1);
        }
        return w;
    }

    // The lines of a painted cell as drawn in `rect` (`scratch` holds a cell made for the drawing).
    QList<Drawn> drawn(int row, int column, const QRect &rect, ListCell &scratch) const
    {
        return drawnPieces(shownCell(row, column, scratch), rect, m_model->columns().at(column).align, m_look);
    }

    // A cell as shown: the name column's with the folded columns' texts under it.
    const ListCell &shownCell(int row, int column, ListCell &scratch) const
    {
        const ListCell &cell = m_model->cell(row, column);
        if (!m_table->isFolded() || column != m_model->nameColumn())
            return cell;
        scratch = cell;
        scratch.lineGap = 2;
        // A name of spaces only is no name: what folds under it would stand
        // alone in the column and read as the name (a sale's date under
        // "CLIENTS"), so it keeps its label, the column's own when it has none.
        const bool noName = isPlain(cell) && cell.text.trimmed().isEmpty();
        const QList<ListColumn> &cols = m_model->columns();
        for (int c = 0; c < cols.size(); ++c) {
            if (!cols.at(c).folds || !cols.at(c).text)
                continue;
            const ListCell &folded = m_model->cell(row, c);
            if (folded.hidden || folded.text.trimmed().isEmpty())
                continue;
            const QString label = !cols.at(c).foldLabel.isEmpty() ? cols.at(c).foldLabel
                                  : noName                        ? labelOfHeading(cols.at(c).header)
                                                                  : QString();
            const QString text = label.isEmpty() ? folded.text : label + QStringLiteral(" : ") + folded.text;
            ListCell line(text, folded.colour.isValid() ? folded.colour : Theme::textGrey, QFont::DemiBold, 12);
            line.name = folded.name;
            scratch.below.push_back(std::move(line));
        }
        // No name to go under: the folded lines alone, in the middle of the row.
        if (noName && !scratch.below.empty()) {
            std::vector<ListCell> lines = std::move(scratch.below);
            scratch = std::move(lines.front());
            scratch.below.assign(std::make_move_iterator(lines.begin() + 1), std::make_move_iterator(lines.end()));
            scratch.lineGap = 2;
        }
        return scratch;
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        auto *table = qobject_cast<RecordTable *>(view);
        if (!table || event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString tip = table->toolTipOf(index.row(), index.column());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
        }
        return true;
    }

    // A cell widget keeps its own size, aligned inside the cell's padding as a
    // painted cell would be; one without a size takes the inner width.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override
    {
        const QRect inner = option.rect.adjusted(m_look.cellPadding, 0, -m_look.cellPadding, 0);
        const QSize hint = editor->sizeHint();
        if (!hint.isValid()) {
            editor->setGeometry(inner);
            return;
        }
        const Qt::Alignment align = m_model->columns().at(index.column()).align;
        const QSize size(qMin(hint.width(), inner.width()), qMin(hint.height(), inner.height()));
        editor->setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, size, inner));
    }

private:
    const TableLook &m_look;
    RecordModel *m_model;
    RecordTable *m_table;
    mutable std::vector<int> m_needs;
};

namespace {

// A row's buttons side by side, placed once: their sizes are fixed.
class ActionStrip : public QWidget
{
public:
    ActionStrip(const QList<RowAction> &actions, int gap)
        : m_gap(gap)
    {
        for (const RowAction &a : actions)
            m_buttons << new RowButton(a, this);
        place();
    }
    QSize sizeHint() const override { return m_size; }
    void setShortLinks(bool shortLinks)
    {
        for (RowButton *b : std::as_const(m_buttons))
            b->setShortLink(shortLinks);
        place();
    }

private:
    void place()
    {
        int x = 0;
        int h = 0;
        for (RowButton *b : std::as_const(m_buttons)) {
            const QSize s = b->sizeHint();
            b->setGeometry(x, 0, s.width(), s.height());
            x += s.width() + m_gap;
            h = qMax(h, s.height());
        }
        const QSize size(qMax(0, x - m_gap), h);
        for (RowButton *b : std::as_const(m_buttons))
            b->move(b->x(), (h - b->height()) / 2);
        if (size != m_size) {
            m_size = size;
            updateGeometry();
        }
    }

    QList<RowButton *> m_buttons;
    int m_gap;
    QSize m_size;
};

// A cell's links at the short cap or their own.
void setShortLinks(QWidget *cell, bool shortLinks)
{
    if (auto *b = qobject_cast<RowButton *>(cell))
        b->setShortLink(shortLinks);
    else if (auto *strip = dynamic_cast<ActionStrip *>(cell))
        strip->setShortLinks(shortLinks);
}

// The border round the table, above its rows.
class BorderOverlay : public QWidget
{
public:
    BorderOverlay(QColor colour, int radius, QWidget *parent)
        : QWidget(parent)
        , m_colour(std::move(colour))
        , m_radius(radius)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_colour, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    QColor m_colour;
    int m_radius;
};

} // namespace

// ------------------------------------------------------------------- cells

ListCell ListCell::chip(QString text, QColor colour, QColor fill, qreal size, int weight, qreal radius,
                        QMargins padding, QString name)
{
    ListCell c(std::move(text), std::move(colour), weight, size);
    c.fill = std::move(fill);
    c.radius = radius;
    c.padding = padding;
    c.name = std::move(name);
    return c;
}

ListCell ListCell::amountChip(QString text, QColor colour, QString name)
{
    const QColor fill = alpha(colour, 0.10);
    return chip(std::move(text), colour, fill, 12.5, QFont::Bold, 20, QMargins(12, 5, 12, 5), std::move(name));
}

RowAction RowAction::button(QString text, QColor colour, QString name, std::function<void()> run)
{
    RowAction a;
    a.text = std::move(text);
    a.colour = std::move(colour);
    a.name = std::move(name);
    a.run = std::move(run);
    return a;
}

RowAction RowAction::fixed(FixedAction which, QString name, std::function<void()> run)
{
    switch (which) {
    case FixedAction::ReglerFacture:
        return button(QStringLiteral("Régler la facture"), Theme::brand, std::move(name), std::move(run));
    case FixedAction::Details:
        return button(QStringLiteral("Détails"), Colors::detailsBlue, std::move(name), std::move(run));
    case FixedAction::Supprimer: {
        RowAction a = button(QStringLiteral("Supprimer"), Theme::danger, std::move(name), std::move(run));
        a.icon = Icons::pixmap(Icons::Icon::Trash, Qt::white, 16);
        return a;
    }
    }
    return RowAction();
}

RowAction RowAction::link(QString text, QString name, std::function<void()> run, QColor textColour, QColor tint)
{
    // An invoice without a number still opens its dialog: its link shows a dash.
    if (text.trimmed().isEmpty())
        text = QStringLiteral("\u2014");
    RowAction a = button(std::move(text), std::move(textColour), std::move(name), std::move(run));
    a.look = Look::Link;
    a.tint = std::move(tint);
    return a;
}

// ----------------------------------------------------------------- columns

ListColumn ListColumn::number(const QString &header, int width)
{
    ListColumn c;
    c.header = header;
    c.width = width;
    c.text = [](const ListRow &r) { return ListCell{QString::number(r.number), Theme::textGrey}; };
    return c;
}

ListColumn ListColumn::textColumn(const QString &header, int width, std::function<QString(const QJsonObject &)> text,
                                  Qt::Alignment align)
{
    ListColumn c;
    c.header = header;
    c.width = width;
    c.align = align;
    c.text = [text = std::move(text)](const ListRow &r) { return ListCell{text(r.record)}; };
    return c;
}

ListColumn ListColumn::money(const QString &header, int width, std::function<double(const QJsonObject &)> amount,
                             const QColor &colour, int weight)
{
    ListColumn c;
    c.header = header;
    c.width = width;
    c.text = [amount = std::move(amount), colour, weight](const ListRow &r) {
        return ListCell{Format::money(amount(r.record)), colour, weight};
    };
    // Room for any amount under a thousand million francs in the column's face:
    // a larger one elides there with its whole amount on hover.
    c.cap =
        exactWidth(Theme::font(TableLook().bodySize, weight), Format::money(999999999.0)) + 2 * TableLook().cellPadding;
    return c;
}

ListColumn ListColumn::cellColumn(const QString &header, int width, std::function<ListCell(const ListRow &)> cell,
                                  Qt::Alignment align)
{
    ListColumn c;
    c.header = header;
    c.width = width;
    c.align = align;
    c.text = std::move(cell);
    return c;
}

ListColumn ListColumn::actionsColumn(const QString &header, int width,
                                     std::function<QList<RowAction>(const ListRow &)> actions, Qt::Alignment align)
{
    ListColumn c;
    c.header = header;
    c.width = width;
    c.align = align;
    c.actions = std::move(actions);
    return c;
}

ListColumn ListColumn::widgetColumn(const QString &header, int width, std::function<QWidget *(const ListRow &)> make,
                                    Qt::Alignment align)
{
    ListColumn c;
    c.header = header;
    c.width = width;
    c.align = align;
    c.widget = std::move(make);
    return c;
}

// ------------------------------------------------------------------- model

RecordModel::RecordModel(QList<ListColumn> columns, const TableLook &look, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
    , m_numberStep(look.numberStep)
{
    QStringList headings;
    for (const ListColumn &col : std::as_const(m_columns))
        headings << col.header;
    m_nameColumn = look.nameColumn == -2 ? nameColumnOf(headings) : look.nameColumn;
}

void RecordModel::setRows(QList<QJsonObject> rows, int page)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_page = page;
    compute();
    endResetModel();
}

void RecordModel::refresh()
{
    beginResetModel();
    compute();
    endResetModel();
}

void RecordModel::compute()
{
    const size_t columns = size_t(m_columns.size());
    const size_t count = size_t(m_rows.size()) * columns;
    m_cells.assign(count, ListCell());
    m_actions.assign(count, QList<RowAction>());
    for (int i = 0; i < m_rows.size(); ++i) {
        const ListRow row{m_rows.at(i), i, numberOf(i)};
        for (size_t c = 0; c < columns; ++c) {
            const ListColumn &col = m_columns.at(qsizetype(c));
            if (col.text)
                m_cells[size_t(i) * columns + c] = col.text(row);
            else if (col.actions)
                m_actions[size_t(i) * columns + c] = col.actions(row);
        }
    }
}

const ListCell &RecordModel::cell(int row, int column) const
{
    return m_cells[size_t(row) * size_t(m_columns.size()) + size_t(column)];
}

const QList<RowAction> &RecordModel::actions(int row, int column) const
{
    return m_actions[size_t(row) * size_t(m_columns.size()) + size_t(column)];
}

int RecordModel::numberOf(int index) const
{
    return m_numberStep > 0 ? (m_page - 1) * m_numberStep + index + 1 : index + 1;
}

int RecordModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const ListColumn &col = m_columns.at(index.column());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        if (col.text)
            return cell(index.row(), index.column()).text;
        if (col.actions && role == Qt::AccessibleTextRole) {
            QStringList texts;
            for (const RowAction &a : actions(index.row(), index.column()))
                texts << a.text;
            return texts.join(QLatin1String(" | "));
        }
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return int(col.align);
    if (role == Qt::ToolTipRole && col.text) {
        const ListCell &c = cell(index.row(), index.column());
        if (!c.toolTip.isEmpty())
            return c.toolTip;
        // The name column elides a long name: its whole text comes on hover.
        if (index.column() == m_nameColumn)
            return c.text;
    }
    return {};
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headings.value(section, m_columns.at(section).header);
    if (role == Qt::TextAlignmentRole)
        return int((m_columns.at(section).align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    return {};
}

bool RecordModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return false;
    while (m_headings.size() <= section)
        m_headings << m_columns.at(m_headings.size()).header;
    m_headings[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

// ------------------------------------------------------------------- table

RecordTable::RecordTable(QList<ListColumn> columns, TableLook look, QWidget *parent)
    : QTableView(parent)
    , m_look(std::move(look))
    , m_model(new RecordModel(std::move(columns), m_look, this))
    , m_delegate(new RecordDelegate(m_look, m_model, this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    m_cells = new LazyCellWidgets(this);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes from one row action to the next, not to an unseen current cell.
    setTabKeyNavigation(false);
    setVerticalScrollBarPolicy(m_look.followsRows ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(m_look.rowHeight);
    QHeaderView *head = horizontalHeader();
    head->setFixedHeight(m_look.headerHeight);
    head->setHighlightSections(false);
    head->setSectionsClickable(false);
    QFont headFont = Theme::font(m_look.headerFontSize, m_look.headerWeight);
    headFont.setLetterSpacing(QFont::AbsoluteSpacing, m_look.headerLetterSpacing);
    head->setFont(headFont);
    m_padding = m_look.cellPadding;
    styleHeader();
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    head->setMinimumSectionSize(40);
    head->setStretchLastSection(false);
    head->setSectionResizeMode(QHeaderView::Fixed);
    if (m_look.border.isValid())
        m_border = new BorderOverlay(m_look.border, m_look.radius, this);
    fitColumns();
    fitHeight();
}

RecordTable::~RecordTable() = default;

void RecordTable::styleHeader()
{
    // The header's own sheet: no cell widget lives under it.
    QString rules;
    if (m_look.columnLine.isValid())
        rules += QStringLiteral(" border-right: 1px solid %1;").arg(Theme::rgba(m_look.columnLine));
    if (m_look.headerLine.isValid())
        rules += QStringLiteral(" border-bottom: 1px solid %1;").arg(Theme::rgba(m_look.headerLine));
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView { background: %1; border: none; }"
                                                     "QHeaderView::section { background: %1; color: %2; border: none;%4"
                                                     " padding: 0 %3px; }")
                                          .arg(Theme::rgba(m_look.headerFill), Theme::rgba(m_look.headerText))
                                          .arg(m_look.cellPadding)
                                          .arg(rules));
}

void RecordTable::setTight(bool tight)
{
    if (m_tight == tight)
        return;
    m_tight = tight;
    m_look.cellPadding = tight ? qMin(m_padding, kTightPadding) : m_padding;
    styleHeader();
    viewport()->update();
}

bool RecordTable::canFold() const
{
    if (m_model->nameColumn() < 0)
        return false;
    for (const ListColumn &col : m_model->columns())
        if (col.folds && col.text)
            return true;
    return false;
}

void RecordTable::setFolded(bool folded)
{
    if (m_folded == folded)
        return;
    m_folded = folded;
    const QList<ListColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols.at(c).folds && cols.at(c).text)
            setColumnHidden(c, folded);
    viewport()->update();
}

void RecordTable::setRows(QList<QJsonObject> rows, int page)
{
    m_model->setRows(std::move(rows), page);
    fillWidgets();
}

void RecordTable::refreshRows()
{
    m_model->refresh();
    fillWidgets();
}

const QList<QJsonObject> &RecordTable::rows() const
{
    return m_model->rows();
}

const QList<ListColumn> &RecordTable::columns() const
{
    return m_model->columns();
}

void RecordTable::fillWidgets()
{
    QList<int> widgetColumns;
    const QList<ListColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols.at(c).widget || cols.at(c).actions)
            widgetColumns << c;
    QPointer<RecordModel> model(m_model);
    QPointer<RecordTable> self(this);
    m_cells->reset(int(m_model->rows().size()), widgetColumns, [model, self](int r, int c) -> QWidget * {
        if (!model)
            return nullptr;
        const ListColumn &col = model->columns().at(c);
        if (col.widget)
            return col.widget(ListRow{model->rows().at(r), r, model->numberOf(r)});
        const QList<RowAction> &actions = model->actions(r, c);
        if (actions.isEmpty())
            return nullptr;
        QWidget *cell = actions.size() == 1 ? static_cast<QWidget *>(new RowButton(actions.first()))
                                            : new ActionStrip(actions, col.actionGap);
        if (self && self->m_narrowName)
            setShortLinks(cell, true);
        return cell;
    });
    fitColumns();
    fitHeight();
}

QString RecordTable::cellText(int row, int column) const
{
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return {};
    const ListColumn &col = m_model->columns().at(column);
    if (col.text) {
        ListCell scratch;
        const ListCell &c = m_delegate->shownCell(row, column, scratch);
        QStringList lines{c.hidden ? QString() : c.text};
        for (const ListCell &line : c.below)
            lines << (line.hidden ? QString() : line.text);
        return lines.join(QLatin1Char('\n'));
    }
    if (col.actions) {
        QStringList texts;
        for (const RowAction &a : m_model->actions(row, column))
            texts << a.text;
        return texts.join(QLatin1String(" | "));
    }
    return {};
}

const ListCell &RecordTable::cell(int row, int column) const
{
    return m_model->cell(row, column);
}

const ListCell *RecordTable::piece(int row, int column, const QString &name) const
{
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount() ||
        !m_model->columns().at(column).text)
        return nullptr;
    const ListCell &c = m_model->cell(row, column);
    if (c.name == name && !c.hidden)
        return &c;
    for (const ListCell &line : c.below)
        if (line.name == name && !line.hidden)
            return &line;
    return nullptr;
}

QWidget *RecordTable::cellWidget(int row, int column)
{
    return m_cells->widget(row, column);
}

QPushButton *RecordTable::actionButton(int row, const QString &name)
{
    const QList<ListColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        if (!cols.at(c).actions)
            continue;
        QWidget *w = cellWidget(row, c);
        if (!w)
            continue;
        if (auto *b = qobject_cast<QPushButton *>(w); b && b->objectName() == name)
            return b;
        if (auto *b = w->findChild<QPushButton *>(name))
            return b;
    }
    return nullptr;
}

QList<QRect> RecordTable::pieceRects(int row, int column) const
{
    QList<QRect> out;
    for (const ShownPiece &piece : shownPieces(row, column))
        out << piece.box;
    return out;
}

QList<RecordTable::ShownPiece> RecordTable::shownPieces(int row, int column) const
{
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount() ||
        !m_model->columns().at(column).text)
        return {};
    QList<ShownPiece> out;
    ListCell scratch;
    for (const Drawn &d : m_delegate->drawn(row, column, visualRect(m_model->index(row, column)), scratch)) {
        if (d.piece.cell->hidden || d.piece.size.width() <= 0)
            continue;
        out << ShownPiece{d.box, d.content.width(), cellFont(*d.piece.cell, m_look), d.piece.cell->text, d.shown};
    }
    return out;
}

bool RecordTable::isCut(int row, int column) const
{
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount() ||
        !m_model->columns().at(column).text)
        return false;
    return m_delegate->need(row, column) > columnWidth(column);
}

QString RecordTable::toolTipOf(int row, int column) const
{
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount() ||
        !m_model->columns().at(column).text)
        return {};
    if (const ListCell &c = m_model->cell(row, column); !c.toolTip.isEmpty())
        return c.toolTip;
    if (isCut(row, column) || column == m_model->nameColumn())
        return cellText(row, column);
    return {};
}

int RecordTable::capOf(int column) const
{
    if (column < 0 || column >= m_model->columnCount() || column == m_model->nameColumn())
        return 0;
    const ListColumn &col = m_model->columns().at(column);
    if (!col.text)
        return 0;
    const int cap = col.cap < 0 ? Columns::defaultCap() : col.cap;
    // A column's least width stands above its cap.
    return cap > 0 ? qMax(cap, col.least) : 0;
}

int RecordTable::fitColumns(int room)
{
    if (m_fitting)
        return m_columnsWidth;
    m_fitting = true;
    if (room < 0)
        room = width() - (scrollsRows() ? verticalScrollBar()->sizeHint().width() : 0);
    int needs = 0;
    // A list keeps its columns from one page to the next at one window width:
    // folded once at this width, it stays folded whatever the next rows need.
    // The room may change by a scroll bar's width at one window width (a short
    // last page that no longer scrolls); a table laid out anew (one not shown
    // yet has the size of no layout) decides anew.
    const int windowWidth = window()->width();
    const int drift = 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const bool keepFold = m_folded && m_foldedAt == windowWidth && qAbs(room - m_foldedRoom) <= drift;
    m_columnsWidth = fitNow(room, &needs);
    // Short of room: the padding tightened first, then the folding columns go
    // under the name, then the names give up a third of their least width.
    // Each step is undone by trying the table without it, from the rows'
    // measured widths (the header's sheet follows the padding, so the padding
    // comes back only when its measure says it fits).
    const auto visible = [this] {
        int n = 0;
        for (int c = 0; c < m_model->columnCount(); ++c)
            n += isColumnHidden(c) ? 0 : 1;
        return n;
    };
    const int slack = 2 * (m_padding - qMin(m_padding, kTightPadding));
    if (m_narrowName) {
        setNarrow(false);
        m_columnsWidth = fitNow(room, &needs);
    }
    if (m_folded && !keepFold) {
        setFolded(false);
        m_columnsWidth = fitNow(room, &needs);
    }
    if (m_tight && needs + slack * visible() <= room) {
        setTight(false);
        m_columnsWidth = fitNow(room, &needs);
    }
    if (needs > room && !m_tight && slack > 0) {
        setTight(true);
        m_columnsWidth = fitNow(room, &needs);
    }
    if (needs > room && !m_folded && canFold()) {
        setFolded(true);
        m_columnsWidth = fitNow(room, &needs);
    }
    // The names give up room only where that spares the sideways scroll.
    if (needs > room && !m_narrowName && m_model->nameColumn() >= 0) {
        setNarrow(true);
        m_columnsWidth = fitNow(room, &needs);
    }
    if (m_narrowName && needs > room) {
        setNarrow(false);
        m_columnsWidth = fitNow(room, &needs);
    }
    if (m_folded && !keepFold) {
        m_foldedAt = windowWidth;
        m_foldedRoom = room;
    }
    m_fitting = false;
    return m_columnsWidth;
}

int RecordTable::fitNow(int room, int *needs)
{
    const QList<ListColumn> &cols = m_model->columns();
    int name = m_model->nameColumn();
    const int nameMin = nameFloor(m_narrowName);
    if (name < 0)
        name = int(cols.size()); // none: the free width goes to every column alike
    QList<int> caps;
    for (int c = 0; c < cols.size(); ++c)
        caps << capOf(c);
    return Columns::fit(this, name, nameMin, room, caps, needs);
}

int RecordTable::nameFloor(bool narrow) const
{
    const int name = m_model->nameColumn();
    const int least = nameMinOf(narrow);
    if (name < 0 || least <= 0)
        return least;
    // The rows' names need no more than their widest: shorter names leave the
    // rest to the other columns.
    int widest = 1;
    for (int r = 0; r < m_model->rowCount() && widest < least; ++r)
        widest = qMax(widest, m_delegate->need(r, name));
    return qMin(least, widest);
}

int RecordTable::columnNeed(int column) const
{
    if (column < 0 || column >= m_model->columnCount())
        return 0;
    int widest = 0;
    for (int r = 0; r < m_model->rowCount(); ++r)
        widest = qMax(widest, m_delegate->need(r, column));
    return widest;
}

void RecordTable::setNarrow(bool narrow)
{
    if (m_narrowName == narrow)
        return;
    m_narrowName = narrow;
    for (int r = 0; r < m_model->rowCount(); ++r)
        for (int c = 0; c < m_model->columnCount(); ++c)
            if (QWidget *cell = indexWidget(m_model->index(r, c)))
                setShortLinks(cell, narrow);
}

int RecordTable::nameMinOf(bool narrow) const
{
    const QList<ListColumn> &cols = m_model->columns();
    const int name = m_model->nameColumn();
    if (name < 0 || name >= cols.size())
        return 0;
    // A column's width is only a floor for the name column, never for the others.
    const int least = qMax(cols.at(name).width, nameColumnWidth());
    return narrow ? least * 2 / 3 : least;
}

bool RecordTable::scrollsRows() const
{
    return m_look.followsRows && m_look.shownRows > 0 && m_model->rows().size() > m_look.shownRows;
}

int RecordTable::fittedHeight() const
{
    const int rowsRoom = width() - (scrollsRows() ? verticalScrollBar()->sizeHint().width() : 0);
    const bool scrolls = m_columnsWidth > rowsRoom && width() > 0;
    const int bar = scrolls ? horizontalScrollBar()->sizeHint().height() : 0;
    const int rows = scrollsRows() ? m_look.shownRows : int(m_model->rows().size());
    return m_look.headerHeight + rows * m_look.rowHeight + m_look.roomBelow + bar;
}

void RecordTable::fitHeight()
{
    if (!m_look.followsRows)
        return;
    setVerticalScrollBarPolicy(scrollsRows() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setFixedHeight(fittedHeight());
}

void RecordTable::setEagerRows(int rows)
{
    m_cells->setEagerRows(rows);
}

void RecordTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The height follows the rows: only a new width shares the columns again.
    if (event->oldSize().width() != width())
        fitColumns();
    fitHeight();
    // Shaped to the size after the fit: a height taken while the table is being
    // shown comes with no resize event of its own, and the border would stand
    // below the table's bottom.
    if (m_look.radius > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_look.radius, m_look.radius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    if (m_border) {
        m_border->setGeometry(rect());
        m_border->raise();
    }
}

// ------------------------------------------------------------------ button

namespace {

struct ButtonMetrics
{
    QFont font;
    int height;  // 0: from the text
    int padding; // on either side
    int vpad;    // above and below (the link)
    qreal radius;
};

ButtonMetrics metricsOf(RowAction::Look look)
{
    switch (look) {
    case RowAction::Look::Compact:
        return {Theme::font(12, QFont::DemiBold), 30, 12, 0, 7};
    case RowAction::Look::Link:
        return {Theme::font(13.5, QFont::Bold), 0, 10, 6, 8};
    case RowAction::Look::Filled:
        break;
    }
    return {Theme::font(13, QFont::DemiBold), 38, 11, 0, 8};
}

constexpr int kIconGap = 6;
// A link holds a number of some twenty-five characters (a supplier's own
// invoice number as typed; the sale and order numbers take about twelve), and
// some twenty in a table short of room.
constexpr int kLinkCapChars = 18;
constexpr int kShortLinkCapChars = 14;

// A label's exact width in whole pixels in a font, kept: the same few labels sit
// on every row, and each was shaped again for the column fit, the button's size
// and every paint.
int labelWidth(const QFont &font, const QString &text)
{
    static QHash<std::pair<QFont, QString>, int> widths;
    const std::pair<QFont, QString> key(font, text);
    if (const auto it = widths.constFind(key); it != widths.constEnd())
        return *it;
    // Labels are a page's fixed words and a list's numbers; a bound all the same.
    if (widths.size() >= 4096)
        widths.clear();
    return *widths.insert(key, exactWidth(font, text));
}

int iconWidth(const QPixmap &icon)
{
    return icon.isNull() ? 0 : int(icon.width() / icon.devicePixelRatio());
}

int capFor(const RowAction &action)
{
    if (action.cap > 0)
        return action.cap;
    return action.look == RowAction::Look::Link ? RowButton::linkCap() : 0;
}

// Where the label goes: from `x`, `room` wide.
struct LabelPlace
{
    int x;
    int room;
};

LabelPlace labelPlace(const ButtonMetrics &m, int buttonWidth, int textWidth, const QPixmap &icon)
{
    const int left = m.padding;
    const int width = buttonWidth - 2 * m.padding;
    const int need = textWidth + (icon.isNull() ? 0 : iconWidth(icon) + kIconGap);
    int x = left + qMax(0, (width - need) / 2);
    if (!icon.isNull())
        x += iconWidth(icon) + kIconGap;
    return LabelPlace{x, left + width - x};
}

} // namespace

RowButton::RowButton(const RowAction &action, QWidget *parent)
    : QPushButton(escapeAmpersands(action.text), parent)
    , m_look(action.look)
    , m_label(action.text)
    , m_cap(capFor(action))
    , m_colour(action.colour)
    , m_tint(action.tint)
    , m_icon(action.icon)
{
    setObjectName(action.name);
    setCursor(Qt::PointingHandCursor);
    setFont(metricsOf(m_look).font);
    setAttribute(Qt::WA_NoSystemBackground);
    RowAction whole = action;
    whole.cap = std::numeric_limits<int>::max();
    m_natural = sizeFor(whole);
    m_ownLinkCap = action.look == RowAction::Look::Link && action.cap <= 0;
    setFixedSize(sizeFor(action));
    // Cut at its cap, the label comes whole on hover.
    if (shownText() != m_label)
        setToolTip(m_label);
    if (action.run)
        connect(this, &QPushButton::clicked, this, [run = action.run] { run(); });
    if (action.setup)
        action.setup(this);
}

int RowButton::linkCap()
{
    const ButtonMetrics m = metricsOf(RowAction::Look::Link);
    return kLinkCapChars * QFontMetrics(m.font).averageCharWidth() + 2 * m.padding;
}

int RowButton::shortLinkCap()
{
    const ButtonMetrics m = metricsOf(RowAction::Look::Link);
    return kShortLinkCapChars * QFontMetrics(m.font).averageCharWidth() + 2 * m.padding;
}

void RowButton::setShortLink(bool shortLink)
{
    if (!m_ownLinkCap)
        return;
    const int cap = shortLink ? shortLinkCap() : linkCap();
    if (cap == m_cap)
        return;
    m_cap = cap;
    setFixedSize(qMin(m_natural.width(), m_cap), m_natural.height());
    setToolTip(shownText() != m_label ? m_label : QString());
    update();
}

QSize RowButton::sizeFor(const RowAction &action)
{
    const ButtonMetrics m = metricsOf(action.look);
    int w = labelWidth(m.font, action.text) + 2 * m.padding;
    // The filled looks keep a little air beside their words.
    if (action.look != RowAction::Look::Link)
        w += 4;
    if (!action.icon.isNull())
        w += iconWidth(action.icon) + kIconGap;
    if (const int cap = capFor(action); cap > 0)
        w = qMin(w, cap);
    const int h = m.height > 0 ? m.height : QFontMetrics(m.font).height() + 2 * m.vpad;
    return QSize(w, h);
}

QString RowButton::shownText() const
{
    const ButtonMetrics m = metricsOf(m_look);
    const int textWidth = labelWidth(m.font, m_label);
    const int room = labelPlace(m, width(), textWidth, m_icon).room;
    return textWidth <= room ? m_label : QFontMetrics(m.font).elidedText(m_label, Qt::ElideRight, qMax(0, room));
}

int RowButton::labelRoom() const
{
    const ButtonMetrics m = metricsOf(m_look);
    return labelPlace(m, width(), labelWidth(m.font, m_label), m_icon).room;
}

QSize RowButton::sizeHint() const
{
    return minimumSize();
}

void RowButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QPushButton::enterEvent(event);
}

void RowButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QPushButton::leaveEvent(event);
}

void RowButton::paintEvent(QPaintEvent *)
{
    const ButtonMetrics m = metricsOf(m_look);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill;
    QColor text = Qt::white;
    if (m_look == RowAction::Look::Link) {
        fill = m_hover ? alpha(m_tint, qMin(1.0, m_tint.alphaF() * 2)) : m_tint;
        text = m_colour;
    } else if (!isEnabled()) {
        fill = alpha(m_colour, 0.5);
    } else if (isDown()) {
        fill = m_colour.darker(112);
    } else {
        fill = m_hover ? m_colour.lighter(108) : m_colour;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), m.radius, m.radius);
    if (hasFocus()) {
        // Where the keyboard is: a ring inside the button.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_look == RowAction::Look::Link ? m_colour : QColor(255, 255, 255, 200), 1.2));
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), m.radius - 2, m.radius - 2);
    }
    const LabelPlace place = labelPlace(m, width(), labelWidth(m.font, m_label), m_icon);
    if (!m_icon.isNull()) {
        const QSize icon = (QSizeF(m_icon.size()) / m_icon.devicePixelRatio()).toSize();
        p.drawPixmap(QPoint(place.x - icon.width() - kIconGap, (height() - icon.height()) / 2), m_icon);
    }
    p.setFont(m.font);
    p.setPen(text);
    // Laid out at its exact width the label is whole; only a button at its cap elides it.
    p.drawText(QRect(place.x, 0, qMax(0, place.room), height()),
               int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip), shownText());
}

} // namespace Kit
