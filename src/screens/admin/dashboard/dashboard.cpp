/*
 * Dashboard: loads one summary from the server and draws it. loadDashboard turns a failed request
 * or a reply of the wrong shape into no summary and a failure text. _rebuild empties the column
 * and draws either a shimmer or the header, an optional failure, the cards and a pair of cards
 * (alert centre and best sellers). m_pair points at whichever pair layout was built last, and
 * _applyWidth switches it between side by side and stacked as the content is resized.
 */
#include "screens/admin/dashboard/dashboard.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/dashboard_cards1.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/theme.h"
#include "models/readable.h"
#include "services/api_services.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 28;
// The content width, padding removed, from which the two cards sit side by side instead of
// stacked.
constexpr int kPairWidth = 1000;
constexpr int kPairGap = 24;
// The number of best-seller rows the table shows before it scrolls inside itself.
constexpr int kShownRows = 50;

const QColor kGold(0xD9, 0xA4, 0x06);

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr)
{
    auto *label = new QLabel(parent);
    // Plain text, so server text such as product names is never read as rich text markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

QLabel *iconTile(Icons::Icon icon, const QColor &color, const QColor &background, int size, int iconSize)
{
    auto *tile = new QLabel;
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(Icons::pixmap(icon, color, iconSize));
    tile->setStyleSheet(
        QStringLiteral("background: %1; border-radius: %2px;").arg(Theme::rgba(background)).arg(size / 3));
    return tile;
}

// The white card that holds the alert centre and the best sellers.
QFrame *whiteCard(const QString &name, const QString &title, const QString &subtitle, QVBoxLayout *&body)
{
    auto *card = new QFrame;
    card->setObjectName(name);
    card->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: white; border: 1px solid #E5E9F0; border-radius: 16px; }").arg(name));
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(QColor(0, 0, 0, 12));
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    card->setGraphicsEffect(shadow);
    // Handed back through the reference so the caller adds its content below the title, subtitle
    // and spacing.
    body = new QVBoxLayout(card);
    body->setContentsMargins(22, 20, 22, 22);
    body->setSpacing(4);
    auto *titleLabel = plainLabel(title, Theme::font(17, QFont::Bold), Theme::textDark);
    titleLabel->setObjectName(QStringLiteral("cardTitleLabel"));
    auto *subtitleLabel = plainLabel(subtitle, Theme::font(12.5), Theme::textGrey);
    subtitleLabel->setObjectName(QStringLiteral("cardSubtitleLabel"));
    subtitleLabel->setWordWrap(true);
    body->addWidget(titleLabel);
    body->addWidget(subtitleLabel);
    body->addSpacing(14);
    return card;
}

// A plain tinted panel: icon, bold line, then a wrapped line.
QFrame *panel(const QString &name, Icons::Icon icon, const QColor &accent, const QColor &background,
              const QString &title, const QString &text)
{
    auto *box = new QFrame;
    box->setObjectName(name);
    box->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border-radius: 14px; }").arg(name, Theme::rgba(background)));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(18, 18, 18, 18);
    row->setSpacing(14);
    // The icon tile uses the accent colour at alpha 36 of 255 for its background.
    row->addWidget(iconTile(icon, accent, QColor(accent.red(), accent.green(), accent.blue(), 36), 46, 24), 0,
                   Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *t = plainLabel(title, Theme::font(14.5, QFont::Bold), Theme::textDark);
    t->setObjectName(QStringLiteral("panelTitleLabel"));
    auto *s = plainLabel(text, Theme::font(13), Theme::textGrey);
    s->setObjectName(QStringLiteral("panelTextLabel"));
    s->setWordWrap(true);
    texts->addWidget(t);
    texts->addWidget(s);
    row->addLayout(texts, 1);
    return box;
}

// A reply holding none of the dashboard's keys, or only nulls (`{}` among
// them), carries no figures: a failed load, not a day of zeros.
bool hasDashboardKeys(const QJsonObject &summary)
{
    // One key with a value other than null is enough to count as a summary.
    for (const char *key : {"montantAchatDue", "montantVenteDue", "montantVente", "montantAchat", "benefice",
                            "chiffreAffaire", "montantPerte", "montantStock", "countPerimes", "countRupture",
                            "countPeremption", "produitsVendus", "produitRecherche"})
        if (const QJsonValue v = summary.value(QLatin1String(key)); !v.isNull() && !v.isUndefined())
            return true;
    return false;
}

// Best sellers sent as anything but a list (or null) are an unreadable reply.
bool listsReadable(const QJsonObject &summary)
{
    for (const char *key : {"produitsVendus", "produitRecherche"}) {
        const QJsonValue v = summary.value(QLatin1String(key));
        // A missing or null list is accepted here; any other non-array value rejects the whole
        // reply.
        if (!v.isArray() && !v.isNull() && !v.isUndefined())
            return false;
    }
    // Best sellers of which none names its product are no list of best sellers.
    const QJsonArray sold = summary.value(QLatin1String("produitsVendus")).toArray();
    // An empty list is readable; a non-empty one needs at least one record that
    // Readable::dashboardBestSeller keeps.
    return sold.isEmpty() ||
           !Readable::keep(sold, &Readable::dashboardBestSeller, Readable::IfNone::Empty).records.isEmpty();
}

bool alertCountsReadable(const QJsonObject &summary)
{
    for (const char *key : {"countPerimes", "countRupture", "countPeremption"}) {
        // Each of the three alert counts must pass Format::readCountStrict, or the reply is
        // rejected.
        if (!Format::readCountStrict(summary.value(QLatin1String(key))))
            return false;
    }
    return true;
}

} // namespace

DashboardPage::DashboardPage(QWidget *parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("dashboardPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll->setObjectName(QStringLiteral("dashboardScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->setObjectName(QStringLiteral("dashboardContent"));
    // Scoped by object name so the background does not reach the child widgets.
    m_content->setStyleSheet(
        QStringLiteral("QWidget#dashboardContent { background: %1; }").arg(Theme::background.name()));
    m_column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_column->setSpacing(24);
    m_scroll->setWidget(m_content);
    // A palette, not a style sheet: a sheet on the viewport would reach every card's labels.
    QPalette pal = m_scroll->viewport()->palette();
    pal.setColor(QPalette::Base, Theme::background);
    pal.setColor(QPalette::Window, Theme::background);
    m_scroll->viewport()->setPalette(pal);
    m_scroll->viewport()->setAutoFillBackground(true);
    outer->addWidget(m_scroll);
    // Content resizes reach eventFilter, which reapplies the pair direction.
    m_content->installEventFilter(this);
    // Draws at once, then loads; loadDashboard redraws as the loading state changes.
    _rebuild();
    loadDashboard();
}

QCoro::Task<> DashboardPage::loadDashboard()
{
    QPointer<DashboardPage> self(this);
    // Skips a redraw when a load is already shown as running.
    if (!m_loading) {
        m_loading = true;
        _rebuild();
    }
    std::optional<QJsonObject> summary;
    QString failure;
    try {
        summary = co_await ApiService::fetchDashboard(this);
    } catch (const std::exception &e) {
        failure = Kit::failureText(e);
        summary.reset();
    }
    if (!self)
        co_return;
    // Counts that cannot be read would pass for "all in order": a reply of the
    // wrong shape, said as every page says it.
    if (summary && (!hasDashboardKeys(*summary) || !alertCountsReadable(*summary) || !listsReadable(*summary)))
        summary.reset();
    // A reply rejected for its shape raises no exception and so has no failure text; it gets the
    // failure text of a type error with status 200, so the failure state never shows an empty
    // message.
    if (!summary && failure.isEmpty())
        failure = Kit::failureText(ApiError(QString(), ApiError::Kind::Type, 200));
    m_summary = std::move(summary);
    // The failure text is kept only when there is no summary, so a successful reload clears an old
    // message.
    m_failureText = m_summary ? QString() : failure;
    m_loading = false;
    _rebuild();
}

void DashboardPage::_rebuild()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Cleared before anything is built, so _applyWidth never touches a layout whose host widget is
    // about to be deleted.
    m_pair = nullptr;

    if (m_loading) {
        m_column->addWidget(_buildShimmer());
        m_column->addStretch(1);
        // Applied at once, so the new pair matches the current width without waiting for the next
        // resize.
        _applyWidth(m_content->width() - 2 * kPadding);
        return;
    }

    m_column->addWidget(_buildHeader());
    if (!m_summary) {
        // The failure is shown above the cards, which are still built with the empty summary; its
        // retry calls loadDashboard again.
        auto *failure = new Kit::FailureState([this] { loadDashboard(); });
        failure->setText(m_failureText);
        m_column->addWidget(failure);
    }
    m_column->addWidget(new DashboardCards1(m_summary));

    auto *pairHost = new QWidget;
    pairHost->setObjectName(QStringLiteral("dashboardPair"));
    m_pair = new QBoxLayout(QBoxLayout::TopToBottom, pairHost);
    m_pair->setContentsMargins(0, 0, 0, 0);
    m_pair->setSpacing(kPairGap);
    // Equal stretch so side by side the two cards share the width; top alignment keeps a short
    // card from being stretched to the taller one's height.
    m_pair->addWidget(_buildAlertCentre(), 1, Qt::AlignTop);
    m_pair->addWidget(_buildBestSellers(), 1, Qt::AlignTop);
    m_column->addWidget(pairHost);
    m_column->addStretch(1);
    _applyWidth(m_content->width() - 2 * kPadding);
}

QWidget *DashboardPage::_buildShimmer()
{
    // Two full-width blocks, then two cards side by side or stacked like the real ones.
    auto *shimmer = new Shimmer(Theme::grey300, Theme::grey100);
    shimmer->setObjectName(QStringLiteral("dashboardShimmer"));
    shimmer->addBar(110, 18, 20);
    shimmer->addBar(110, 18, 24);
    auto *pairHost = new QWidget(shimmer);
    // m_pair points at the shimmer's pair, so the placeholder cards also switch between side by
    // side and stacked like the real ones.
    m_pair = new QBoxLayout(QBoxLayout::TopToBottom, pairHost);
    m_pair->setContentsMargins(0, 0, 0, 0);
    m_pair->setSpacing(kPairGap);
    m_pair->addWidget(new ShimmerBar(320, 18));
    m_pair->addWidget(new ShimmerBar(320, 18));
    shimmer->columnLayout()->addWidget(pairHost);
    return shimmer;
}

QWidget *DashboardPage::_buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("dashboardHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto *bar = new QFrame;
    bar->setFixedSize(5, 48);
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(kGold.name()));
    row->addWidget(bar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = plainLabel(QStringLiteral("Tableau de bord"), Theme::font(24, QFont::Bold), Theme::textDark);
    title->setObjectName(QStringLiteral("pageTitleLabel"));
    texts->addWidget(title);
    texts->addWidget(plainLabel(QStringLiteral("Vue d'ensemble de l'activité de votre officine"), Theme::font(13.5),
                                Theme::textGrey));
    row->addLayout(texts, 1);
    return header;
}

QWidget *DashboardPage::_buildAlertCentre()
{
    QVBoxLayout *body = nullptr;
    QFrame *card = whiteCard(QStringLiteral("alertCentreCard"), QStringLiteral("Centre d'alertes"),
                             QStringLiteral("Points de vigilance à traiter en priorité"), body);

    // Checked first, so with no summary no count is read and no all-clear panel can appear.
    if (!m_summary) {
        // Without figures nothing can be said to be in order.
        body->addWidget(panel(QStringLiteral("alertsUnavailablePanel"), Icons::Icon::Info, Theme::textGrey,
                              QColor(0xF3, 0xF4, 0xF6), QStringLiteral("Alertes indisponibles"), unavailableText()));
        return card;
    }

    const qint64 perimes = Format::readCount(m_summary->value(QLatin1String("countPerimes")));
    const qint64 rupture = Format::readCount(m_summary->value(QLatin1String("countRupture")));
    const qint64 peremption = Format::readCount(m_summary->value(QLatin1String("countPeremption")));

    // The all-clear panel appears only when every count is zero or less.
    if (perimes <= 0 && rupture <= 0 && peremption <= 0) {
        body->addWidget(
            panel(QStringLiteral("allClearPanel"), Icons::Icon::Bell, Theme::brand, QColor(0xEC, 0xFD, 0xF3),
                  QStringLiteral("Aucune notification"),
                  QStringLiteral("Tout est en ordre. Aucun produit périmé, en rupture ou proche de péremption.")));
        return card;
    }

    struct Row
    {
        qint64 count;
        QColor color;
        Icons::Icon icon;
        QString title;
        QString subtitle;
    };
    const QList<Row> rows = {
        {perimes, QColor(0xE5, 0x39, 0x35), Icons::Icon::Warning, QStringLiteral("Produits périmés"),
         QStringLiteral("À retirer immédiatement du stock")},
        {rupture, QColor(0xF5, 0x9E, 0x0B), Icons::Icon::CartOff, QStringLiteral("Produits en rupture"),
         QStringLiteral("Stock insuffisant")},
        {peremption, QColor(0x1E, 0x88, 0xE5), Icons::Icon::Clock, QStringLiteral("Expiration proche"),
         QStringLiteral("Dans les 6 prochains mois")},
    };
    body->setSpacing(10);
    for (const Row &r : rows) {
        // Only counts above zero get a row: perimes 0, rupture 3 and peremption 0 give the
        // "Produits en rupture" row alone.
        if (r.count <= 0)
            continue;
        auto *rowBox = new QFrame;
        rowBox->setObjectName(QStringLiteral("alertRow"));
        // The row colour at 6% opacity for the fill and 18% for the border, with the solid colour
        // kept for the count chip.
        rowBox->setStyleSheet(
            QStringLiteral("QFrame#alertRow { background: %1; border: 1px solid %2; border-radius: 12px; }")
                .arg(Theme::rgba(r.color, 0.06), Theme::rgba(r.color, 0.18)));
        auto *line = new QHBoxLayout(rowBox);
        line->setContentsMargins(14, 12, 14, 12);
        line->setSpacing(12);
        line->addWidget(iconTile(r.icon, r.color, QColor(r.color.red(), r.color.green(), r.color.blue(), 36), 42, 22));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = plainLabel(r.title, Theme::font(14, QFont::DemiBold), Theme::textDark);
        title->setObjectName(QStringLiteral("alertTitleLabel"));
        texts->addWidget(title);
        texts->addWidget(plainLabel(r.subtitle, Theme::font(12.5), Theme::textGrey));
        line->addLayout(texts, 1);
        auto *chip = new QLabel(QString::number(r.count));
        chip->setObjectName(QStringLiteral("alertCountLabel"));
        chip->setTextFormat(Qt::PlainText);
        chip->setAlignment(Qt::AlignCenter);
        chip->setMinimumWidth(40);
        chip->setFont(Theme::font(13.5, QFont::Bold));
        chip->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 12px; padding: 3px 10px;")
                                .arg(r.color.name()));
        line->addWidget(chip, 0, Qt::AlignVCenter);
        body->addWidget(rowBox);
    }
    return card;
}

QWidget *DashboardPage::_buildBestSellers()
{
    QVBoxLayout *body = nullptr;
    QFrame *card = whiteCard(QStringLiteral("bestSellersCard"), QStringLiteral("Produits plus vendus"),
                             QStringLiteral("Ce tableau présente un aperçu  des produits les plus vendus."), body);
    // Only the best sellers that name their product and count what was sold.
    const QList<QJsonObject> rows = m_summary
                                        ? Readable::keep(m_summary->value(QLatin1String("produitsVendus")).toArray(),
                                                         &Readable::dashboardBestSeller, Readable::IfNone::Empty)
                                              .objects()
                                        : QList<QJsonObject>();
    // Without figures the card says nothing of sales: not "no sale" after a failed load.
    if (!m_summary) {
        body->addWidget(panel(QStringLiteral("bestSellersUnavailablePanel"), Icons::Icon::Info, Theme::textGrey,
                              QColor(0xF3, 0xF4, 0xF6), QStringLiteral("Ventes indisponibles"), unavailableText()));
        return card;
    }
    // Reached only with a summary: an empty list here means no sales in the data, unlike the
    // unavailable panel above.
    if (rows.isEmpty()) {
        auto *empty = new QWidget;
        empty->setObjectName(QStringLiteral("bestSellersEmptyState"));
        auto *col = new QVBoxLayout(empty);
        col->setContentsMargins(0, 18, 0, 18);
        col->setSpacing(8);
        auto *icon = new QLabel;
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(Icons::pixmap(Icons::Icon::Inbox, QColor(0x9C, 0xA3, 0xAF), 44));
        col->addWidget(icon);
        auto *text = plainLabel(QStringLiteral("Aucune donnée de vente disponible"), Theme::font(13.5, QFont::Medium),
                                Theme::textGrey);
        text->setObjectName(QStringLiteral("emptyLabel"));
        text->setAlignment(Qt::AlignCenter);
        col->addWidget(text);
        body->addWidget(empty);
        return card;
    }

    const QList<Kit::ListColumn> columns{
        Kit::ListColumn::cellColumn(
            QStringLiteral("N°"), 0, [](const Kit::ListRow &r) { return Kit::ListCell(QString::number(r.number)); },
            Qt::AlignCenter),
        Kit::ListColumn::cellColumn(QStringLiteral("DÉSIGNATION"), 0,
                                    [](const Kit::ListRow &r) {
                                        return Kit::ListCell(Format::text(r.record.value(QLatin1String("designation"))),
                                                             QColor(), QFont::Medium, 13.5);
                                    }),
        // The sold quantity in a gold chip, painted: no widget per row however long the list.
        Kit::ListColumn::cellColumn(QStringLiteral("QTE VENDUE"), 0,
                                    [](const Kit::ListRow &r) {
                                        Kit::ListCell chip = Kit::ListCell::chip(
                                            Format::text(r.record.value(QLatin1String("total_ventes"))),
                                            QColor(0x9A, 0x6B, 0x00), QColor(0xFF, 0xF4, 0xD6), 13, QFont::Bold, 10,
                                            QMargins(12, 0, 12, 0), QStringLiteral("qtyChip"));
                                        chip.minimum = QSize(0, 24);
                                        return chip;
                                    }),
    };
    Kit::TableLook look;
    look.rowHeight = 48;
    look.headerHeight = 44;
    look.tint.reset();
    // Odd rows get a pale grey and even rows white.
    look.rowFill = [](int row) { return row % 2 == 1 ? QColor(0xF9, 0xFA, 0xFB) : QColor(Qt::white); };
    look.headerFill = QColor(0xF3, 0xF6, 0xF4);
    look.headerText = QColor(0x37, 0x41, 0x51);
    look.headerFontSize = 12;
    look.headerLetterSpacing = 0;
    look.bodySize = 14;
    look.line = QColor();
    look.radius = 0;
    look.cellPadding = 8;
    look.nameColumn = 1;
    // The page scrolls, not the table, up to kShownRows rows; a longer list scrolls
    // inside the table, so that the card (and its shadow) keeps a bounded size.
    look.shownRows = kShownRows;
    auto *table = new Kit::RecordTable(columns, look);
    table->setObjectName(QStringLiteral("bestSellersTable"));
    table->setRows(rows);
    body->addWidget(table);
    body->addSpacing(20);
    return card;
}

bool DashboardPage::eventFilter(QObject *watched, QEvent *event)
{
    // Each resize of the content recomputes the direction from its width, less the padding on both
    // sides.
    if (watched == m_content && event->type() == QEvent::Resize)
        _applyWidth(m_content->width() - 2 * kPadding);
    // The event is always passed on, so the resize still reaches the content.
    return QWidget::eventFilter(watched, event);
}

void DashboardPage::_applyWidth(int contentWidth)
{
    // No pair exists yet, or it was just cleared by _rebuild.
    if (!m_pair)
        return;
    // Content 1056 px wide gives 1056 - 56 = 1000, side by side; 1055 gives 999, stacked.
    const auto direction = contentWidth >= kPairWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // The direction is set only when it changes, so a resize within the same range does not redo
    // the layout.
    if (m_pair->direction() != direction)
        m_pair->setDirection(direction);
}
