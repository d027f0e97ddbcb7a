#pragma once

#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/theme.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QJsonObject>
#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

// The one table of the application: a list of JSON records shown through column
// descriptors. Cells are painted (text, amounts, chips, badges, the row tint and
// rule); only row actions are widgets, light self-painting buttons made for the
// rows near the screen. The columns share the width by the kit's one rule.
namespace Kit {

class LazyCellWidgets;
class RecordDelegate;

// `colour` at `opacity` (0..1): the fills of chips and badges.
QColor withOpacity(QColor colour, qreal opacity);

// The row a cell is drawn for.
struct ListRow
{
    const QJsonObject &record;
    int index;  // position in the table, from 0
    int number; // the N° shown: index + 1, or (page - 1) × step + index + 1
};

// A painted cell: a text, optionally inside a pill (chips, badges), with an icon
// before it and further lines under it. An invalid colour and a 0 size take the
// table's body style.
struct ListCell
{
    ListCell() = default;
    ListCell(QString t, QColor c = QColor(), int w = QFont::Normal, qreal s = 0)
        : text(std::move(t))
        , colour(std::move(c))
        , weight(w)
        , size(s)
    {
    }
    QString text;
    QColor colour;
    int weight = QFont::Normal;
    qreal size = 0;

    QColor fill;      // a pill behind the text; invalid: plain text
    qreal radius = 0; // the pill's corners, at most half its height
    QMargins padding; // inside the pill
    QSize minimum;    // the pill's least size
    QPixmap icon;     // before the text, `iconGap` apart
    int iconGap = 4;
    QString name;                // what tests and the layout check know the piece by
    QString toolTip;             // empty: the name column's whole text
    bool hidden = false;         // an empty piece keeps its place but shows nothing
    std::vector<ListCell> below; // lines under this one, `lineGap` apart, the block centred
    int lineGap = 4;
    bool centred = false; // the text in the middle of a pill wider than it (a badge's `minimum`)

    // A pill of text on a fill: radius, padding and font given.
    static ListCell chip(QString text, QColor colour, QColor fill, qreal size, int weight, qreal radius,
                         QMargins padding, QString name = QString());
    // The amount chip: the colour at 10 % behind the amount in that colour, 12.5 bold, a pill.
    static ListCell amountChip(QString text, QColor colour, QString name = QStringLiteral("amountChip"));
};

// A row's action: a light button (filled, compact, or the flat link of an
// invoice number) that runs `run` when clicked or pressed with the keyboard.
struct RowAction
{
    enum class Look {
        Filled,  // 38 high, radius 8, white 13 semi-bold (`_actionButton`)
        Compact, // 30 high, radius 7, white 12 semi-bold
        Link,    // bold 13.5 text on a tint, radius 8 (`_actionDetails`)
    };
    QString text;
    QColor colour; // the fill (Filled, Compact) or the text (Link)
    Look look = Look::Filled;
    QColor tint;  // Link: behind the text
    QPixmap icon; // before the text (white on the filled looks)
    QString name; // the button's object name
    // The button's most width: past it the label elides and comes whole as the
    // tool tip. 0: the look's own (a link holds a server's number: `linkCap()`;
    // the filled looks hold a page's own words and have none).
    int cap = 0;
    std::function<void()> run;
    // The page's own touch on the button once made (enabled state, properties).
    std::function<void(QPushButton *)> setup;

    static RowAction button(QString text, QColor colour, QString name, std::function<void()> run);
    static RowAction fixed(FixedAction which, QString name, std::function<void()> run);
    static RowAction link(QString text, QString name, std::function<void()> run,
                          QColor textColour = QColor(0x09, 0x8A, 0x18),
                          QColor tint = QColor::fromRgbF(0x0D / 255.0, 0xAA / 255.0, 0x1F / 255.0, 0.08));
};

// A column: its heading, its width (0 shares the free width; for the name column
// a floor) and its cell: painted (`text`), row actions (`actions`), or, for what
// neither can show, a widget of the page's own (`widget`).
struct ListColumn
{
    QString header;
    int width = 0;
    std::function<ListCell(const ListRow &)> text;
    std::function<QWidget *(const ListRow &)> widget;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<QList<RowAction>(const ListRow &)> actions;
    int actionGap = 6; // between a row's buttons
    int least = 0;     // a column other than the name column: its cells' least width, padding included
    // A painted column's most width, padding included: a cell wider elides and
    // gives its whole text as tool tip, so that no row's data pushes the other
    // columns out of view. -1: the kit's cap (`Columns::defaultCap()`); 0: none.
    // The name column has none: it takes what the others leave.
    int cap = -1;
    // A secondary text (a shelf, a date): when the table is short of room even
    // with its padding tightened, the column goes and its text comes smaller
    // under the name column's.
    bool folds = false;
    // Folded, its text follows this label ("Prix public : 12500.00"); empty: the
    // text alone, for what reads as itself under a name (a date, a shelf). Under
    // an empty name (or one of spaces) it would read as the name: it then
    // follows the column's heading ("Date : 2026-12-18").
    QString foldLabel;

    // The N° column: the row's number in grey.
    static ListColumn number(const QString &header = QStringLiteral("N°"), int width = 60);
    static ListColumn textColumn(const QString &header, int width, std::function<QString(const QJsonObject &)> text,
                                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    // An amount in the list money format (Format::money), optionally emphasised.
    static ListColumn money(const QString &header, int width, std::function<double(const QJsonObject &)> amount,
                            const QColor &colour = QColor(), int weight = QFont::Normal);
    // Any painted cell: chips, badges, two lines.
    static ListColumn cellColumn(const QString &header, int width, std::function<ListCell(const ListRow &)> cell,
                                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    static ListColumn actionsColumn(const QString &header, int width,
                                    std::function<QList<RowAction>(const ListRow &)> actions,
                                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    static ListColumn widgetColumn(const QString &header, int width, std::function<QWidget *(const ListRow &)> make,
                                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
};

// How a table looks and sizes itself.
struct TableLook
{
    int rowHeight = 62;
    int headerHeight = 52;
    std::optional<RowTint> tint = RowTint::SurfaceHalf; // none: white rows
    std::function<QColor(int row)> rowFill;             // a page's own fill; before `tint`
    QColor headerFill = Theme::surface;
    QColor headerText = Theme::textGrey;
    qreal headerFontSize = 12.5;
    int headerWeight = QFont::Bold;
    qreal headerLetterSpacing = 0.3;
    qreal bodySize = 13.5;
    QColor bodyColour = Theme::textDark;
    QColor line = Theme::grey200; // the rule under each row; invalid: none
    QColor border;                // round the table; invalid: none
    int radius = 12;              // the table's corners
    int cellPadding = 7;          // on either side of a cell: columns 14 apart
    // The height follows the rows and the page scrolls; false: a table of its own
    // height that scrolls its rows.
    bool followsRows = true;
    // Following its rows, the table grows up to this many (0: all of them), then
    // scrolls the others inside that height: a card that keeps a bounded size.
    int shownRows = 0;
    int numberStep = 0;  // 0: N° from 1; 50: (page - 1) × 50 + i + 1
    int nameColumn = -2; // the column that takes the free width: -2 looks it up among the headings, -1 none
    // A grid: a rule between the columns, the heading's too, and one under the
    // heading; invalid: none.
    QColor columnLine;
    QColor headerLine;
    qreal lineWidth = 0.6; // the rules between rows and columns: 1 for a grid's full lines
    // With `followsRows`, white room under the last row, inside the border.
    int roomBelow = 0;
};

// The records and their cells, computed once per fill so that painting never
// calls back into a page's cell functions.
class RecordModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    RecordModel(QList<ListColumn> columns, const TableLook &look, QObject *parent = nullptr);

    void setRows(QList<QJsonObject> rows, int page = 1);
    // The cells computed again from the same rows (a page changed what they show).
    void refresh();
    const QList<QJsonObject> &rows() const { return m_rows; }
    const QList<ListColumn> &columns() const { return m_columns; }
    const ListCell &cell(int row, int column) const;
    const QList<RowAction> &actions(int row, int column) const;
    int numberOf(int index) const;
    int page() const { return m_page; }
    int nameColumn() const { return m_nameColumn; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A heading as shown: on two lines when the table is short of room.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) override;

private:
    void compute();

    QList<ListColumn> m_columns;
    int m_numberStep = 0;
    QList<QJsonObject> m_rows;
    int m_page = 1;
    QStringList m_headings;
    int m_nameColumn = -1;
    std::vector<ListCell> m_cells;
    std::vector<QList<RowAction>> m_actions;
};

class RecordTable : public QTableView
{
    Q_OBJECT
public:
    explicit RecordTable(QList<ListColumn> columns, TableLook look = TableLook(), QWidget *parent = nullptr);
    ~RecordTable() override;

    void setRows(QList<QJsonObject> rows, int page = 1);
    void refreshRows();
    const QList<QJsonObject> &rows() const;
    const QList<ListColumn> &columns() const;
    const TableLook &look() const { return m_look; }
    RecordModel *recordModel() const { return m_model; }

    // What a cell shows: its lines joined by '\n', a row's action texts joined by ' | '.
    QString cellText(int row, int column) const;
    const ListCell &cell(int row, int column) const;
    // A painted piece of a cell by its name, the cell itself or one of its lines (nullptr: none).
    const ListCell *piece(int row, int column, const QString &name) const;
    // The widget of an actions or widget cell, made now if its row was not near
    // the screen yet: a lone button, or the row's buttons side by side.
    QWidget *cellWidget(int row, int column);
    // A row's action button by object name, made now (nullptr: none).
    QPushButton *actionButton(int row, const QString &name);
    // Where a cell's painted pieces are (pills, text) in viewport coordinates.
    QList<QRect> pieceRects(int row, int column) const;
    // Each painted line of a cell as it is drawn now: its box (the pill, or the
    // text's place), the room its text has there, its font, its whole text and
    // what is drawn of it (the whole text, or elided).
    struct ShownPiece
    {
        QRect box;
        int room = 0;
        QFont font;
        QString text;
        QString shown;
    };
    QList<ShownPiece> shownPieces(int row, int column) const;
    // A painted cell drawn short of its text (elided) at the column's width now.
    bool isCut(int row, int column) const;
    // What hovering a cell shows: the cell's own tool tip, else the whole text of
    // a cut cell or of the name column's cell.
    QString toolTipOf(int row, int column) const;
    // A column's most width as the column rule applies it (0: none).
    int capOf(int column) const;
    // The widest of a column's cells as the column rule measures them, padding
    // included (the name column's with its folded lines when folded).
    int columnNeed(int column) const;
    // Short of room for the rows shown, as measured (the name column needs no
    // more than its widest name): the cells' padding tightened, then the folding
    // columns under the name column, then, where that spares the sideways
    // scroll, the name column's least width down by a third and the links' cap
    // down to `RowButton::shortLinkCap()` (longer names and numbers elide,
    // whole on hover). Each step is undone when the rows fit without it; a fold
    // stays for the next rows while the window keeps its width, so that the
    // pages of a list show the same columns.
    bool isTight() const { return m_tight; }
    bool isFolded() const { return m_folded; }
    bool isNameNarrowed() const { return m_narrowName; }
    static constexpr int kTightPadding = 4;

    // The one column rule at `room` pixels (-1: the table's width); the total.
    int fitColumns(int room = -1);
    int columnsWidth() const { return m_columnsWidth; }
    // Heading, rows and, when the columns pass the width, the scroll bar.
    int fittedHeight() const;
    // Only the first `rows` rows get their widgets at once, the others as they come near the screen.
    void setEagerRows(int rows);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class RecordDelegate;
    void fillWidgets();
    void fitHeight();
    int fitNow(int room, int *needs);
    void setTight(bool tight);
    void setFolded(bool folded);
    void styleHeader();
    bool canFold() const;
    // The name column's least width: the rule's, or a third less short of room.
    int nameMinOf(bool narrow) const;
    // That width, or the rows' widest name when they need less.
    int nameFloor(bool narrow) const;
    void setNarrow(bool narrow);
    // Past `shownRows` rows, the rows scroll inside the table.
    bool scrollsRows() const;

    TableLook m_look;
    RecordModel *m_model;
    RecordDelegate *m_delegate;
    LazyCellWidgets *m_cells;
    QWidget *m_border = nullptr;
    int m_columnsWidth = 0;
    bool m_fitting = false;
    int m_padding = 7; // the look's own, while not tight
    bool m_tight = false;
    bool m_folded = false;
    bool m_narrowName = false;
    // Where the table last folded: the window's width and its own room.
    int m_foldedAt = -1;
    int m_foldedRoom = -1;
};

// The light button of a row action: it paints itself (no style sheet, no
// layout), keeps its object name, and is clicked or pressed as any button.
class RowButton : public QPushButton
{
    Q_OBJECT
public:
    explicit RowButton(const RowAction &action, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The size a button of `action` takes, without making it: its label's exact
    // width and its padding, up to its cap.
    static QSize sizeFor(const RowAction &action);
    // A link's most width: about 18 average characters of its bold face and its
    // padding; 14 in a table short of room (`shortLinkCap`).
    static int linkCap();
    static int shortLinkCap();
    // A link with the look's own cap: at the short cap, or back at its own.
    void setShortLink(bool shortLink);
    // What the button draws of its label: the whole label, or elided at its cap.
    QString shownText() const;
    // The width its label has between its padding (and icon).
    int labelRoom() const;
    // Its most width (0: none).
    int cap() const { return m_cap; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    RowAction::Look m_look;
    QString m_label;
    int m_cap = 0;
    QSize m_natural;           // whole label, no cap
    bool m_ownLinkCap = false; // a link at the look's cap, which a short table lowers
    QColor m_colour;
    QColor m_tint;
    QPixmap m_icon;
    bool m_hover = false;
};

} // namespace Kit
