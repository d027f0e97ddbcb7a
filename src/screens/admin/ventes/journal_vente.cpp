/*
 * Shows the sales journal for a date range: two read-only date fields open a picker and reload on
 * each pick, and loadJournals fetches the lines through ApiVenteService. It keeps the lines, the
 * discount and the period the reply belongs to. showLines is the one redraw: it picks skeleton,
 * failure, empty state or table in a stacked area and refreshes the footer totals and the net
 * amount pill in the banner. "Clôturer" goes through a confirmation, then the cloturer coroutine,
 * which turns the button into a spinner until the server answers. "Telecharger" builds a PDF job
 * from the loaded lines and the establishment's details and hands it to the shared save step. The
 * filter row switches between one line and two-a-line as its own width crosses 900 px.
 */
#include "screens/admin/ventes/journal_vente.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/http.h"
#include "core/infoetablissement.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/amounts.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/column_fit.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/request_step.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/shared/document_step.h"
#include "screens/admin/shared/documents_save.h"
#include "services/api_ventes.h"

#include <QDate>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Height of each journal row, given to the table's look in buildTableArea.
constexpr int kRowHeight = 50;
// Ink for every text cell of a return line, chosen by the ink function in buildTableArea.
const QColor kDeepRed{0xB7, 0x1C, 0x1C};

// Both date fields start with today's date in yyyy-MM-dd, and their text is what loadJournals
// sends and keeps as the loaded period.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// `_buildFooterItem`: a small grey caption over a 17-point value.
QWidget *footerItem(const QString &caption, const QColor &colour, bool bold, QLabel **value, const QString &name)
{
    // The value label is handed back through `value` and starts empty; showLines later writes the
    // amounts into the three labels made here.
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(Kit::plainLabel(caption, Theme::font(12, QFont::Medium), Theme::textGrey, box), 0, Qt::AlignHCenter);
    *value = Kit::plainLabel(QString(), Theme::font(17, bold ? QFont::Bold : QFont::DemiBold), colour, box);
    (*value)->setObjectName(name);
    col->addWidget(*value, 0, Qt::AlignHCenter);
    return box;
}

// `style` is put in as the background, so it can be a plain colour or a gradient; a disabled
// button turns grey300 whatever the style.
QPushButton *filterButton(const QString &label, const QString &style, Icons::Icon icon, const QString &name)
{
    auto *b = new QPushButton(label);
    b->setObjectName(name);
    b->setIcon(Icons::icon(icon, Qt::white, 18));
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(46);
    b->setFont(Theme::font(14, QFont::DemiBold));
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 10px; background: %1; }"
                                    "QPushButton:disabled { background: %2; }")
                         .arg(style, Theme::rgba(Theme::grey300)));
    return b;
}

// Each spinner frame is a 40 x 40 pixmap at ratio 2, so 20 x 20 logical pixels. Qt arcs are in
// sixteenths of a degree, so 270 * 16 draws a three-quarter ring; the start is -angle, so at angle
// 90 it starts at -1440 and the ring turns clockwise as the angle grows.
QPixmap spinnerFrame(qreal angle)
{
    QPixmap pm(40, 40);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawArc(QRectF(3, 3, 14, 14), int(-angle * 16), 270 * 16);
    return pm;
}

} // namespace

// ------------------------------------------------------------------ records

// ------------------------------------------------------------------ the page

QString JournalVentePage::confirmText()
{
    // Shared text for the confirmation dialog opened by _confirmRetrait.
    return QStringLiteral("Cette opération va clôturer les ventes de la journée, envoyer automatiquement le "
                          "récapitulatif par SMS ainsi que par e-mail.\n\nCette action est irréversible.");
}

JournalVentePage::JournalVentePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("journalVentePage"));
    Kit::PageScrollLook pageLook;
    pageLook.margin = 24;
    // The page scrolls as a whole; what follows is added to the column this returns.
    QVBoxLayout *col = Kit::scrollingPage(this, pageLook);

    auto *pill = new QFrame;
    pill->setObjectName(QStringLiteral("netPill"));
    // The pill is white at alpha 46 of 255, about 18%, so the banner's colour shows through it.
    pill->setStyleSheet(QStringLiteral("QFrame#netPill { background: rgba(255, 255, 255, 46); border-radius: 18px; }"));
    auto *pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(14, 8, 16, 8);
    pillRow->setSpacing(8);
    auto *pillIcon = new QLabel(pill);
    pillIcon->setPixmap(Icons::pixmap(Icons::Icon::Payment, Qt::white, 18));
    pillRow->addWidget(pillIcon);
    m_netPill = Kit::plainLabel(QString(), Theme::font(15, QFont::Bold), Qt::white, pill);
    m_netPill->setObjectName(QStringLiteral("netPillLabel"));
    pillRow->addWidget(m_netPill);
    col->addWidget(
        Kit::_cardBread(Kit::breadTitle(Icons::Icon::Book, QStringLiteral("Journal de vente"), QString(), pill),
                        Kit::Banner::DeepToBrand));
    col->addSpacing(10);

    auto *body = new QWidget;
    auto *bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(0, 0, 0, 0);
    bodyCol->setSpacing(16);
    bodyCol->addWidget(buildFilterRow());
    bodyCol->addWidget(Kit::_card(buildTableArea(), Kit::Card::OutlinedFlush));
    col->addWidget(Kit::_card(body, Kit::Card::Raised));
    col->addStretch(1);

    // One turn from 0 to 360 degrees every 900 ms, repeated for as long as it runs (a loop count
    // of -1); each new value redraws the close button's icon.
    m_spin = new QVariantAnimation(this);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(900);
    m_spin->setLoopCount(-1);
    // m_cloturer already exists because buildFilterRow ran above; this connection must be made
    // after it.
    connect(m_spin, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_cloturer->setIcon(QIcon(spinnerFrame(v.toReal()))); });

    // The PDF export reads the establishment's adresse, nom and telephone from UserManager, which
    // is asked to load here.
    UserManager::instance().loadUserIfReadable();
    // Both dates are set before the first load, so that load asks for today only and
    // periodShownIsLoaded can match once it returns.
    m_debut->setText(today());
    m_fin->setText(today());
    // Drawn once before the request, so the pill and the footer labels already hold amounts while
    // loading.
    showLines();
    loadJournals();
}

QWidget *JournalVentePage::buildFilterRow()
{
    m_filters = new QWidget;
    m_filters->setObjectName(QStringLiteral("journalFilters"));
    // The fields are read-only so only the picker sets a date; every pick reloads the journal.
    auto dateField = [this](const QString &name, const QString &hint) {
        auto *field = new QLineEdit(m_filters);
        field->setObjectName(name);
        Kit::_inputDecoration(field, Kit::InputLook::JournalDate, hint);
        field->setReadOnly(true);
        field->setMinimumHeight(46);
        // The picked text is ignored here, because loadJournals reads both fields again.
        Kit::openDatePickerOnClick(field, Kit::DateTheme::Green, [this](const QString &) { loadJournals(); });
        return field;
    };
    m_debut = dateField(QStringLiteral("dateDebutEdit"), QStringLiteral("De"));
    m_fin = dateField(QStringLiteral("dateFinEdit"), QStringLiteral("Au"));
    m_cloturer = filterButton(QStringLiteral("Clôturer"),
                              QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2)")
                                  .arg(Theme::rgba(Theme::brand), Theme::rgba(Theme::darkGreen)),
                              Icons::Icon::ClockLock, QStringLiteral("cloturerButton"));
    connect(m_cloturer, &QPushButton::clicked, this, &JournalVentePage::_confirmRetrait);
    m_telecharger = filterButton(QStringLiteral("Telecharger"), Theme::rgba(Theme::blue), Icons::Icon::Print,
                                 QStringLiteral("telechargerButton"));
    // The lambda drops the coroutine's task, which the clicked signal could not use anyway.
    connect(m_telecharger, &QPushButton::clicked, this, [this] { _downloadJournalPdf(); });
    // The buttons carry an invisible label so that they line up with the dates.
    m_filterCells = {Kit::_labeledField(m_debut, QStringLiteral("Date de début")),
                     Kit::_labeledField(m_fin, QStringLiteral("Date de fin")),
                     Kit::_labeledField(m_cloturer, QStringLiteral("\u200B")),
                     Kit::_labeledField(m_telecharger, QStringLiteral("\u200B"))};
    // The grid is filled by layoutFilters; the event filter relays it whenever the filter row
    // itself is resized, not only when the page is.
    auto *grid = new QGridLayout(m_filters);
    m_filters->installEventFilter(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(16);
    layoutFilters();
    return m_filters;
}

// Places the four cells either on one line at fixed widths or two a line. It returns early unless
// the narrow or wide state changed, so a resize that stays on the same side costs nothing: at 850
// px the cells go to (0,0), (0,1), (1,0), (1,1); at 1100 px to columns 0 to 3.
void JournalVentePage::layoutFilters()
{
    auto *grid = static_cast<QGridLayout *>(m_filters->layout());
    // Before the row is first shown its width is 0, so 1000 counts it as wide.
    const int width = m_filters->width() > 0 ? m_filters->width() : 1000;
    const bool narrow = width < 900;
    // m_narrow is empty on the first call, so the first layout always runs.
    if (m_narrow && *m_narrow == narrow)
        return;
    m_narrow = narrow;
    // Each cell is taken out before being added again at its new place.
    for (QWidget *cell : m_filterCells)
        grid->removeWidget(cell);
    for (int i = 0; i < m_filterCells.size(); ++i) {
        QWidget *cell = m_filterCells.at(i);
        if (narrow) {
            // Two a line: the cells follow the row's width without holding it open.
            cell->setMinimumWidth(0);
            cell->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            // Dates take 170 px and buttons 160 px; in a narrow layout the widths are freed again
            // above, since fixed widths would hold the row open.
            cell->setFixedWidth(i < 2 ? 170 : 160);
        }
        grid->addWidget(cell, narrow ? i / 2 : 0, narrow ? i % 2 : i,
                        narrow ? Qt::Alignment(Qt::AlignBottom) : Qt::AlignLeft | Qt::AlignBottom);
    }
    // Of five columns: narrow shares the room between the first two; wide gives it all to the
    // empty column 4, which keeps the cells packed to the left.
    for (int c = 0; c < 5; ++c)
        grid->setColumnStretch(c, narrow ? (c < 2 ? 1 : 0) : (c == 4 ? 1 : 0));
}

void JournalVentePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFilters();
}

bool JournalVentePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filters && event->type() == QEvent::Resize)
        layoutFilters();
    return QWidget::eventFilter(watched, event);
}

// Builds the stacked area with four pages, added in this order: skeleton, empty state, table box,
// failure card; showLines picks which one is current.
QWidget *JournalVentePage::buildTableArea()
{
    m_area = new QStackedWidget;
    m_area->setObjectName(QStringLiteral("journalArea"));
    m_skeleton = Kit::_tableSkeletonLoader(52, 8);
    m_skeleton->setObjectName(QStringLiteral("journalSkeleton"));
    m_area->addWidget(m_skeleton);
    m_empty = Kit::_buildEmptyState(Icons::Icon::Receipt, Theme::textGrey, QStringLiteral("Aucune facture trouvée"),
                                    QStringLiteral("Ajustez la période ou le terme de recherche"));
    m_empty->setObjectName(QStringLiteral("journalEmptyState"));
    m_area->addWidget(m_empty);

    m_tableBox = new QWidget;
    auto *col = new QVBoxLayout(m_tableBox);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    // Returns (a quantity below 0) are written in red, their quantity on a red badge.
    auto ink = [](const Kit::ListRow &r) { return JournalLine{r.record}.isNegative() ? kDeepRed : Theme::textDark; };
    const QList<Kit::ListColumn> columns{
        Kit::ListColumn::cellColumn(QStringLiteral("N°"), 0,
                                    [ink](const Kit::ListRow &r) {
                                        // The row number comes from the table's own numbering, not
                                        // from the record.
                                        return Kit::ListCell(QString::number(r.number), ink(r), QFont::Normal, 13);
                                    }),
        Kit::ListColumn::cellColumn(QStringLiteral("DÉSIGNATION"), 0,
                                    [ink](const Kit::ListRow &r) {
                                        return Kit::ListCell(JournalLine{r.record}.designation(), ink(r),
                                                             QFont::Medium);
                                    }),
        Kit::ListColumn::cellColumn(QStringLiteral("PRIX PUBLIC"), 0,
                                    [ink](const Kit::ListRow &r) {
                                        return Kit::ListCell(Format::money(JournalLine{r.record}.prixPublic()), ink(r));
                                    }),
        Kit::ListColumn::cellColumn(
            QStringLiteral("QTE"), 0,
            [](const Kit::ListRow &r) {
                // The quantity badge is red on a pale red for a return and green on a pale brand
                // colour otherwise, both fills at 10% opacity.
                const JournalLine line{r.record};
                const QColor colour = line.isNegative() ? QColor(Theme::danger) : QColor(Theme::darkGreen);
                const QColor fill =
                    Kit::withOpacity(line.isNegative() ? QColor(Theme::danger) : QColor(Theme::brand), 0.10);
                Kit::ListCell badge =
                    Kit::ListCell::chip(Format::money(line.quantite()), colour, fill, 12.5, QFont::Bold, 8,
                                        QMargins(10, 0, 10, 0), QStringLiteral("quantityBadge"));
                // The minimum size gives even a one-digit quantity a badge of at least 34 x 26.
                badge.minimum = QSize(34, 26);
                badge.centred = true;
                return badge;
            }),
        Kit::ListColumn::cellColumn(QStringLiteral("MONTANT TOTAL"), 0,
                                    [ink](const Kit::ListRow &r) {
                                        return Kit::ListCell(Format::money(JournalLine{r.record}.montant()), ink(r),
                                                             QFont::Bold);
                                    }),
    };
    Kit::TableLook look;
    look.rowHeight = kRowHeight;
    look.headerHeight = 44;
    look.tint = Kit::RowTint::PaleGrey;
    look.headerFill = Theme::grey100;
    look.headerText = Theme::textGrey;
    look.headerFontSize = 12;
    look.headerLetterSpacing = 0;
    look.line = Theme::grey200;
    look.border = Theme::grey200;
    look.radius = 10;
    look.cellPadding = 12;
    look.nameColumn = 1;
    m_table = new Kit::RecordTable(columns, look, m_tableBox);
    m_table->setObjectName(QStringLiteral("journalTable"));
    col->addWidget(m_table);
    // The note under the table later shows how many lines the last reply left out.
    m_unreadable = Kit::unreadableNote(m_tableBox);
    col->addWidget(m_unreadable);

    auto *footer = new QFrame(m_tableBox);
    footer->setObjectName(QStringLiteral("journalFooter"));
    footer->setStyleSheet(QStringLiteral("QFrame#journalFooter { background: %1; border-radius: 12px; }")
                              .arg(Theme::rgba(Theme::grey100)));
    auto *items = new QHBoxLayout(footer);
    items->setContentsMargins(18, 14, 18, 14);
    items->addWidget(footerItem(QStringLiteral("Montant Total"), Theme::textDark, false, &m_totalLabel,
                                QStringLiteral("montantTotalLabel")));
    items->addStretch(1);
    items->addWidget(
        footerItem(QStringLiteral("Remise"), Theme::danger, false, &m_remiseLabel, QStringLiteral("remiseLabel")));
    items->addStretch(1);
    items->addWidget(footerItem(QStringLiteral("Montant Net"), Theme::darkGreen, true, &m_netLabel,
                                QStringLiteral("montantNetLabel")));
    col->addWidget(footer);

    // The reply carries no paging: always page 1 of 1, both arrows inert.
    auto *pager = new QHBoxLayout;
    pager->addStretch(1);
    m_pageLabel =
        Kit::plainLabel(QStringLiteral("Page 1 sur 1"), Theme::font(13, QFont::Medium), Theme::textGrey, m_tableBox);
    m_pageLabel->setObjectName(QStringLiteral("pagerLabel"));
    pager->addWidget(m_pageLabel);
    pager->addSpacing(10);
    pager->addWidget(Kit::_pageNavButton(false, Icons::Icon::ChevronLeft, nullptr, 18, m_tableBox));
    pager->addSpacing(6);
    pager->addWidget(Kit::_pageNavButton(false, Icons::Icon::ChevronRight, nullptr, 18, m_tableBox));
    col->addLayout(pager);
    m_area->addWidget(m_tableBox);
    // The failure card's retry runs the same load as a date change, with the dates currently in
    // the fields.
    m_failure = new Kit::FailureState([this] { loadJournals(); }, m_area);
    m_area->addWidget(m_failure);
    return m_area;
}

// Sums the montant of the held lines, so returns lower it: 12000 + 8000 - 3000 gives 17000; with
// no lines held it is 0.
double JournalVentePage::_calculateTotal() const
{
    double total = 0;
    if (m_lines)
        for (const JournalLine &l : *m_lines)
            total += l.montant();
    return total;
}

// Net is the total less the discount of the last reply: 17000 - 2000 gives 15000.
double JournalVentePage::_calculateNet()
{
    return _calculateTotal() - m_remise;
}

// True only when a reply is held and its dates are exactly the fields' text, so after a date
// change with its load still running, or after a failure cleared the period, it is false.
bool JournalVentePage::periodShownIsLoaded() const
{
    return m_loadedPeriod && m_loadedPeriod->first == m_debut->text() && m_loadedPeriod->second == m_fin->text();
}

// The single redraw after any change of state: it updates the pill, the download button, the
// footer labels and the current page of the stack.
void JournalVentePage::showLines()
{
    const double total = _calculateTotal();
    const double net = _calculateNet();
    m_netPill->setText(Format::money(net) + QStringLiteral(" GNF"));
    // The pill label is widened to its new text plus 8 px, and the pill is resized to fit before
    // being shown or hidden.
    m_netPill->setMinimumWidth(m_netPill->sizeHint().width() + 8);
    m_netPill->parentWidget()->adjustSize();
    // No total beside a failure: the chip comes back with the next lines loaded.
    m_netPill->parentWidget()->setVisible(m_failureText.isEmpty());
    // Enabled after a failure too: pressed, it says why there is nothing to export.
    m_telecharger->setEnabled(!m_loading && !Kit::isButtonBusy(m_telecharger));
    // Order of precedence: loading, then a failure, then no or empty lines, then the table.
    QWidget *current = m_loading                          ? m_skeleton
                       : !m_failureText.isEmpty()         ? static_cast<QWidget *>(m_failure)
                       : (!m_lines || m_lines->isEmpty()) ? m_empty
                                                          : m_tableBox;
    // Rows are pushed into the table only when the table is the page shown.
    if (current == m_tableBox) {
        const QList<JournalLine> &lines = *m_lines;
        QList<QJsonObject> rows;
        rows.reserve(lines.size());
        for (const JournalLine &line : lines)
            rows << line.record;
        m_table->setRows(std::move(rows));
    }
    m_totalLabel->setText(Format::money(total));
    m_remiseLabel->setText(Format::money(m_remise));
    m_netLabel->setText(Format::money(net));
    m_area->setCurrentWidget(current);
    // The layout is invalidated so its size hint counts the new rows, and the stack is fixed to
    // that page's height; a QStackedWidget otherwise sizes to its tallest page.
    if (current->layout())
        current->layout()->invalidate();
    m_area->setFixedHeight(current->sizeHint().height());
}

// Each call sends one request for the dates in the fields. Only the latest request sent may change
// the page, and a failure wipes the lines only when the helper agrees.
QCoro::Task<> JournalVentePage::loadJournals()
{
    QPointer<JournalVentePage> self(this);
    // The dates are taken before awaiting, so the reply is filed under the dates it was asked for
    // even if the fields change meanwhile.
    const std::pair<QString, QString> period{m_debut->text(), m_fin->text()};
    // Each load gets a serial number; a reply whose number is no longer the latest is dropped
    // below.
    const quint64 serial = ++m_loadsSent;
    m_loading = true;
    showLines();
    std::optional<JournalReply> reply;
    QString failure;
    try {
        const QJsonObject object =
            co_await ApiVenteService(this).journalVente(period.first, period.second, 1, QString());
        reply = JournalReply::read(object);
    } catch (const std::exception &e) {
        failure = Kit::failureText(e);
        reply.reset();
    }
    // A later load was sent: its reply is the one that counts.
    if (!self || serial != m_loadsSent)
        co_return;
    // Only the latest load clears loading, so an older reply that comes back first leaves the
    // skeleton up.
    m_loading = false;
    // On success lines, discount and loaded period are replaced and any failure cleared. On
    // failure the helper is told whether the lines shown already belong to this period with no
    // failure; when it declines, the previous state stays as it was.
    if (reply) {
        m_lines = reply->ventes;
        Kit::showUnreadable(m_unreadable, reply->unreadable);
        m_remise = reply->remise;
        m_loadedPeriod = period;
        m_failureText.clear();
    } else if (Kit::failureReplacesRows(m_loadedPeriod && *m_loadedPeriod == period && m_failureText.isEmpty(),
                                        failure)) {
        // The lines of another period must not stand under these dates.
        m_lines.reset();
        m_remise = 0;
        m_loadedPeriod.reset();
        m_failureText = failure;
        m_failure->setText(failure);
    }
    showLines();
}

// While closing, the button is disabled and its text cleared so the spinning icon stands alone.
void JournalVentePage::setClosing(bool closing)
{
    m_closing = closing;
    m_cloturer->setEnabled(!closing);
    if (closing) {
        m_cloturer->setText(QString());
        m_spin->start();
    } else {
        m_spin->stop();
        m_cloturer->setText(QStringLiteral("Clôturer"));
        // The original icon is put back because the animation had replaced it frame by frame.
        m_cloturer->setIcon(Icons::icon(Icons::Icon::ClockLock, Qt::white, 18));
    }
}

// Asks for confirmation before closing the day; a close already under way opens no second dialog.
void JournalVentePage::_confirmRetrait()
{
    if (m_closing)
        return;
    Kit::ConfirmOptions options;
    options.question = QStringLiteral("Clôture des ventes");
    options.detail = confirmText();
    options.icon = Icons::Icon::ClockLock;
    options.colour = Theme::brand;
    options.confirmLabel = QStringLiteral("Clôturer");
    QPointer<JournalVentePage> self(this);
    // The dialog's callback goes through a guarded pointer, since the page may be gone when it is
    // confirmed.
    Kit::_confirmDelete(this, options, [self] {
        if (self)
            self->cloturer();
    });
}

// The guard is repeated here because two confirmations could both arrive before the first close
// finishes.
QCoro::Task<> JournalVentePage::cloturer()
{
    if (m_closing)
        co_return;
    QPointer<JournalVentePage> self(this);
    setClosing(true);
    // The outcome is read from the attempt: ok with the server's message, or a failure text with a
    // flag for when the result is unknown.
    const Kit::Attempt<QString> done = co_await Kit::attempt(ApiVenteService(this).cloturerVente());
    if (!self)
        co_return;
    if (done.ok()) {
        qDebug().noquote() << QStringLiteral("MESSAGE API : ") + *done.value;
        showAppToast(QStringLiteral("Vente clôturée avec succès"), true);
        // After a close that succeeded, the journal is reloaded so the page shows what the server
        // now holds.
        loadJournals();
    } else {
        qDebug().noquote() << done.failure;
        showSnackBar(this, done.failure, true);
        // The day may be closed: the journal the server holds is shown.
        if (done.unknown)
            loadJournals();
    }
    // The button comes back on both branches, once the page is known to still exist.
    setClosing(false);
}

// Exports the journal shown to PDF, but only when the lines held belong to the dates in the fields
// and are not empty; otherwise a toast says why.
QCoro::Task<> JournalVentePage::_downloadJournalPdf()
{
    // One document at a time: a press while it is made is not a second PDF.
    if (Kit::isButtonBusy(m_telecharger))
        co_return;
    // With a failure, the toast carries its text; otherwise it says the dates shown have no loaded
    // journal.
    if (!periodShownIsLoaded()) {
        showAppToast(m_failureText.isEmpty() ? QStringLiteral("Journal non chargé pour ces dates")
                                             : QStringLiteral("Journal non chargé : ") + m_failureText,
                     false);
        co_return;
    }
    if (!m_lines || m_lines->isEmpty()) {
        showAppToast(QStringLiteral("Aucune vente à exporter"), false);
        co_return;
    }
    // The held lines are passed as JSON records together with the total, net and discount computed
    // from the same lines.
    QJsonArray lines;
    for (const JournalLine &l : *m_lines)
        lines.append(l.record);
    const double total = _calculateTotal();
    const double net = _calculateNet();
    const UserManager &user = UserManager::instance();
    PdfJob job = JournalVentePdf::job({.address = user.adresse(),
                                       .startDate = m_debut->text(),
                                       .endDate = m_fin->text(),
                                       .pharmacyName = user.nom(),
                                       .pharmacyTelephone = user.telephone(),
                                       .lines = lines,
                                       .net = net,
                                       .discount = m_remise,
                                       .total = total});
    // Drawn off the window's thread; the page may be gone after it, or after the modal save dialog.
    QPointer<JournalVentePage> self(this);
    // The button is marked busy before awaiting, and showLines keeps it disabled while busy.
    Kit::setButtonBusy(m_telecharger, true, Qt::white);
    co_await Shared::documentSaveStep(QPointer<const QObject>(this), std::move(job),
                                      QStringLiteral("PDF téléchargé avec succès"),
                                      QStringLiteral("Erreur lors de la génération du PDF"));
    // The page may have been destroyed during the save step, so nothing of it is touched unless
    // the guard still holds.
    if (!self)
        co_return;
    Kit::setButtonBusy(m_telecharger, false, Qt::white);
    // It is enabled again only if no load has started in the meantime.
    m_telecharger->setEnabled(!m_loading);
}
