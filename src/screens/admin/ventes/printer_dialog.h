#pragma once

#include "platform/printer_backend.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTimer;

// The till's printer chooser: lists the printers a scan finds and connects the
// one picked. Deletes itself when closed.
class PrinterSelectionDialog : public QDialog
{
    Q_OBJECT
public:
    // `opener` is the page the result toast belongs to; it is shown only while
    // that page still exists and is shown. The opener is the parent unless one is given.
    explicit PrinterSelectionDialog(QPointer<QWidget> opener, QWidget *parent = nullptr);
    ~PrinterSelectionDialog() override;

    // The printers listed, in the order of the latest report.
    QList<PrinterInfo> printers() const { return m_printers; }

    static constexpr int kContentWidth = 350;
    static constexpr int kContentHeight = 300;
    static constexpr int kCornerRadius = 16;
    // The list items' role holding the kind text ("USB", "BLE", ...).
    static constexpr int KindRole = Qt::UserRole + 1;
    // A scan that has found nothing after this long shows the empty state.
    static constexpr int kScanLimitMs = 10000;

Q_SIGNALS:
    // After a printer was picked and the dialog closed: whether it connected.
    void printerChosen(bool ok);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> _rechercher();
    QCoro::Task<> _choisir(PrinterInfo printer);
    void setPrinters(const QList<PrinterInfo> &printers);
    void itemPicked(QListWidgetItem *item);
    void stopSearch();
    // The scan is over or ran out of time: with nothing found, the empty state.
    void scanEnded();
    static constexpr int kEmptyPage = 2;

    QPointer<QWidget> m_opener;
    QStackedWidget *m_content = nullptr;
    QWidget *m_spinner = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_fermer = nullptr;
    QTimer *m_scanLimit = nullptr;
    QList<PrinterInfo> m_printers;
    bool m_searching = false;
    bool m_connecting = false;
};
