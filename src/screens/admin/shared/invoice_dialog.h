#pragma once

#include "core/widgets/icons.h"
#include "core/widgets/kit/amounts.h"
#include "core/widgets/kit/modal_panel.h"
#include "core/widgets/kit/states.h"
#include "screens/admin/shared/document_step.h"
#include "screens/admin/shared/documents_save.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QPushButton;

// The invoice dialog of every list that shows an invoice (sales, purchase
// orders, client and supplier histories): pharmacy and invoice cards, the party
// card, the lines table, the totals and one action button. What differs is
// given in InvoiceDialogOptions: the line price key, the action and its texts,
// the total rows' colours.
namespace Shared {

struct InvoiceData
{
    QJsonArray lines;
    QString date;
    QString number;
    double remise = 0;
    QString partyName;
    QString partyTelephone;
};

struct InvoiceDialogOptions
{
    QString priceKey = QStringLiteral("prix_public"); // purchases: prix_cession
    QString actionLabel = QStringLiteral("Telecharger");
    Icons::Icon actionIcon = Icons::Icon::Print;
    QString busyLabel = QStringLiteral("Génération...");
    // The document the action makes while the flag is on, drawn off the window's
    // thread and then saved: a saved file is the success toast, a cancelled dialog
    // shows nothing, an exception is the failure toast. A page gone meanwhile (its
    // flag gone) hears nothing.
    std::function<PdfJob(const InvoiceData &)> action;
    QString successText = QStringLiteral("Facture téléchargée avec succès");
    QString failureText = QStringLiteral("Erreur lors de la génération du PDF");
    BusyFlag *busy = nullptr; // the page's flag; without one the dialog keeps its own
    Kit::TotalRowTone totals = Kit::TotalRowTone::Invoice;
};

// Object names: invoiceDialog, actionButton, quitterButton, invoiceLinesTable,
// montantTotalRow, remiseRow, montantNetRow (each with a totalValueLabel),
// pharmacyNameLabel, addressLabel, invoiceNumberLabel, invoiceDateLabel,
// partyNameLabel, partyTelephoneLabel.
class InvoiceDialog : public Kit::ModalPanel
{
    Q_OBJECT
public:
    InvoiceDialog(const InvoiceData &data, const InvoiceDialogOptions &options, QWidget *page);
    QPushButton *actionButton() const { return m_action; }
    // Runs the action with the busy flag and its toasts, as the button does.
    void runAction();

private:
    void showBusy(bool on);
    InvoiceData m_data;
    InvoiceDialogOptions m_options;
    QPointer<BusyFlag> m_busy;
    QPushButton *m_action = nullptr;
    QIcon m_actionIcon;
};

// `_showFactureModal`: opens the dialog (open(), returns at once).
InvoiceDialog *_showFactureModal(QWidget *page, const InvoiceData &data,
                                 const InvoiceDialogOptions &options = InvoiceDialogOptions());

// The sale lists' call: the sale's lines, date, number, discount and client.
InvoiceData saleInvoiceData(const QJsonObject &sale);
// The sale invoice's "Telecharger": FactureVentePdf::generate with the pharmacy's identity.
InvoiceDialogOptions saleInvoiceOptions(BusyFlag *busy);

} // namespace Shared
