/*
 * Runs a modal printer chooser: it scans for printers through PrinterService, lists them as they
 * are reported and connects the one picked. m_content holds three pages, a spinner at index 0, the
 * list at 1 and the "none found" label at kEmptyPage. Showing the dialog starts a scan once,
 * guarded by m_searching; each update replaces the whole list, and the scan ends on the service's
 * searchFinished, on the m_scanLimit timer or on a failed start, showing the empty page when
 * nothing was listed. stopSearch is the single path that ends a scan and is used by the close
 * button, hiding, the destructor and a pick. A pick connects, closes the dialog, emits
 * printerChosen and shows a toast on the opener.
 */
#include "screens/admin/ventes/printer_dialog.h"

#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "services/printer_service.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A turning arc, shown while no printer has been found.
class BusySpinner : public QWidget
{
public:
    explicit BusySpinner(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(36, 36);
        // A tick every 16 ms turning the arc 6 degrees makes a full turn in 60 ticks, about one
        // second.
        m_timer.setInterval(16);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 6) % 360;
            update();
        });
    }

protected:
    // A QStackedWidget hides its pages that are not current, so the timer runs only while the
    // spinner page is on screen.
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(Theme::primary, 4);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // The 3-pixel inset keeps the 4-pixel pen inside the 36-pixel widget; the negative start
        // angle makes the arc turn clockwise as m_angle grows.
        const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
        // Qt angles are in sixteenths of a degree, counter-clockwise.
        p.drawArc(box, -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

QPixmap printerIcon(const QColor &color, int size, qreal dpr)
{
    // The pixmap holds size × dpr device pixels; for size 24 and a ratio of 2 it is 48 × 48 pixels
    // but paints as 24 logical pixels.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale maps the 24-unit drawing grid onto the requested size.
    p.scale(size / 24.0, size / 24.0);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Drawn on a 24-unit grid: paper on top, the body, the output tray below.
    QPainterPath body;
    // Odd-even filling leaves the overlap of the two rectangles (x 6 to 18, y 13 to 17) unpainted,
    // cutting the opening into the body.
    body.setFillRule(Qt::OddEvenFill);
    body.addRoundedRect(QRectF(2, 8, 20, 9), 2.5, 2.5);
    body.addRect(QRectF(6, 13, 12, 8)); // the tray's opening
    p.drawPath(body);
    p.drawRect(QRectF(6, 3, 12, 4));
    QPainterPath tray;
    tray.addRect(QRectF(7.5, 14.5, 9, 5));
    p.drawPath(tray);
    p.setBrush(Qt::white);
    // A white dot drawn over the body.
    p.drawEllipse(QPointF(18.5, 11), 1, 1);
    return pm;
}

// A list row: the icon, the printer's name and its kind below it.
class PrinterItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Every row is 64 pixels high and as wide as the list.
        return QSize(option.rect.width(), 64);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        // Hover and selection share one grey fill; the list's mouse tracking is what gives rows
        // the hover state.
        if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
            p->fillRect(r, Theme::grey100);
        const QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
        p->drawPixmap(QPoint(r.left() + 16, r.center().y() - 12), icon);
        // The text starts after a 16-pixel margin, the 24-pixel icon and a 16-pixel gap, 56 pixels
        // from the row's left edge.
        const int textLeft = r.left() + 16 + 24 + 16;
        const QRect textBox(textLeft, r.top() + 10, r.right() - textLeft - 12, r.height() - 20);
        p->setPen(Theme::textDark);
        p->setFont(Theme::font(15, QFont::Medium));
        const QFontMetrics nameMetrics(p->font());
        const QString name =
            nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textBox.width());
        p->drawText(textBox, Qt::AlignLeft | Qt::AlignTop, name);
        p->setPen(Theme::textGrey);
        p->setFont(Theme::font(13));
        p->drawText(textBox, Qt::AlignLeft | Qt::AlignBottom, index.data(PrinterSelectionDialog::KindRole).toString());
        p->restore();
    }
};

} // namespace

PrinterSelectionDialog::PrinterSelectionDialog(QPointer<QWidget> opener, QWidget *parent)
    : QDialog(parent ? parent : opener.data())
    , m_opener(opener)
{
    setObjectName(QStringLiteral("printerDialog"));
    setWindowTitle(QStringLiteral("Choisir une imprimante"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The translucent, frameless window shows only what paintEvent draws, the rounded white panel.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 8);
    column->setSpacing(0);

    auto *title = new QLabel(QStringLiteral("Choisir une imprimante"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(Theme::font(22));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::rgba(Theme::textDark)));
    column->addWidget(title);
    column->addSpacing(16);

    m_content = new QStackedWidget(this);
    m_content->setObjectName(QStringLiteral("printerStack"));
    // A fixed size keeps the dialog from resizing when the stack switches between spinner, list
    // and empty label.
    m_content->setFixedSize(kContentWidth, kContentHeight);

    auto *waiting = new QWidget(m_content);
    auto *waitingLayout = new QVBoxLayout(waiting);
    m_spinner = new BusySpinner(waiting);
    m_spinner->setObjectName(QStringLiteral("printerSpinner"));
    waitingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The spinner page is added first, at index 0, and the list second, at index 1, the indices
    // setPrinters switches between.
    m_content->addWidget(waiting);

    m_list = new QListWidget(m_content);
    m_list->setObjectName(QStringLiteral("printerList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setItemDelegate(new PrinterItemDelegate(m_list));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    m_content->addWidget(m_list);

    auto *none = new QWidget(m_content);
    auto *noneLayout = new QVBoxLayout(none);
    auto *noneLabel = new QLabel(QStringLiteral("Aucune imprimante trouvée"), none);
    noneLabel->setObjectName(QStringLiteral("noPrinterLabel"));
    noneLabel->setAlignment(Qt::AlignCenter);
    noneLabel->setFont(Theme::font(14));
    noneLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::rgba(Theme::textGrey)));
    noneLayout->addWidget(noneLabel, 0, Qt::AlignCenter);
    m_content->addWidget(none);
    column->addWidget(m_content);

    // A scan that finds nothing ends with the empty state, at the latest after
    // kScanLimitMs (a system without Bluetooth may never say it is done).
    m_scanLimit = new QTimer(this);
    m_scanLimit->setSingleShot(true);
    m_scanLimit->setInterval(kScanLimitMs);
    connect(m_scanLimit, &QTimer::timeout, this, &PrinterSelectionDialog::scanEnded);
    // Both the timer and the service's end of search lead to scanEnded, which ignores whichever
    // arrives once the scan has stopped or printers are listed.
    connect(&PrinterService::instance(), &PrinterService::searchFinished, this, &PrinterSelectionDialog::scanEnded);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(0, 8, -16, 0);
    actions->addStretch();
    m_fermer = new QPushButton(QStringLiteral("Fermer"), this);
    m_fermer->setObjectName(QStringLiteral("fermerButton"));
    m_fermer->setFlat(true);
    m_fermer->setCursor(Qt::PointingHandCursor);
    m_fermer->setFont(Theme::font(14, QFont::Medium));
    m_fermer->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 10px 12px; "
                                           "border-radius: 20px; background: transparent; }"
                                           "QPushButton:hover { background: %2; }")
                                .arg(Theme::rgba(Theme::primary), Theme::rgba(Theme::primary, 0.08)));
    actions->addWidget(m_fermer);
    column->addLayout(actions);

    connect(m_fermer, &QPushButton::clicked, this, [this] {
        // The scan is stopped before the dialog is rejected.
        stopSearch();
        reject();
    });
    connect(m_list, &QListWidget::itemClicked, this, &PrinterSelectionDialog::itemPicked);
    // Both a click and an activation pick the row; itemPicked drops a second pick while a
    // connection is running.
    connect(m_list, &QListWidget::itemActivated, this, &PrinterSelectionDialog::itemPicked);
}

PrinterSelectionDialog::~PrinterSelectionDialog()
{
    stopSearch();
}

void PrinterSelectionDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::grey300, 1));
    p.setBrush(Qt::white);
    // The half-pixel inset centres the 1-pixel border on whole pixels inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}

void PrinterSelectionDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show while a scan is running does not restart it; a new scan clears the list, which puts
    // the spinner page up, and starts the time limit.
    if (!m_searching) {
        m_searching = true;
        setPrinters({});
        m_scanLimit->start();
        _rechercher();
    }
}

void PrinterSelectionDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Closing the dialog in any way ends its scan; minimising does not.
    if (!event->spontaneous())
        stopSearch();
}

void PrinterSelectionDialog::stopSearch()
{
    // A second call returns here, so the destructor after a pick or a close does not ask the
    // service to stop again.
    if (!m_searching)
        return;
    m_searching = false;
    m_scanLimit->stop();
    PrinterService::instance().arreterRecherche();
}

void PrinterSelectionDialog::scanEnded()
{
    // Returns without change once printers are listed, so a late end of scan or the timer never
    // replaces a found list with the empty page.
    if (!m_searching || !m_printers.isEmpty())
        return;
    stopSearch();
    m_content->setCurrentIndex(kEmptyPage);
}

QCoro::Task<> PrinterSelectionDialog::_rechercher()
{
    QPointer self(this);
    // A plain callback (not a coroutine), so its captured guard is safe. Named
    // first: GCC 12 destroys a lambda written inside a co_await expression twice.
    std::function<void(QList<PrinterInfo>)> onUpdate = [self](QList<PrinterInfo> printers) {
        // Updates reaching a dialog that is gone or hidden are dropped.
        if (self && self->isVisible())
            self->setPrinters(printers);
    };
    try {
        co_await PrinterService::instance().rechercher(std::move(onUpdate));
    } catch (...) {
        // A scan that cannot start finds nothing.
        if (self)
            self->scanEnded();
    }
}

void PrinterSelectionDialog::setPrinters(const QList<PrinterInfo> &printers)
{
    // Items are built from m_printers in the same order, so a list row indexes straight into
    // m_printers.
    m_printers = printers;
    m_list->clear();
    const QPixmap icon = printerIcon(Theme::successGreen, 24, devicePixelRatioF());
    for (const PrinterInfo &printer : printers) {
        auto *item = new QListWidgetItem(printer.name, m_list);
        item->setData(Qt::DecorationRole, icon);
        item->setData(PrinterSelectionDialog::KindRole, printerKindText(printer.kind));
        item->setToolTip(printer.address);
    }
    // An empty update shows the spinner again; a non-empty one stops the time limit so it cannot
    // switch to the empty page.
    m_content->setCurrentIndex(printers.isEmpty() ? 0 : 1);
    if (!printers.isEmpty())
        m_scanLimit->stop();
}

void PrinterSelectionDialog::itemPicked(QListWidgetItem *item)
{
    const int row = m_list->row(item);
    // Rows outside m_printers are ignored.
    if (m_connecting || row < 0 || row >= m_printers.size())
        return;
    _choisir(m_printers.at(row));
}

QCoro::Task<> PrinterSelectionDialog::_choisir(PrinterInfo printer)
{
    QPointer self(this);
    // The opener is copied before the suspension because the dialog, and m_opener with it, may be
    // destroyed while connecting.
    const QPointer<QWidget> opener = m_opener;
    m_connecting = true;
    bool ok = false;
    try {
        ok = co_await PrinterService::instance().connecter(printer);
    } catch (...) {
        // A connection that throws is reported the same way as one that fails.
        ok = false;
    }
    // A dialog destroyed meanwhile has stopped the scan in its destructor.
    if (self) {
        self->m_connecting = false;
        self->stopSearch();
        self->accept();
    }
    if (self)
        Q_EMIT self->printerChosen(ok);
    // The toast goes through the opener, so it appears even when the dialog no longer exists, as
    // long as the opener is still shown.
    if (opener && opener->isVisible())
        showAppToast(ok ? QStringLiteral("Imprimante connectée") : QStringLiteral("Échec de connexion"), ok);
}
