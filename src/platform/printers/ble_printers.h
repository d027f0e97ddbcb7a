#pragma once

#include "platform/printer_backend.h"

#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>
#include <QHash>
#include <QLowEnergyCharacteristic>
#include <QPointer>

class QBluetoothDeviceDiscoveryAgent;
class QLowEnergyController;
class QLowEnergyService;

// One writable characteristic of a printer, as the choice sees it.
struct BleCandidate
{
    QBluetoothUuid service;
    QLowEnergyCharacteristic::PropertyTypes properties;
};

// Bluetooth Low Energy receipt printers: the named devices a low-energy scan
// finds, each of kind BLE. A printer is reached through a writable
// characteristic of one of its own services (never a standard one), one that
// takes writes without response first. Without a Bluetooth adapter the scan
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

    // Generic Access, Generic Attribute, Device Information and Battery.
    static bool isStandardService(const QBluetoothUuid &service);
    // The candidate receipts are written to: the first outside the standard
    // services that takes writes without response, else the first that takes
    // writes; -1 when none.
    static int chooseCharacteristic(const QList<BleCandidate> &candidates);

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
