#pragma once

#include "platform/printer_backend.h"

#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QLowEnergyCharacteristic>
#include <QPointer>

class QBluetoothDeviceDiscoveryAgent;
class QLowEnergyController;
class QLowEnergyService;

// Bluetooth Low Energy receipt printers: the named devices a low-energy scan
// finds, each of kind BLE. A printer is reached through the first characteristic
// of its services that can be written. Without a Bluetooth adapter the scan
// stops at once and finds nothing.
class BlePrinterBackend : public PrinterBackend
{
    Q_OBJECT
public:
    explicit BlePrinterBackend(QObject *parent = nullptr);
    ~BlePrinterBackend() override;

    QCoro::Task<void> startScan() override;
    void stopScan() override;
    QList<PrinterInfo> devices() const override { return m_devices; }
    QCoro::Task<bool> connectPrinter(PrinterInfo printer) override;
    QCoro::Task<void> send(PrinterInfo printer, QByteArray bytes) override;

    // Bytes per write; smaller when the link's MTU asks for it.
    static constexpr int kChunkBytes = 180;

private:
    struct Link
    {
        QString address;
        QPointer<QLowEnergyController> controller;
        QPointer<QLowEnergyService> service;
        QLowEnergyCharacteristic characteristic;
        bool withResponse = false;
    };

    void deviceFound(const QBluetoothDeviceInfo &info);
    void dropLink();
    bool linkUsable(const QString &address) const;

    QBluetoothDeviceDiscoveryAgent *m_agent = nullptr;
    QList<PrinterInfo> m_devices;
    QHash<QString, QBluetoothDeviceInfo> m_infos;
    Link m_link;
};
