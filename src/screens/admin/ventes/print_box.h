#pragma once

#include <QWidget>

class QCheckBox;
class QToolButton;

// The print box of the sale forms: the "Imprimer le reçu" check box and the
// printer button, green with the printer's name as tooltip once `PrinterService`
// holds a connected printer, which opens the printer chooser.
// Object names: imprimerCheck, printerButton.
class PrintReceiptBox : public QWidget
{
    Q_OBJECT
public:
    explicit PrintReceiptBox(QWidget *parent = nullptr);

    bool isChecked() const;
    QCheckBox *checkBox() const { return m_check; }

    void _showSelectionImprimanteDialog();

private:
    void refreshPrinterButton();

    QCheckBox *m_check = nullptr;
    QToolButton *m_printer = nullptr;
};
