/*
 * Lets the user pick a client or supplier and lists that party's invoices. The constructor builds
 * a title banner, a selection card with an autocomplete field and a search button, a failure state
 * for the party list, and a result card that stacks a spinner, the invoice table, a note of
 * unreadable records, an empty state and a failure state; it ends by fetching the parties.
 * rechercherFactures reads the id of the picked option, fetches its invoices and remembers that
 * party in m_invoicesParty. showResults sets each part of the result card's visibility from
 * m_hasSearched, m_loadingInvoices, m_invoicesFailureText and m_invoices. An invoice number link
 * opens the shared invoice dialog built from that row.
 */
#include "screens/admin/parties/history_frame.h"

#include "core/format.h"
#include "core/infoetablissement.h"
#include "core/widgets/kit/amounts.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/spinner.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/parties/party_table.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "services/party_requests.h"

#include <cmath>

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kHistoryGreen(0x09, 0x65, 0x0C);
const QColor kInk(0x1F, 0x2A, 0x24);

// Null or missing values give empty text; anything else goes through Format::text.
QString historyText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isNull() || v.isUndefined() ? QString() : Format::text(v);
}

double amount(const QJsonObject &o, const char *key)
{
    return Format::readAmount(o.value(QLatin1String(key)));
}

Kit::ListColumn moneyColumn(const QString &header, std::function<double(const QJsonObject &)> value,
                            QColor colour = QColor(), int weight = QFont::Normal)
{
    return Kit::ListColumn::money(header, 0, std::move(value), colour, weight);
}

// The discount is read as non-negative and taken from the total: 10000 with a discount of 1500
// gives 8500.
double net(const QJsonObject &r)
{
    return amount(r, "montant_total") - Format::readNonNegative(r.value(QLatin1String("remise")));
}

} // namespace

PartyHistoryPage::PartyHistoryPage(HistoryConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    // The invoice dialog prints the signed-in pharmacy.
    UserManager::instance().loadUserIfReadable();

    Kit::PageScrollLook pageLook;
    pageLook.background = Theme::surface;
    pageLook.sideways = true;
    QVBoxLayout *col = Kit::scrollingPage(this, pageLook);

    auto *titleBox = new QWidget;
    auto *titleRow = new QHBoxLayout(titleBox);
    titleRow->setContentsMargins(16, 16, 16, 16);
    titleRow->addWidget(Kit::plainLabel(m_config.title, Theme::font(16, QFont::Bold), Qt::white, titleBox));
    col->addWidget(Kit::_cardBread(titleBox, Kit::Banner::SolidBrand));
    col->addSpacing(20);

    // The selection card.
    auto *pick = new QWidget;
    auto *pickCol = new QVBoxLayout(pick);
    pickCol->setContentsMargins(0, 0, 0, 0);
    pickCol->setSpacing(18);
    Kit::CardHeadingLook heading;
    heading.iconColour = kHistoryGreen;
    heading.iconSize = 18;
    heading.titleColour = kInk;
    heading.gap = 8;
    heading.below = 0;
    pickCol->addWidget(Kit::cardHeading(Icons::Icon::Person, m_config.heading, heading));

    m_field = new Kit::AutocompleteField(pick);
    m_field->setObjectName(QStringLiteral("partyEdit"));
    m_field->setMinimumHeight(48);
    m_field->setPopupWidth(350);
    m_field->setPopupMaxHeight(300);
    m_field->setRowHeight(52);
    m_field->setRowPainter(Kit::AutocompleteField::personRowPainter());
    Kit::_inputDecoration(m_field, Kit::InputLook::Base);
    m_field->setPlaceholderText(m_config.loadingHint);
    m_field->addAction(Icons::icon(Icons::Icon::Search, Theme::textGrey, 18), QLineEdit::LeadingPosition);
    m_field->setClearButtonEnabled(true);
    // While the parties load, whatever the field holds: the kit's spinner at its end.
    m_partiesLoading = m_field->addAction(Kit::spinnerIcon(kHistoryGreen, 18), QLineEdit::TrailingPosition);
    m_partiesLoading->setObjectName(QStringLiteral("partiesLoadingAction"));
    m_partiesLoading->setToolTip(m_config.loadingHint);
    auto *fieldBox = new QWidget(pick);
    auto *fieldCol = new QVBoxLayout(fieldBox);
    fieldCol->setContentsMargins(0, 0, 0, 0);
    fieldCol->setSpacing(6);
    fieldCol->addWidget(
        Kit::plainLabel(m_config.heading, Theme::font(12.5, QFont::DemiBold), Theme::textGrey, fieldBox));
    fieldCol->addWidget(m_field);

    m_search = new QPushButton(QStringLiteral("Rechercher les factures"), pick);
    m_search->setObjectName(QStringLiteral("rechercherButton"));
    m_search->setIcon(Icons::icon(Icons::Icon::Receipt, Qt::white, 18));
    m_search->setFixedHeight(48);
    m_search->setCursor(Qt::PointingHandCursor);
    m_search->setFont(Theme::font(14, QFont::DemiBold));
    // Keeps its width while the spinner stands in for the label.
    m_search->setMinimumWidth(QFontMetrics(m_search->font()).horizontalAdvance(m_search->text()) + 2 * 22 + 18 + 12);
    m_search->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; border-radius: 10px; padding: 0 22px;"
                       " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #09650C, stop:1 #0DAA1F); }"
                       "QPushButton:disabled { background: #6FBF78; }"));
    m_searchSpinner = new Kit::Spinner(Qt::white, 18, 2, m_search);
    // A layout inside the button keeps the spinner centred whatever the button's width.
    auto *spinnerLayout = new QHBoxLayout(m_search);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(m_searchSpinner, 0, Qt::AlignCenter);
    m_searchSpinner->hide();
    connect(m_search, &QPushButton::clicked, this, [this] { rechercherFactures(); });

    // A QBoxLayout rather than a fixed row, so resizeEvent can stack the field and the button.
    m_searchRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_searchRow->setSpacing(12);
    m_searchRow->addWidget(fieldBox, 3, Qt::AlignBottom);
    m_searchRow->addWidget(m_search, 0, Qt::AlignBottom);
    pickCol->addLayout(m_searchRow);
    col->addWidget(Kit::_card(pick, Kit::Card::SoftOutlinedRoomy));
    // Without the parties the picker offers nothing: the failure says so under it.
    m_partiesFailure = new Kit::FailureState([this] { fetchParties(); });
    m_partiesFailure->hide();
    col->addWidget(m_partiesFailure);

    // The result card, shown from the first search on.
    auto *result = new QWidget;
    auto *resultCol = new QVBoxLayout(result);
    resultCol->setContentsMargins(0, 0, 0, 0);
    m_resultSpinner = new QWidget(result);
    auto *spin = new QHBoxLayout(m_resultSpinner);
    spin->setContentsMargins(0, 24, 0, 24);
    spin->addWidget(new Kit::Spinner(Theme::brand, 32, 3, m_resultSpinner), 0, Qt::AlignCenter);
    resultCol->addWidget(m_resultSpinner);

    // Row actions hold this guarded pointer, so a click that arrives after the page is gone does
    // nothing.
    QPointer<PartyHistoryPage> self(this);
    const Kit::ListColumn date = Kit::ListColumn::textColumn(QStringLiteral("DATE"), 0, [](const QJsonObject &r) {
        // A missing or null date shows as "-".
        return r.contains(QStringLiteral("date_facture")) && !r.value(QStringLiteral("date_facture")).isNull()
                   ? Format::text(r.value(QStringLiteral("date_facture")))
                   : QStringLiteral("-");
    });
    const Kit::ListColumn facture = Kit::ListColumn::actionsColumn(
        QStringLiteral("FACTURES"), 0, [self](const Kit::ListRow &row) -> QList<Kit::RowAction> {
            const QJsonObject r = row.record;
            return {Kit::RowAction::link(
                historyText(r, QStringLiteral("identifiant")), QStringLiteral("factureButton"),
                [self, r] {
                    if (self)
                        self->openInvoice(r);
                },
                kHistoryGreen)};
        });
    const Kit::ListColumn reste = Kit::ListColumn::cellColumn(QStringLiteral("RESTE"), 0, [](const Kit::ListRow &row) {
        // What is left is the net amount less the payments: a net of 8500 with 5000 paid gives a
        // chip of 3500, coloured by Kit::resteColour from that value.
        const double left = net(row.record) - amount(row.record, "totalReglements");
        return Kit::ListCell::amountChip(Kit::_formatMoney(left), Kit::resteColour(left), QStringLiteral("resteChip"));
    });
    m_columns = {
        Kit::ListColumn::number(),
        date,
        facture,
        moneyColumn(QStringLiteral("MONTANT"), [](const QJsonObject &r) { return amount(r, "montant_total"); }),
        moneyColumn(QStringLiteral("REMISE"),
                    [](const QJsonObject &r) { return Format::readNonNegative(r.value(QLatin1String("remise"))); }),
        moneyColumn(QStringLiteral("MONTANT NET"), net, kHistoryGreen, QFont::Bold),
        moneyColumn(QStringLiteral("PAYÉ"), [](const QJsonObject &r) { return amount(r, "totalReglements"); }),
        reste};
    Kit::TableLook look = Party::tableLook();
    look.tint = Kit::RowTint::PaleGrey;
    look.headerFill = QColor(0xF0, 0xF2, 0xF5);
    look.line = Kit::Colors::borderSoft;
    look.border = look.line;
    look.rowHeight = 58;
    look.radius = 10;
    m_table = new Kit::RecordTable(m_columns, look, result);
    m_table->setObjectName(QStringLiteral("facturesTable"));
    resultCol->addWidget(m_table);
    m_unreadable = Kit::unreadableNote(result);
    resultCol->addWidget(m_unreadable);

    Kit::EmptyStateLook emptyLook;
    emptyLook.iconSize = 42;
    emptyLook.discSize = 88;
    emptyLook.discColour = QColor(0xF5, 0xF7, 0xFA);
    emptyLook.titleSize = 18;
    emptyLook.titleWeight = QFont::Bold;
    emptyLook.titleGap = 8;
    emptyLook.hintSize = 13.5;
    emptyLook.hintMaxWidth = 320;
    m_empty = Kit::_buildEmptyState(Icons::Icon::Clock, QColor(0xBD, 0xBD, 0xBD),
                                    QStringLiteral("Aucune facture trouvée"), m_config.emptyHint, emptyLook);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    resultCol->addWidget(m_empty);
    m_invoicesFailure = new Kit::FailureState([this] { rechercherFactures(); }, result);
    m_invoicesFailure->hide();
    resultCol->addWidget(m_invoicesFailure);
    m_resultCard = Kit::_card(result, Kit::Card::SoftOutlinedRoomy);
    m_resultCard->setObjectName(QStringLiteral("resultCard"));
    // Hidden until the first search; showResults shows it from then on.
    m_resultCard->hide();
    col->addWidget(m_resultCard);
    col->addStretch(1);

    fetchParties();
}

std::optional<qint64> PartyHistoryPage::selectedId() const
{
    // No pick, or an id that is not a JSON number, gives no id.
    if (!m_field->hasPick())
        return std::nullopt;
    const QJsonValue id = m_field->pickedObject().value(QStringLiteral("id"));
    if (!id.isDouble())
        return std::nullopt;
    return id.toInteger();
}

QCoro::Task<> PartyHistoryPage::fetchParties()
{
    QPointer<PartyHistoryPage> self(this);
    m_loadingParties = true;
    // The failure stays, its "Réessayer" showing the spinner; the field says the list loads.
    m_partiesLoading->setVisible(true);
    m_field->setPlaceholderText(m_config.loadingHint);
    QList<QJsonObject> parties;
    QString failure;
    try {
        const QJsonArray value = co_await ApiPartiesService(m_config.kind, this).parties();
        // The service keeps the parties with their id and name alone.
        for (const QJsonValue &v : value)
            parties.append(v.toObject());
    } catch (const std::exception &e) {
        failure = Kit::failureText(e);
    }
    if (!self)
        co_return;
    // A success replaces the list; a failure keeps the parties already held, and its text is set
    // only when Kit::failureReplacesRows agrees given whether any are held.
    if (failure.isEmpty())
        m_parties = parties;
    else if (Kit::failureReplacesRows(!m_parties.isEmpty(), failure))
        m_partiesFailure->setText(failure);
    // The failure shows only when the parties could not be read and none are held from before.
    m_partiesFailure->setVisible(!failure.isEmpty() && m_parties.isEmpty());
    m_loadingParties = false;
    m_partiesLoading->setVisible(false);
    m_field->setPlaceholderText(m_config.hint);
    // Each option carries its own record: two parties of one name are both reachable.
    QList<Kit::AutocompleteField::Option> options;
    for (const QJsonObject &p : m_parties) {
        const QString name = Party::displayName(p);
        // Parties without a display name are left out of the options.
        if (!name.isEmpty())
            options.append(Kit::AutocompleteField::Option{name, QVariant(p)});
    }
    m_field->setSource(options);
}

void PartyHistoryPage::setSearching(bool on)
{
    m_loadingInvoices = on;
    m_search->setEnabled(!on);
    // The label is cleared so the centred spinner stands alone in the button.
    m_search->setText(on ? QString() : QStringLiteral("Rechercher les factures"));
    m_search->setIcon(on ? QIcon() : Icons::icon(Icons::Icon::Receipt, Qt::white, 18));
    m_searchSpinner->setVisible(on);
    showResults();
}

void PartyHistoryPage::showResults()
{
    m_resultCard->setVisible(m_hasSearched);
    m_resultSpinner->setVisible(m_loadingInvoices);
    const bool failed = !m_invoicesFailureText.isEmpty();
    m_table->setVisible(!m_loadingInvoices && !failed && !m_invoices.isEmpty());
    // Otherwise the note keeps whatever Kit::showUnreadable last set.
    if (m_loadingInvoices || failed)
        m_unreadable->hide();
    m_empty->setVisible(!m_loadingInvoices && !failed && m_invoices.isEmpty());
    m_invoicesFailure->setVisible(!m_loadingInvoices && failed);
}

QCoro::Task<> PartyHistoryPage::rechercherFactures()
{
    // One search at a time; the button is also disabled while one runs.
    if (m_loadingInvoices)
        co_return;
    const std::optional<qint64> id = selectedId();
    if (!id) {
        // The field names no party: the invoices shown are no longer its own.
        m_invoices.clear();
        m_invoicesParty.reset();
        m_invoicesFailureText.clear();
        m_table->setRows(m_invoices);
        Kit::showUnreadable(m_unreadable, 0);
        // m_hasSearched back to false hides the result card again.
        m_hasSearched = false;
        showResults();
        showAppToast(m_config.noPickText, false);
        co_return;
    }
    QPointer<PartyHistoryPage> self(this);
    // Set before setSearching, so the result card appears with its spinner at once.
    m_hasSearched = true;
    setSearching(true);
    QString failure;
    QList<QJsonObject> invoices;
    qsizetype unreadable = 0;
    try {
        const Format::KeptRecords reply =
            co_await ApiPartiesService(m_config.kind, this).factures(*id, m_config.logRefusedBody);
        if (!self)
            co_return;
        // The service keeps the readable invoices alone.
        invoices = reply.objects();
        unreadable = reply.unreadable;
    } catch (const std::exception &e) {
        invoices.clear();
        failure = Kit::failureText(e);
    }
    if (!self)
        co_return;
    // A success replaces the rows, shows the count of unreadable records and records which party
    // they belong to.
    if (failure.isEmpty()) {
        m_invoices = invoices;
        Kit::showUnreadable(m_unreadable, unreadable);
        m_invoicesParty = id;
        m_invoicesFailureText.clear();
    } else if (Kit::failureReplacesRows(m_invoicesParty == id && m_invoicesFailureText.isEmpty(), failure)) {
        // Not "no invoice": the invoices of this party could not be read.
        m_invoices.clear();
        m_invoicesParty.reset();
        m_invoicesFailureText = failure;
        m_invoicesFailure->setText(failure);
    }
    // The table always shows m_invoices; when a failure does not replace the rows, the earlier
    // invoices and their party stay.
    m_table->setRows(m_invoices);
    // Ends the searching state and runs showResults once more.
    setSearching(false);
}

void PartyHistoryPage::openInvoice(const QJsonObject &invoice)
{
    // The party and the invoice lines come from the keys the configuration names, so one dialog
    // serves clients and suppliers.
    const QJsonObject party = invoice.value(m_config.partyKey).toObject();
    Shared::InvoiceData data;
    data.lines = invoice.value(m_config.linesKey).toArray();
    data.date = historyText(invoice, QStringLiteral("date_facture"));
    data.number = historyText(invoice, QStringLiteral("identifiant"));
    // The discount is cut to a whole number toward zero: 1500.75 becomes 1500.
    data.remise = std::trunc(Format::readNonNegative(invoice.value(QStringLiteral("remise"))));
    // First name and last name are joined by a space even when one of them is empty.
    data.partyName =
        historyText(party, QStringLiteral("prenom")) + QLatin1Char(' ') + historyText(party, QStringLiteral("nom"));
    data.partyTelephone = historyText(party, QStringLiteral("telephone"));
    Shared::InvoiceDialogOptions options;
    options.priceKey = m_config.priceKey;
    options.actionLabel = QStringLiteral("Imprimer");
    options.actionIcon = Icons::Icon::Print;
    options.totals = Kit::TotalRowTone::History;
    Shared::_showFactureModal(this, data, options);
}

void PartyHistoryPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Below 500 for the row (the page less its margins and the card's padding) the
    // field and the button stack, the button at full width.
    const bool narrow = width() - 2 * 20 - 2 * 24 < 500;
    // For example, a page 600 wide leaves 600 - 40 - 48 = 512 and keeps the row, while 580 leaves
    // 492 and stacks.
    m_searchRow->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}
