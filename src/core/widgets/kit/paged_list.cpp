#include "core/widgets/kit/paged_list.h"

#include "core/widgets/kit/column_fit.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/lazy_cells.h"
#include "core/widgets/kit/timing.h"

#include "core/format.h"
#include "core/store.h"
#include "core/widgets/theme.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Kit {

// ------------------------------------------------------------------ envelope

namespace {

int pageNumber(const QJsonValue &v)
{
    if (!v.isDouble() || v.toDouble() != std::floor(v.toDouble()))
        throw ApiError(QStringLiteral("Numéro de page invalide"), ApiError::Kind::Type);
    return int(v.toInteger());
}

} // namespace

PagedReply PagedReply::read(const QJsonValue &reply, Envelope envelope, const QString &rowKey)
{
    const QJsonObject object = Http::requireObject(reply);
    PagedReply out;
    const QJsonValue data = object.value(QLatin1String("data"));
    if (data.isArray()) {
        const QJsonArray rows = data.toArray();
        out.rows.reserve(rows.size());
        for (const QJsonValue &row : rows)
            if (const QJsonObject record = Http::requireObject(row);
                rowKey.isEmpty() || Format::hasRowKey(record, rowKey))
                out.rows.append(record);
    } else {
        throw ApiError(QStringLiteral("Réponse inattendue"), ApiError::Kind::Type);
    }
    const QJsonObject paging = envelope == Envelope::Meta ? object.value(QLatin1String("meta")).toObject() : object;
    out.currentPage = pageNumber(paging.value(QLatin1String("current_page")));
    out.lastPage = pageNumber(paging.value(QLatin1String("last_page")));
    if (!Format::lastPageInSense(out.lastPage, paging))
        throw ApiError(QStringLiteral("Numéro de page invalide"), ApiError::Kind::Type);
    return out;
}

// ------------------------------------------------------------------- columns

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

// --------------------------------------------------------------------- model

// Text cells are computed once per reply, so painting never calls back into
// the page's cell functions.
class PagedListModel : public QAbstractTableModel
{
public:
    PagedListModel(const PagedListConfig &config, QObject *parent)
        : QAbstractTableModel(parent)
        , m_config(config)
    {
        QStringList headings;
        for (const ListColumn &col : config.columns)
            headings << col.header;
        m_nameColumn = nameColumnOf(headings);
    }

    void setRows(const QList<QJsonObject> &rows, int page)
    {
        beginResetModel();
        m_cells.clear();
        const int columns = int(m_config.columns.size());
        m_cells.resize(size_t(rows.size()) * size_t(columns));
        m_rowCount = int(rows.size());
        for (int i = 0; i < m_rowCount; ++i) {
            const ListRow row{rows.at(i), i, numberOf(i, page)};
            for (int c = 0; c < columns; ++c) {
                const ListColumn &col = m_config.columns.at(c);
                if (col.text)
                    m_cells[size_t(i) * columns + c] = col.text(row);
            }
        }
        endResetModel();
    }

    int numberOf(int index, int page) const
    {
        return m_config.numberStep > 0 ? (page - 1) * m_config.numberStep + index + 1 : index + 1;
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rowCount; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_config.columns.size());
    }

    const ListCell &cell(const QModelIndex &index) const
    {
        return m_cells[size_t(index.row()) * m_config.columns.size() + index.column()];
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return cell(index).text;
        if (role == Qt::TextAlignmentRole)
            return int(m_config.columns.at(index.column()).align);
        // The name column elides a long name: its whole text comes on hover.
        if (role == Qt::ToolTipRole && index.column() == m_nameColumn)
            return cell(index).text;
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_config.columns.size())
            return {};
        if (role == Qt::DisplayRole)
            return m_headings.value(section, m_config.columns.at(section).header);
        if (role == Qt::TextAlignmentRole)
            return int((m_config.columns.at(section).align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        return {};
    }

    // A heading as shown: on two lines when the table is short of room.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= m_config.columns.size())
            return false;
        while (m_headings.size() <= section)
            m_headings << m_config.columns.at(m_headings.size()).header;
        m_headings[section] = value.toString();
        emit headerDataChanged(orientation, section, section);
        return true;
    }

private:
    const PagedListConfig &m_config;
    QStringList m_headings;
    int m_nameColumn = -1;
    std::vector<ListCell> m_cells;
    int m_rowCount = 0;
};

namespace {

constexpr int kCellPadding = 7; // columns 14 apart: a 1366 px window holds every column

QColor rowFill(const PagedListConfig &config, int row)
{
    return config.tint ? _rowColor(row, *config.tint) : QColor(Qt::white);
}

// Row fill, the cell's text and the thin line under each row.
class CellDelegate : public QStyledItemDelegate
{
public:
    CellDelegate(const PagedListConfig &config, PagedListModel *model, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_config(config)
        , m_model(model)
    {
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->fillRect(option.rect, Qt::white);
        p->fillRect(option.rect, rowFill(m_config, index.row()));
        const ListCell &cell = m_model->cell(index);
        if (!cell.text.isEmpty()) {
            QFont f = Theme::font(cell.size > 0 ? cell.size : 13.5, cell.weight);
            p->setFont(f);
            p->setPen(cell.colour.isValid() ? cell.colour : Theme::textDark);
            const QRect r = option.rect.adjusted(kCellPadding, 0, -kCellPadding, 0);
            const Qt::Alignment align = m_config.columns.at(index.column()).align;
            p->drawText(r, int(align | Qt::AlignVCenter),
                        p->fontMetrics().elidedText(cell.text, Qt::ElideRight, r.width()));
        }
        p->setPen(QPen(Theme::grey200, 0.6));
        p->drawLine(QPointF(option.rect.left(), option.rect.bottom() + 0.5),
                    QPointF(option.rect.right() + 1, option.rect.bottom() + 0.5));
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return QSize(textWidth(m_model->cell(index)), m_config.rowHeight);
    }

    // The width a cell's text needs, padding included.
    static int textWidth(const ListCell &cell)
    {
        if (cell.text.isEmpty())
            return 2 * kCellPadding;
        const QFontMetrics fm(Theme::font(cell.size > 0 ? cell.size : 13.5, cell.weight));
        return fm.horizontalAdvance(cell.text) + 2 * kCellPadding + 1;
    }

private:
    const PagedListConfig &m_config;
    PagedListModel *m_model;
};

// The table's corners are clipped to the list's radius.
class RoundedBox : public QWidget
{
public:
    RoundedBox(qreal radius, QWidget *parent)
        : QWidget(parent)
        , m_radius(radius)
    {
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (m_radius <= 0)
            return;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

private:
    qreal m_radius;
};

QWidget *alignedCell(QWidget *content, Qt::Alignment align)
{
    auto *box = new QWidget;
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(kCellPadding, 0, kCellPadding, 0);
    l->setSpacing(0);
    l->addWidget(content, 0, (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    if (!(align & (Qt::AlignRight | Qt::AlignHCenter)))
        l->addStretch(1);
    return box;
}

// Calls `onResize` after each resize of the widget it watches.
class ResizeWatcher : public QObject
{
public:
    ResizeWatcher(QWidget *watched, std::function<void()> onResize)
        : QObject(watched)
        , m_onResize(std::move(onResize))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_onResize();
        return false;
    }

private:
    std::function<void()> m_onResize;
};

} // namespace

// --------------------------------------------------------------------- frame

PagedListFrame::PagedListFrame(PagedListConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    setObjectName(QStringLiteral("pagedList"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_config.background);
    setPalette(pal);

    m_content = Kit::scrollingPage(this, m_config.background);

    // Banner.
    m_countChip = plainLabel(QString(), Theme::font(m_config.largeChip ? 13 : 12.5, QFont::DemiBold), Qt::white);
    m_countChip->setObjectName(QStringLiteral("countChipLabel"));
    m_countChip->setStyleSheet(
        m_config.largeChip
            ? QStringLiteral("background: rgba(255,255,255,46); border-radius: 14px; padding: 5px 14px;")
            : QStringLiteral("background: rgba(255,255,255,46); border-radius: 12px; padding: 4px 12px;"));
    m_countChip->hide();
    m_content->addWidget(
        _cardBread(breadTitle(m_config.icon, m_config.title, m_config.subtitle, m_countChip), m_config.bread));
    m_content->addSpacing(m_config.bannerGap);

    // Search card.
    Surface *searchCard = _card(m_config.card);
    m_searchCard = searchCard;
    m_toolbar = new QHBoxLayout;
    m_toolbar->setSpacing(12);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setPlaceholderText(m_config.searchHint);
    if (m_config.modalSearch) {
        m_search->setMinimumHeight(45);
        _modalFieldDecoration(m_search, m_config.searchHint);
        m_search->addAction(Icons::icon(Icons::Icon::Search, Theme::textGrey, 18), QLineEdit::LeadingPosition);
    } else {
        m_search->setMinimumHeight(46);
        m_search->setFont(Theme::font(14));
        m_search->addAction(Icons::icon(Icons::Icon::Search, Theme::brand, 20), QLineEdit::LeadingPosition);
        m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 12px;"
                                               " padding: 0 10px; color: %3; }"
                                               "QLineEdit:focus { border: 1.4px solid %4; }")
                                    .arg(Theme::rgba(Theme::surface), Theme::rgba(Theme::grey200),
                                         Theme::rgba(Theme::textDark), Theme::rgba(Theme::brand)));
    }
    m_toolbar->addWidget(m_search, 1);
    searchCard->body()->addLayout(m_toolbar);
    if (m_config.clearButton && m_config.modalSearch) {
        QAction *clear =
            m_search->addAction(Icons::icon(Icons::Icon::Close, Colors::redAccent, 20), QLineEdit::TrailingPosition);
        clear->setObjectName(QStringLiteral("clearSearchAction"));
        clear->setVisible(false);
        connect(m_search, &QLineEdit::textEdited, clear,
                [clear](const QString &text) { clear->setVisible(!text.isEmpty()); });
        connect(clear, &QAction::triggered, this, [this, clear] {
            m_searchTimer->stop();
            m_search->clear();
            clear->setVisible(false);
            loadProduits(1, QString());
        });
    } else if (m_config.clearButton) {
        auto *clear = new QToolButton(m_search);
        clear->setObjectName(QStringLiteral("searchClearButton"));
        clear->setCursor(Qt::PointingHandCursor);
        clear->setIcon(Icons::icon(Icons::Icon::Close, Colors::redAccent, 20));
        clear->setIconSize(QSize(20, 20));
        clear->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        clear->hide();
        auto place = [this, clear] {
            clear->move(m_search->width() - clear->sizeHint().width() - 10,
                        (m_search->height() - clear->sizeHint().height()) / 2);
        };
        connect(m_search, &QLineEdit::textChanged, clear, [clear, place](const QString &text) {
            clear->setVisible(!text.isEmpty());
            place();
        });
        connect(clear, &QToolButton::clicked, this, [this] {
            // The pending search would otherwise reload the old text after the clear.
            m_searchTimer->stop();
            const QSignalBlocker block(m_search);
            m_search->clear();
            if (auto *b = m_search->findChild<QToolButton *>(QStringLiteral("searchClearButton")))
                b->hide();
            loadProduits(1, QString());
        });
    }
    m_content->addWidget(searchCard);

    Surface *listCard = searchCard;
    QVBoxLayout *listColumn = nullptr;
    if (m_config.separateTableCard) {
        listCard = _card(m_config.card);
        m_content->addWidget(listCard);
        if (!m_config.listHeading.isEmpty()) {
            auto *body = new QWidget;
            listColumn = new QVBoxLayout(body);
            listColumn->setContentsMargins(0, 0, 0, 0);
            listColumn->setSpacing(0);
            listColumn->addWidget(
                plainLabel(m_config.listHeading, Theme::font(15, QFont::Bold), Theme::textDark, body));
            listColumn->addSpacing(16);
            listCard->body()->addWidget(body);
        }
    } else {
        searchCard->body()->addSpacing(20);
    }

    // Loading, empty, failure and table panels.
    // Panels in a column, one shown at a time: the column takes the height of the
    // panel shown and the card's full width.
    m_stack = new QWidget;
    m_stack->setObjectName(QStringLiteral("listStack"));
    auto *stackCol = new QVBoxLayout(m_stack);
    stackCol->setContentsMargins(0, 0, 0, 0);
    stackCol->setSpacing(0);
    m_loadingPanel = m_config.loadingPanel ? m_config.loadingPanel() : _tableSkeletonLoader();
    m_loadingPanel->setObjectName(m_config.loadingName);
    stackCol->addWidget(m_loadingPanel);
    m_emptyPanel =
        m_config.emptyPanel ? m_config.emptyPanel() : _buildEmptyState(Icons::Icon::Inbox, m_config.emptyTitle);
    m_emptyPanel->setObjectName(m_config.emptyName);
    stackCol->addWidget(m_emptyPanel);
    m_failurePanel = new FailureState([this] { loadProduits(m_failedPage, m_search->text()); });
    stackCol->addWidget(m_failurePanel);

    m_tablePanel = new QWidget;
    m_tablePanel->setObjectName(QStringLiteral("tablePanel"));
    auto *tableCol = new QVBoxLayout(m_tablePanel);
    tableCol->setContentsMargins(0, 0, 0, 0);
    tableCol->setSpacing(0);
    if (m_config.makeTable) {
        m_table = m_config.makeTable(m_tablePanel);
        tableCol->addWidget(m_table);
    } else {
        buildTable(tableCol);
    }
    tableCol->addSpacing(20);
    m_pager = _buildPagination(
        1, 1, [this](int page) { reload(page); }, m_config.pager, m_tablePanel);
    if (!m_config.pagerName.isEmpty())
        m_pager->setObjectName(m_config.pagerName);
    tableCol->addWidget(m_pager);
    stackCol->addWidget(m_tablePanel);
    (listColumn ? listColumn : listCard->body())->addWidget(m_stack);
    m_content->addStretch(1);

    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(m_config.debounceMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { loadProduits(1, m_search->text()); });
    connect(m_search, &QLineEdit::textEdited, this, &PagedListFrame::onSearchEdited);

    showState();
}

void PagedListFrame::buildTable(QVBoxLayout *tableCol)
{
    m_tableBox = new RoundedBox(m_config.roundedTable ? 12 : 0, m_tablePanel);
    auto *boxCol = new QVBoxLayout(m_tableBox);
    boxCol->setContentsMargins(0, 0, 0, 0);
    m_model = new PagedListModel(m_config, this);
    m_table = new QTableView(m_tableBox);
    m_table->setObjectName(QStringLiteral("listTable"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new CellDelegate(m_config, m_model, m_table));
    m_cells = new LazyCellWidgets(m_table);
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_config.rowHeight);
    QHeaderView *head = m_table->horizontalHeader();
    head->setFixedHeight(m_config.headerHeight);
    head->setHighlightSections(false);
    head->setSectionsClickable(false);
    QFont headFont = Theme::font(12.5, QFont::Bold);
    headFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    head->setFont(headFont);
    head->setStyleSheet(QStringLiteral("QHeaderView { background: %1; border: none; }"
                                       "QHeaderView::section { background: %1; color: %2; border: none;"
                                       " padding: 0 %3px; }")
                            .arg(Theme::rgba(Theme::surface), Theme::rgba(Theme::textGrey))
                            .arg(kCellPadding));
    // A palette, not a style sheet: a sheet here would reach the cell widgets and
    // drop the colours their labels carry in their palettes.
    QPalette tablePal = m_table->palette();
    tablePal.setColor(QPalette::Base, Qt::white);
    m_table->setPalette(tablePal);
    head->setMinimumSectionSize(40);
    head->setStretchLastSection(false);
    head->setSectionResizeMode(QHeaderView::Fixed);
    boxCol->addWidget(m_table);
    tableCol->addWidget(m_tableBox);
    // The box takes its width after the frame's own resize: the columns follow it.
    new ResizeWatcher(m_tableBox, [this] {
        fitColumns();
        fitTableHeight();
    });
    fitColumns();
}

void PagedListFrame::fitColumns()
{
    if (!m_model || !m_tableBox)
        return;
    // The kit's one column rule over the cells made for the first rows; a Part's
    // width is only a floor for the name column, never for the others.
    QStringList headings;
    for (const ListColumn &col : m_config.columns)
        headings << col.header;
    const int name = nameColumnOf(headings);
    const int nameMin = name >= 0 ? qMax(m_config.columns.at(name).width, nameColumnWidth()) : 0;
    // The box has its new width before the table inside it does.
    m_columnsWidth = Columns::fit(m_table, name, nameMin, m_tableBox->width());
}

PagedListFrame::~PagedListFrame() = default;

QString PagedListFrame::searchText() const
{
    return m_search->text();
}

void PagedListFrame::addToolbarWidget(QWidget *widget, int stretch)
{
    m_toolbar->addWidget(widget, stretch);
}

QBoxLayout *PagedListFrame::toolbarLayout() const
{
    return m_toolbar;
}

void PagedListFrame::addAboveSearch(QWidget *widget)
{
    m_content->insertWidget(m_content->indexOf(m_searchCard), widget);
}

void PagedListFrame::onSearchEdited()
{
    Kit::Debounce::start(m_searchTimer);
}

QCoro::Task<> PagedListFrame::loadProduits(int page, QString search)
{
    QPointer<PagedListFrame> self(this);
    const quint64 generation = ++m_generation;
    m_loading = true;
    showState();
    QJsonValue value;
    bool ok = false;
    QString failure;
    try {
        if (m_config.requireToken) {
            const std::optional<QString> token = co_await LocalStore::instance().token();
            if (!self)
                co_return;
            if (!token || token->isEmpty())
                throw ApiError(ErrorText::tokenMissing(), ApiError::Kind::Token);
        }
        value = co_await m_config.fetch(page, search, this);
        ok = true;
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    if (!self || generation != m_generation)
        co_return;
    if (ok) {
        try {
            applyReply(value);
            m_shownSearch = search;
            m_lastError.clear();
            emit loaded();
            co_return;
        } catch (const std::exception &e) {
            failure = failureText(e);
        }
    }
    m_lastError = failure;
    m_loading = false;
    if (failureReplacesRows(m_hasLoaded && !m_failed && search == m_shownSearch, failure)) {
        m_failed = true;
        m_failedPage = page;
        m_failurePanel->setText(failure);
    }
    showState();
    emit loadFailed();
}

void PagedListFrame::applyReply(const QJsonValue &reply)
{
    PagedReply page = PagedReply::read(reply, m_config.envelope, m_config.rowKey);
    m_rows = std::move(page.rows);
    m_current = page.currentPage;
    m_last = page.lastPage;
    m_lastReply = reply.toObject();
    m_hasLoaded = true;
    m_failed = false;
    m_loading = false;
    if (m_config.countChip) {
        const QString chip = m_config.countChip(m_lastReply);
        m_countChip->setText(chip);
        m_countChip->setVisible(!chip.isEmpty());
    }
    fillTable();
    showState();
}

void PagedListFrame::refreshRows()
{
    fillTable();
}

void PagedListFrame::fillTable()
{
    if (m_config.fillRows) {
        m_config.fillRows(m_rows);
        m_pager->setPages(m_current, m_last);
        return;
    }
    m_model->setRows(m_rows, m_current);
    QList<int> widgetColumns;
    for (int c = 0; c < m_config.columns.size(); ++c)
        if (m_config.columns.at(c).widget)
            widgetColumns << c;
    const int page = m_current;
    m_cells->reset(int(m_rows.size()), widgetColumns, [this, page](int i, int c) -> QWidget * {
        const ListColumn &col = m_config.columns.at(c);
        const ListRow row{m_rows.at(i), i, m_model->numberOf(i, page)};
        return alignedCell(col.widget(row), col.align);
    });
    fitColumns();
    fitTableHeight();
    m_pager->setPages(m_current, m_last);
}

QWidget *PagedListFrame::cellWidget(int row, int column) const
{
    QWidget *box = m_cells ? m_cells->widget(row, column) : nullptr;
    if (!box || !box->layout() || box->layout()->count() == 0)
        return nullptr;
    return box->layout()->itemAt(0)->widget();
}

void PagedListFrame::setLoading(bool loading)
{
    m_loading = loading;
    showState();
}

void PagedListFrame::showState()
{
    QWidget *panel = m_tablePanel;
    if (m_loading) {
        panel = m_loadingPanel;
    } else if (m_failed) {
        panel = m_failurePanel;
    } else if (m_rows.isEmpty() && !m_config.emptyShowsHeader) {
        panel = m_emptyPanel;
    }
    for (QWidget *w : {m_loadingPanel, m_emptyPanel, static_cast<QWidget *>(m_failurePanel), m_tablePanel})
        w->setVisible(w == panel);
    m_visible = panel;
    if (!m_config.chipWhileLoading)
        m_countChip->setVisible(!m_loading && !m_countChip->text().isEmpty());
}

void PagedListFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
    fitTableHeight();
}

void PagedListFrame::fitTableHeight()
{
    if (!m_tableBox)
        return; // a page's own table sets its height as it fills
    // The table never scrolls vertically (the page does); it keeps room for its
    // horizontal scroll bar when the columns are wider than the card.
    const bool scrolls = m_columnsWidth > m_tableBox->width() && m_tableBox->width() > 0;
    const int bar = scrolls ? m_table->horizontalScrollBar()->sizeHint().height() : 0;
    m_table->setFixedHeight(m_config.headerHeight + int(m_rows.size()) * m_config.rowHeight + bar);
}

} // namespace Kit
