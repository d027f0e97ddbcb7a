/*
 * Builds the receipt-print box of the sale forms: a styled check box followed by a printer tool
 * button, with a stretch after them. The button's icon colour and tooltip follow PrinterService's
 * connected printer; they are refreshed at construction, on each connectedPrinterChanged signal
 * and when the chooser dialog reports a choice. Clicking the button opens PrinterSelectionDialog
 * with this box as its opener.
 */
#include "screens/admin/ventes/print_box.h"

#include "core/widgets/icons.h"
#include "core/widgets/theme.h"
#include "screens/admin/ventes/printer_dialog.h"
#include "services/printer_service.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

PrintReceiptBox::PrintReceiptBox(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("printBox"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(6, 0, 0, 0);
    h->setSpacing(6);
    m_check = new QCheckBox(QStringLiteral("Imprimer le reçu"), this);
    m_check->setObjectName(QStringLiteral("imprimerCheck"));
    m_check->setFont(Theme::font(14, QFont::Medium));
    // In the style sheet %1 is the brand colour filling the checked indicator and %2 the grey
    // border of the unchecked one.
    m_check->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 16px; height: 16px; border-radius: 3px; }"
                                          "QCheckBox::indicator:unchecked { background: white; border: 2px solid %2; }"
                                          "QCheckBox::indicator:checked { background: %1; border: 2px solid %1; }")
                               .arg(Theme::rgba(Theme::brand), Theme::rgba(Theme::textGrey)));
    h->addWidget(m_check);
    m_printer = new QToolButton(this);
    m_printer->setObjectName(QStringLiteral("printerButton"));
    m_printer->setAutoRaise(true);
    m_printer->setCursor(Qt::PointingHandCursor);
    m_printer->setIconSize(QSize(24, 24));
    connect(m_printer, &QToolButton::clicked, this, &PrintReceiptBox::_showSelectionImprimanteDialog);
    h->addWidget(m_printer);
    h->addStretch(1);
    connect(&PrinterService::instance(), &PrinterService::connectedPrinterChanged, this,
            &PrintReceiptBox::refreshPrinterButton);
    // Called once here so the button is right before any change of printer is signalled.
    refreshPrinterButton();
}

bool PrintReceiptBox::isChecked() const
{
    return m_check->isChecked();
}

void PrintReceiptBox::refreshPrinterButton()
{
    // A connected printer gives a brand-coloured icon with its name as tooltip; none gives a grey
    // icon and the prompt to choose one.
    const std::optional<PrinterInfo> printer = PrinterService::instance().connectedPrinter();
    m_printer->setIcon(Icons::icon(Icons::Icon::Print, printer ? Theme::brand : Theme::textGrey, 24));
    m_printer->setToolTip(printer ? printer->name : QStringLiteral("Choisir une imprimante"));
}

void PrintReceiptBox::_showSelectionImprimanteDialog()
{
    // open() returns at once, so the box learns the outcome only through printerChosen.
    auto *dialog = new PrinterSelectionDialog(QPointer<QWidget>(this), this);
    connect(dialog, &PrinterSelectionDialog::printerChosen, this, &PrintReceiptBox::refreshPrinterButton);
    dialog->open();
}
