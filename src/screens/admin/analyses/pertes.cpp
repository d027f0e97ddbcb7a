/*
 * Shows the products withdrawn from stock over a period, one server page at a time. The
 * constructor builds the filter card and an empty content host, puts January 1 of this year and
 * today in the date fields, draws once and sends the first load. _fetchPertes reads the period
 * from the fields, checks the reply's shape, keeps only the readable losses and stores them with
 * the page numbers; each load carries a serial, so only the newest reply is stored. _refreshView
 * rebuilds the content card from those fields, and the search box only filters the rows already
 * held, after a delay, without any request.
 */
#include "screens/admin/analyses/pertes.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/flow_layout.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/pager.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/kit/timing.h"
#include "core/widgets/theme.h"
#include "models/readable.h"
#include "screens/admin/admin_table.h"
#include "services/api_depenses.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor kDeepGreen(0x09, 0x65, 0x0C);
const QColor kLossRed(0xB4, 0x23, 0x18);

// The pager style for this page: no page label, page arrows and a window of page numbers in deep
// green running to the brand colour.
Kit::PagerStyle lossesPager()
{
    Kit::PagerStyle style;
    style.showLabel = false;
    style.arrows = Kit::PagerStyle::Arrows::PageNav;
    style.navIconSize = 15;
    style.numbers = Kit::PagerStyle::Numbers::Window;
    style.windowAll = 7;
    style.numberSize = 36;
    style.numberRadius = 8;
    style.numberGap = 3;
    style.accent = kDeepGreen;
    style.accentEnd = Theme::brand;
    style.numberBorder = Kit::Colors::borderSoft;
    style.numberColour = Kit::Colors::inkGreen;
    return style;
}

} // namespace

PertesPage::PertesPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pertesPage"));
    // Made before buildFilterCard runs, because the search box's connection there uses this timer
    // both as its context and as the timer it starts. Single-shot, so each start gives one redraw
    // after kFilterDelayMs (400 ms).
    m_filterTimer = new QTimer(this);
    m_filterTimer->setSingleShot(true);
    m_filterTimer->setInterval(kFilterDelayMs);
    connect(m_filterTimer, &QTimer::timeout, this, &PertesPage::_refreshView);

    Kit::PageScrollLook pageLook;
    pageLook.seeThrough = true;
    pageLook.margin = 24;
    QVBoxLayout *col = Kit::scrollingPage(this, pageLook);
    col->addWidget(Kit::_cardBread(Kit::breadTitle(Icons::Icon::Warning, QStringLiteral("Produits retirés du stock")),
                                   Kit::Banner::DeepToBrand));
    col->addWidget(buildFilterCard());
    // The only layout _refreshView empties and refills; it must exist before the first
    // _refreshView below.
    m_contentHost = new QVBoxLayout;
    m_contentHost->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_contentHost);
    col->addStretch(1);

    // Runs after buildFilterCard, which creates both date fields. The default period is the first
    // of January of the current year up to today, both written as ISO text (yyyy-MM-dd), which is
    // the text later sent with each load.
    const QDate today = QDate::currentDate();
    m_dateDebut->setText(QDate(today.year(), 1, 1).toString(Qt::ISODate));
    m_dateFin->setText(today.toString(Qt::ISODate));
    // Draws the card at once, before the first reply, so the page is never blank; the load then
    // redraws through its loading flag.
    _refreshView();
    _fetchPertes(1);
}

void PertesPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole page is painted in the surface colour; the scrolling area is set to see through,
    // so this fill is what shows behind the cards.
    p.fillRect(rect(), Theme::surface);
}

qreal PertesPage::filterItemWidth(int index, int available)
{
    // Index follows the order items are added to the flow: 0 search, 1 start date, 2 end date, 3
    // button. Below kNarrowWidth (780) the two dates share a line and the rest take the full
    // width: with 600 available each date gets (600 - 12) / 2 = 294 and the search and button get
    // 600.
    if (available < kNarrowWidth)
        return (index == 1 || index == 2) ? (available - 12) / 2.0 : qreal(available);
    static const qreal wide[] = {300, 180, 180, 160};
    // At 780 and above the widths are fixed; the index is clamped to 0..3, so an index past the
    // end gets the button's 160.
    return wide[qBound(0, index, 3)];
}

QWidget *PertesPage::buildFilterCard()
{
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("filterItems"));
    auto *flow = new FlowLayout(host, 12, 16);
    flow->setWidthRule(&PertesPage::filterItemWidth);

    m_search = new QLineEdit(host);
    m_search->setObjectName(QStringLiteral("searchEdit"));
    Kit::InputDecoration search;
    search.look = Kit::InputLook::Losses;
    search.hint = QStringLiteral("Rechercher un médicament...");
    search.icon = Icons::Icon::Search;
    Kit::_inputDecoration(m_search, search);
    m_search->setMinimumHeight(46);
    // Typing only starts the filter timer; the timer's timeout redraws the rows already held, so
    // the search never reaches the server.
    connect(m_search, &QLineEdit::textChanged, m_filterTimer, [this] { Kit::Debounce::start(m_filterTimer); });
    flow->addWidget(Kit::_labeledField(m_search, QStringLiteral("Rechercher")));

    // The picker callback can outlive the page; the guarded pointer turns a late pick into
    // nothing.
    QPointer<PertesPage> self(this);
    // Captures by reference, which holds because it is only called within this function, before
    // host and self go out of scope.
    auto dateField = [&](const QString &name, const QString &hint) {
        auto *field = new QLineEdit(host);
        field->setObjectName(name);
        Kit::InputDecoration d;
        d.look = Kit::InputLook::Losses;
        d.hint = hint;
        d.icon = Icons::Icon::Calendar;
        Kit::_inputDecoration(field, d);
        field->setMinimumHeight(46);
        // A picked date is shown at once and sent with the next load.
        Kit::openDatePickerOnClick(field, Kit::DateTheme::Green, [self](const QString &) {
            if (self)
                self->_refreshView();
        });
        return field;
    };
    m_dateDebut = dateField(QStringLiteral("dateDebutEdit"), QStringLiteral("De"));
    flow->addWidget(Kit::_labeledField(m_dateDebut, QStringLiteral("Date de début")));
    m_dateFin = dateField(QStringLiteral("dateFinEdit"), QStringLiteral("Au"));
    flow->addWidget(Kit::_labeledField(m_dateFin, QStringLiteral("Date de fin")));

    m_rechercher = new QPushButton(QStringLiteral("Rechercher"), host);
    m_rechercher->setObjectName(QStringLiteral("rechercherButton"));
    m_rechercher->setFixedHeight(46);
    m_rechercher->setCursor(Qt::PointingHandCursor);
    m_rechercher->setIcon(Icons::icon(Icons::Icon::Filter, Qt::white, 18));
    m_rechercher->setFont(Theme::font(14, QFont::DemiBold));
    m_rechercher->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; border-radius: 10px;"
                       " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #09650C, stop:1 #0DAA1F); }"));
    // A new search always starts from page 1, with whatever period the date fields hold when
    // clicked.
    connect(m_rechercher, &QPushButton::clicked, this, [this] { _fetchPertes(1); });
    // The zero-width label keeps the button level with the fields.
    flow->addWidget(Kit::_labeledField(m_rechercher, QStringLiteral("\u200B")));

    return Kit::_card(host, Kit::Card::SoftOutlinedRoomy);
}

PertesPage::Period PertesPage::periodInFields() const
{
    // The raw text of both fields, unchecked; it is what the service gets and what m_rowsPeriod is
    // compared with.
    return {m_dateDebut->text(), m_dateFin->text()};
}

QCoro::Task<> PertesPage::_fetchPertes(int page)
{
    QPointer<PertesPage> self(this);
    // Taken before any await: a later call raises m_loadsSent, and this load then knows its reply
    // is stale.
    const quint64 serial = ++m_loadsSent;
    // Read before the await, so editing the dates during the request changes neither this request
    // nor the period its rows are recorded under.
    const Period period = periodInFields();
    Kit::_setLoading(m_loading, true, [this] { _refreshView(); });

    std::optional<QJsonObject> reply;
    Format::KeptRecords losses;
    qint64 lastPage = 1;
    QString failure;
    try {
        const QJsonObject envelope = co_await ApiDepensesService(this).listePertes(page, period.first, period.second);
        // The page was destroyed during the request; no member may be touched.
        if (!self)
            co_return;
        const QJsonValue pertes = envelope.value(QStringLiteral("pertes"));
        const QJsonObject inner = pertes.toObject();
        // A reply without a "pertes" object holding a "data" array and numeric "current_page" and
        // "last_page" is thrown as a type error, so it ends in the same failure path as a network
        // error.
        if (!pertes.isObject() || !inner.value(QStringLiteral("data")).isArray() ||
            !inner.value(QStringLiteral("current_page")).isDouble() ||
            !inner.value(QStringLiteral("last_page")).isDouble())
            throw ApiError(QStringLiteral("Réponse sans pertes"), ApiError::Kind::Type);
        const std::optional<qint64> last =
            Format::filledLastPage(Format::readCount(inner.value(QStringLiteral("last_page"))),
                                   Format::readCount(inner.value(QStringLiteral("current_page"))), inner);
        // A last page that Format::filledLastPage rejects makes the whole reply a failed load, not
        // a page shown with a wrong pager.
        if (!last)
            throw ApiError(QStringLiteral("Numéro de page invalide"), ApiError::Kind::Type);
        // Of a mixed list only the losses that name their product; none of them is a failed load.
        losses = Readable::keep(inner.value(QStringLiteral("data")).toArray(), &Readable::loss);
        lastPage = *last;
        reply = inner;
    } catch (const std::exception &e) {
        failure = Kit::failureText(e);
    }
    // Failures pass through this check as well, so an older load's error never replaces a newer
    // load's rows.
    if (!self || serial != m_loadsSent)
        co_return; // a newer load was sent: its reply is the one shown
    // Success replaces everything the view reads: rows, the count of left-out records, both page
    // numbers and the period the rows belong to, and clears any shown failure.
    if (reply) {
        m_pertes = losses.objects();
        m_unreadable = losses.unreadable;
        // A current page read as 0 or less is shown as page 1.
        m_currentPage = int(std::max<qint64>(1, Format::readCount(reply->value(QStringLiteral("current_page")))));
        m_lastPage = int(lastPage);
        m_rowsPeriod = period;
        m_failureText.clear();
    } else if (Kit::failureReplacesRows(m_rowsPeriod == period && m_failureText.isEmpty(), failure)) {
        // The rows of another period must not pass for this one's.
        m_pertes.clear();
        m_currentPage = 1;
        m_lastPage = 1;
        m_rowsPeriod.reset();
        m_failureText = failure;
        // Kept so the retry button asks again for the page that failed, not for page 1.
        m_failedPage = page;
    }
    // Turned off on every path that reaches here, success or failure, then the view is redrawn.
    Kit::_setLoading(m_loading, false, [this] { _refreshView(); });
}

double PertesPage::lineValue(const QJsonObject &loss)
{
    // Price times quantity: prix_cession 1500 and quantite 4 give 6000. The table's MONTANT TOTAL
    // column and the page total both use this, so they always agree.
    return Format::readAmount(loss.value(QStringLiteral("prix_cession"))) *
           Format::readNonNegative(loss.value(QStringLiteral("quantite")));
}

QString PertesPage::dateText(const QJsonObject &loss)
{
    // Text up to the first "T": "yyyy-MM-ddThh:mm:ss" gives "yyyy-MM-dd", and text without a "T"
    // is returned whole.
    const QString created = Format::text(loss.value(QStringLiteral("created_at")));
    const qsizetype t = created.indexOf(QLatin1Char('T'));
    return t < 0 ? created : created.left(t);
}

QString PertesPage::designation(const QJsonObject &loss)
{
    return Format::text(loss.value(QStringLiteral("produit")).toObject().value(QStringLiteral("designation")));
}

bool PertesPage::matchesSearch(const QJsonObject &loss, const QString &search)
{
    const QJsonValue name = loss.value(QStringLiteral("produit")).toObject().value(QStringLiteral("designation"));
    // A product without a name is found by an empty search only.
    if (name.isNull() || name.isUndefined())
        return search.isEmpty();
    // Case-insensitive substring match on the name; an empty search matches every named product
    // too, since any text contains the empty string.
    return Format::text(name).toLower().contains(search.toLower());
}

QList<QJsonObject> PertesPage::filteredRows() const
{
    // Filters only the page held in m_pertes: a search never finds losses on other server pages.
    QList<QJsonObject> out;
    const QString search = m_search->text();
    for (const QJsonObject &loss : m_pertes)
        if (matchesSearch(loss, search))
            out.append(loss);
    return out;
}

void PertesPage::_refreshView()
{
    // Empties the host before building the new card. Each old widget is hidden first so it does
    // not stay on screen until deleteLater runs; the layout item itself is deleted at once.
    while (QLayoutItem *item = m_contentHost->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Computed once and used both for the table and for the total, so both see the same search
    // result.
    const QList<QJsonObject> rows = filteredRows();
    // Precedence: loading hides everything, then a failure, then the empty state, and only then
    // the table, total and pager.
    if (m_loading) {
        QWidget *shimmer = Kit::_buildShimmer(Kit::Skeleton::SixBars);
        shimmer->setObjectName(QStringLiteral("pertesShimmer"));
        col->addWidget(shimmer);
    } else if (!m_failureText.isEmpty()) {
        QPointer<PertesPage> self(this);
        auto *failure = new Kit::FailureState([self] {
            if (self)
                self->_fetchPertes(self->m_failedPage);
        });
        failure->setText(m_failureText);
        col->addWidget(failure);
    } else if (rows.isEmpty()) {
        col->addWidget(_emptyState());
    } else {
        col->addWidget(buildTable(rows));
        QLabel *note = Kit::unreadableNote(body);
        Kit::showUnreadable(note, m_unreadable);
        col->addWidget(note);
        col->addSpacing(16);
        // The total covers the filtered rows only, so it follows the search box, not the whole
        // page or the whole period.
        double total = 0;
        for (const QJsonObject &loss : rows)
            total += lineValue(loss);
        auto *totalLine = new QHBoxLayout;
        totalLine->addStretch(1);
        totalLine->addWidget(buildTotal(total));
        col->addLayout(totalLine);
        col->addSpacing(16);
        QPointer<PertesPage> self(this);
        // The pager is rebuilt with each redraw; its page clicks go through changePage so the view
        // keeps its scroll position.
        Kit::Pagination *pager = Kit::_buildPagination(
            m_currentPage, m_lastPage,
            [self](int page) {
                if (self)
                    self->changePage(page);
            },
            lossesPager(), body);
        // changePage finds the pager by this name, so the name must not change.
        pager->setObjectName(QStringLiteral("pertesPager"));
        col->addWidget(pager);
    }
    Kit::Surface *card = Kit::_card(body, Kit::Card::SoftOutlinedRoomy);
    card->setObjectName(QStringLiteral("pertesContentCard"));
    m_contentHost->addWidget(card);
    // The card is added after the page may already be visible, so it is shown explicitly.
    card->show();
}

QWidget *PertesPage::_emptyState()
{
    Kit::EmptyStateLook look;
    look.discColour = QColor(0xF0, 0xF2, 0xF5);
    QWidget *empty =
        Kit::_buildEmptyState(Icons::Icon::Inventory, Theme::textGrey, QStringLiteral("Aucune perte trouvée"),
                              QStringLiteral("Ajustez la période ou le terme de recherche"), look);
    empty->setObjectName(QStringLiteral("pertesEmptyState"));
    return empty;
}

QWidget *PertesPage::buildTable(const QList<QJsonObject> &rows)
{
    Kit::TableLook look = AdminTables::look();
    look.headerHeight = 48;
    look.rowHeight = 54;
    const QList<Kit::ListColumn> columns{
        AdminTables::number(),
        Kit::ListColumn::textColumn(QStringLiteral("DATE"), 0, dateText),
        Kit::ListColumn::cellColumn(
            QStringLiteral("DÉSIGNATION"), 0,
            [](const Kit::ListRow &r) { return Kit::ListCell(designation(r.record), QColor(), QFont::Medium); }),
        Kit::ListColumn::textColumn(
            QStringLiteral("PRIX ACHAT"), 0,
            [](const QJsonObject &loss) { return Format::money(loss.value(QStringLiteral("prix_cession"))); }),
        Kit::ListColumn::cellColumn(QStringLiteral("QTÉ PERDUE"), 0,
                                    [](const Kit::ListRow &r) {
                                        // The lost quantity as a red chip, using the text of
                                        // quantite as sent, not the number lineValue reads.
                                        return AdminTables::chip(
                                            Format::text(r.record.value(QStringLiteral("quantite"))), kLossRed,
                                            QColor(0xFE, 0xE4, 0xE2), 12);
                                    }),
        Kit::ListColumn::cellColumn(QStringLiteral("MONTANT TOTAL"), 0,
                                    [](const Kit::ListRow &r) {
                                        return Kit::ListCell(Format::money(lineValue(r.record)) +
                                                                 QStringLiteral(" GNF"),
                                                             QColor(), QFont::Bold);
                                    }),
    };
    auto *table = new Kit::RecordTable(columns, look);
    table->setObjectName(QStringLiteral("pertesTable"));
    table->setRows(rows);
    return table;
}

QWidget *PertesPage::buildTotal(double total)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("totalBox"));
    QColor pale = Theme::brand;
    // The brand colour at 7% opacity, so the total box is only faintly tinted.
    pale.setAlphaF(0.07);
    box->setStyleSheet(
        QStringLiteral("QFrame#totalBox { background: %1; border-radius: 12px; }").arg(Theme::rgba(pale)));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);
    auto *icon = new QLabel(box);
    icon->setPixmap(Icons::pixmap(Icons::Icon::Wallet, kDeepGreen, 20));
    row->addWidget(icon);
    row->addWidget(
        Kit::plainLabel(QStringLiteral("Montant total : "), Theme::font(14, QFont::Medium), Theme::textGrey, box));
    QLabel *value =
        Kit::plainLabel(Format::money(total) + QStringLiteral(" GNF"), Theme::font(16, QFont::Bold), kDeepGreen, box);
    value->setObjectName(QStringLiteral("totalValueLabel"));
    row->addWidget(value);
    return box;
}

QCoro::Task<> PertesPage::changePage(int page)
{
    QPointer<PertesPage> self(this);
    // The pager is made anew with the page: it comes back where it was in the view.
    Kit::ScrollAnchor anchor(findChild<Kit::Pagination *>(QStringLiteral("pertesPager")));
    // _fetchPertes rebuilds the view, replacing the pager captured in the anchor above; the anchor
    // is taken before the await for that reason.
    co_await _fetchPertes(page);
    // The page may have been destroyed while the load ran; the scroll position is then left alone.
    if (self)
        anchor.restore();
}
