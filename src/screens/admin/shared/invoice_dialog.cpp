/*
 * Builds the modal invoice dialog that opens over a page. The constructor keeps only the readable
 * lines and lays out four parts inside a scroll area: the pharmacy and invoice cards, the party
 * card, the lines table, and the totals. It also ties the single action button to a busy flag, and
 * showBusy then swaps the button's text, icon and enabled state each time the flag changes.
 * runAction sends the PdfJob built by the options' action to documentSaveStep, keyed to the busy
 * flag rather than to the dialog. saleInvoiceData and saleInvoiceOptions turn a sale record into
 * the data and options that the sale lists pass to _showFactureModal.
 */
#include "screens/admin/shared/invoice_dialog.h"

#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/spinner.h"

#include "core/format.h"
#include "core/infoetablissement.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "models/readable.h"
#include "models/sale_record.h"
#include "screens/admin/shared/documents_save.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Shared {
using namespace Kit;

namespace {

// Each call makes a new unparented white Surface with the shared border, 18 px padding and 6 px
// between its rows; the caller's layout gives it its parent.
Surface *whiteCard(qreal radius = 14)
{
    Surface::Look look;
    look.fill = Qt::white;
    look.radius = radius;
    look.border = Colors::border;
    look.padding = 18;
    auto *card = new Surface(look);
    card->body()->setSpacing(6);
    return card;
}

// Returns the same label so the naming can sit inside an addWidget call; the names are the object
// names listed in the header.
QLabel *named(QLabel *label, const char *name)
{
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A line of server text: however long, it is cut to the card's width (its tool
// tip whole), so that it cannot widen the dialog past its buttons.
QLabel *serverLine(const QString &text, const QFont &font, const QColor &colour)
{
    auto *label = new ElidedLabel(text);
    label->setFont(font);
    label->setTextColor(colour);
    return label;
}

// Filled gives a brand background with a white icon, and a paler brand background when disabled
// (busy, or no action); otherwise a white outlined button with a dark icon. Both are at least 130
// by 45.
QPushButton *dialogButton(const QString &text, Icons::Icon icon, bool filled)
{
    auto *b = new QPushButton(text);
    b->setMinimumSize(130, 45);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(Theme::font(14, QFont::DemiBold));
    b->setIcon(Icons::icon(icon, filled ? QColor(Qt::white) : Theme::textDark, 18));
    b->setStyleSheet(filled ? QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                             " border-radius: 10px; padding: 0 18px; }"
                                             "QPushButton:disabled { background: %2; }")
                                  .arg(Theme::rgba(Theme::brand), Theme::rgba(Theme::brand, 0.6))
                            : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                                             " border-radius: 10px; padding: 0 18px; }")
                                  .arg(Theme::rgba(Theme::textDark), Theme::rgba(Theme::grey300)));
    return b;
}

// Reads prices with the same priceKey that the totals use, so a row's MONTANT and the dialog's
// Montant Total come from the same price field; the rows are the JSON objects of data.lines.
RecordTable *linesTable(const InvoiceData &data, const QString &priceKey)
{
    TableLook look;
    look.rowHeight = 44;
    look.headerHeight = 44;
    look.tint.reset(); // white rows
    look.headerLetterSpacing = 0;
    look.cellPadding = 12;
    // The card's radius less its 1 px border: the table's corners stay inside it.
    look.radius = 13;
    look.nameColumn = 0;
    // The figures' columns 130 wide, the designation what they leave.
    constexpr int figures = 130;
    // Every text column built here, DESIGNATION included, gets `figures` as its minimum width.
    const auto text = [](const QString &header, std::function<QString(const QJsonObject &)> read) {
        ListColumn c = ListColumn::textColumn(header, 0, std::move(read));
        c.least = figures;
        return c;
    };
    // MONTANT is a cell column so that it can carry its own colour, bold weight and right
    // alignment, unlike the plain text columns.
    ListColumn montant = ListColumn::cellColumn(
        QStringLiteral("MONTANT"), 0,
        [priceKey](const ListRow &r) {
            return ListCell{Format::money(SaleInvoiceLine::montant(r.record, priceKey)), Theme::darkGreen, QFont::Bold};
        },
        Qt::AlignRight | Qt::AlignVCenter);
    montant.least = figures;
    QList<ListColumn> columns{
        text(QStringLiteral("DESIGNATION"), [](const QJsonObject &l) { return SaleInvoiceLine::designation(l); }),
        text(QStringLiteral("PRIX"),
             [priceKey](const QJsonObject &l) { return Format::money(SaleInvoiceLine::price(l, priceKey)); }),
        text(QStringLiteral("QTE"), [](const QJsonObject &l) { return SaleInvoiceLine::quantiteText(l); }),
        montant,
    };
    auto *t = new RecordTable(std::move(columns), look);
    t->setObjectName(QStringLiteral("invoiceLinesTable"));
    // The JSON array is copied into objects one by one; an entry that is not an object becomes an
    // empty object through toObject.
    QList<QJsonObject> lines;
    lines.reserve(data.lines.size());
    for (const QJsonValue &line : data.lines)
        lines << line.toObject();
    t->setRows(std::move(lines));
    return t;
}

// The same chaining helper as `named`, for any widget; it is used on the rows that _buildTotalRow
// returns.
QWidget *namedTotal(QWidget *row, const char *name)
{
    row->setObjectName(QString::fromLatin1(name));
    return row;
}

} // namespace

// The panel's look is made by a lambda that is called at once, because the base class needs it in
// the initialiser list before the body runs.
InvoiceDialog::InvoiceDialog(const InvoiceData &data, const InvoiceDialogOptions &options, QWidget *page)
    : ModalPanel(
          [] {
              ModalPanelLook look;
              look.fill = Theme::surface;
              return look;
          }(),
          page)
    , m_data(data)
    , m_options(options)
{
    setObjectName(QStringLiteral("invoiceDialog"));
    setWindowTitle(QStringLiteral("Facture"));
    // The lines shown and added up are the lines of its document: those that read.
    const Format::KeptRecords kept = Readable::keep(m_data.lines, &Readable::invoiceLine, Readable::IfNone::Empty);
    m_data.lines = kept.records;
    // Uses the page's flag when one is given; otherwise it makes a flag parented to this dialog,
    // which is destroyed with it.
    m_busy = m_options.busy ? m_options.busy : new BusyFlag(this);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    body()->addWidget(scroll);
    // Transparent styles on the content and an unfilled viewport let the panel's surface fill show
    // through the scroll area.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("invoiceContent"));
    content->setStyleSheet(QStringLiteral("QWidget#invoiceContent { background: transparent; }"));
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(16);

    // Actions.
    auto *actions = new QHBoxLayout;
    m_action = dialogButton(m_options.actionLabel, m_options.actionIcon, true);
    m_action->setObjectName(QStringLiteral("actionButton"));
    // The normal icon is kept so that showBusy can put it back after the spinner.
    m_actionIcon = m_action->icon();
    Kit::holdWidthFor(m_action, m_options.busyLabel);
    auto *quitter = dialogButton(QStringLiteral("Quitter"), Icons::Icon::Close, false);
    quitter->setObjectName(QStringLiteral("quitterButton"));
    actions->addWidget(m_action);
    actions->addStretch(1);
    actions->addWidget(quitter);
    col->addLayout(actions);
    connect(m_action, &QPushButton::clicked, this, &InvoiceDialog::runAction);
    connect(quitter, &QPushButton::clicked, this, &QDialog::reject);
    // showBusy is called once straight after connecting, so a page flag that is already on (an
    // earlier document still being made) shows the busy state from the first paint.
    connect(m_busy, &BusyFlag::changed, this, &InvoiceDialog::showBusy);
    showBusy(m_busy->isOn());

    // Pharmacy and invoice.
    const UserManager &um = UserManager::instance();
    auto *pair = new QHBoxLayout;
    pair->setSpacing(16);
    Surface *pharmacy = whiteCard();
    pharmacy->body()->addWidget(
        named(serverLine(um.nom(), Theme::font(16, QFont::Bold), Theme::textDark), "pharmacyNameLabel"));
    pharmacy->body()->addWidget(
        named(serverLine(establishmentAddressLine(), Theme::font(13), Theme::textGrey), "addressLabel"));
    pharmacy->body()->addWidget(
        named(serverLine(um.telephone(), Theme::font(13), Theme::textGrey), "pharmacyTelephoneLabel"));
    pharmacy->body()->addStretch(1);
    Surface *invoice = whiteCard();
    invoice->body()->addWidget(plainLabel(QStringLiteral("Facture"), Theme::font(16, QFont::Bold), Theme::textDark));
    // data and m_data differ only in their lines, so the number, date and party read from either.
    invoice->body()->addWidget(
        named(serverLine(QStringLiteral("No Facture : ") + data.number, Theme::font(13), Theme::textGrey),
              "invoiceNumberLabel"));
    invoice->body()->addWidget(
        named(serverLine(QStringLiteral("Date : ") + data.date, Theme::font(13), Theme::textGrey), "invoiceDateLabel"));
    invoice->body()->addStretch(1);
    pair->addWidget(pharmacy, 1);
    pair->addWidget(invoice, 1);
    col->addLayout(pair);

    // Party.
    Surface *party = whiteCard();
    party->body()->addWidget(
        named(serverLine(data.partyName, Theme::font(15, QFont::Bold), Theme::textDark), "partyNameLabel"));
    party->body()->addWidget(
        named(serverLine(QStringLiteral("Téléphone : ") + data.partyTelephone, Theme::font(13), Theme::textGrey),
              "partyTelephoneLabel"));
    col->addWidget(party);

    // Lines.
    Surface::Look linesLook;
    linesLook.fill = Qt::white;
    linesLook.radius = 14;
    linesLook.border = Colors::border;
    linesLook.padding = 1;
    auto *lines = new Surface(linesLook);
    lines->body()->addWidget(linesTable(m_data, m_options.priceKey));
    col->addWidget(lines);
    // The note reports how many lines were dropped as unreadable, next to the table whose lines it
    // concerns.
    QLabel *note = unreadableNote();
    showUnreadable(note, kept.unreadable);
    col->addWidget(note);

    // Totals: the sum of the lines, not the record's own total.
    const double total = SaleInvoiceLine::total(m_data.lines, m_options.priceKey);
    Surface *totals = whiteCard();
    // A fixed 350 px width, with right alignment when it is added, keeps the totals card at the
    // right-hand edge.
    totals->setFixedWidth(350);
    totals->body()->setSpacing(0);
    totals->body()->addWidget(
        namedTotal(_buildTotalRow(QStringLiteral("Montant Total"), Format::money(total), false, m_options.totals),
                   "montantTotalRow"));
    totals->body()->addWidget(namedTotal(
        _buildTotalRow(QStringLiteral("Remise"), Format::money(data.remise), false, m_options.totals), "remiseRow"));
    auto *rule = new QFrame;
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::rgba(Theme::grey200)));
    totals->body()->addSpacing(6);
    totals->body()->addWidget(rule);
    totals->body()->addSpacing(6);
    totals->body()->addWidget(namedTotal(
        _buildTotalRow(QStringLiteral("Montant Net"), Format::money(total - data.remise), true, m_options.totals),
        "montantNetRow"));
    col->addWidget(totals, 0, Qt::AlignRight);
    col->addStretch(1);
}

// For example, flag on gives a disabled button with busyLabel and a white spinner; flag off gives
// actionLabel, the saved icon, and enabled only when options.action is set.
void InvoiceDialog::showBusy(bool on)
{
    // A button with no action is shown disabled rather than doing nothing when pressed.
    m_action->setEnabled(!on && bool(m_options.action));
    m_action->setText(on ? m_options.busyLabel : m_options.actionLabel);
    m_action->setIcon(on ? Kit::spinnerIcon(Qt::white, 18) : m_actionIcon);
}

// Returns silently in three cases: the flag is gone (the page's flag died with its page), a job
// already holds it (possibly started from another dialog sharing it), or there is no action. The
// job is built here and now from m_data. The task is not awaited; the toasts in documentSaveStep
// report the result.
void InvoiceDialog::runAction()
{
    if (!m_busy || m_busy->isOn() || !m_options.action)
        return;
    // The flag and the job outlive the dialog: the flag is the page's, and the dialog
    // may be closed while the document is made or behind the save dialog.
    QCoro::Task<> t = documentSaveStep(QPointer<const QObject>(m_busy.get()), m_options.action(m_data),
                                       m_options.successText, m_options.failureText, m_busy);
    Q_UNUSED(t);
}

// open() shows the dialog window-modal over the page and returns before the user answers; the
// dialog's parent is the page.
InvoiceDialog *_showFactureModal(QWidget *page, const InvoiceData &data, const InvoiceDialogOptions &options)
{
    auto *dialog = new InvoiceDialog(data, options, page);
    dialog->open();
    return dialog;
}

// Positional aggregate initialisation, so the order must follow InvoiceData's fields: lines, date,
// number, remise, partyName, partyTelephone; the number is the sale's identifiant.
InvoiceData saleInvoiceData(const QJsonObject &sale)
{
    const QJsonObject client = SaleRecord::client(sale);
    return InvoiceData{SaleRecord::lignes(sale), SaleRecord::dateFacture(sale),     SaleRecord::identifiant(sale),
                       SaleRecord::remise(sale), ClientRecord::displayName(client), ClientRecord::telephone(client)};
}

// Only busy and action change, so the defaults stay: prix_public prices, the "Telecharger" label,
// the print icon and the toasts' texts.
InvoiceDialogOptions saleInvoiceOptions(BusyFlag *busy)
{
    InvoiceDialogOptions o;
    o.busy = busy;
    // The address and the user's name and telephone are read when the button runs the action, not
    // when the options are made; the initialiser list follows the order of InvoiceDocument's
    // fields.
    o.action = [](const InvoiceData &d) {
        const UserManager &um = UserManager::instance();
        return FactureVentePdf::job({establishmentAddressLine(), d.partyName, d.partyTelephone, d.date, d.number,
                                     d.lines, d.remise, um.nom(), um.telephone()});
    };
    return o;
}

} // namespace Shared
