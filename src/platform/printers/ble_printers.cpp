/*
 * Reaches receipt printers over Bluetooth Low Energy. A discovery agent fills the device list,
 * connectPrinter builds one controller link to a chosen device, and send streams bytes into a
 * writable characteristic of that link. Each asynchronous Bluetooth step (connecting, discovering
 * services or their details, an acknowledged write) is awaited through a Latch, which settles on
 * the first of success, error, disconnection or time-out. The single m_link is shared state:
 * linkUsable checks it, dropLink tears it down, and a new connection replaces it only after the
 * new printer has answered. send needs an earlier successful connectPrinter for the same address.
 */
#include "platform/printers/ble_printers.h"

#include "core/api_error.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>
#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr auto kConnectTimeout = 10s;
constexpr auto kDiscoveryTimeout = 10s;
constexpr auto kWriteTimeout = 5s;
// Writes without response are not acknowledged; a short pause keeps the
// printer's buffer from overflowing.
constexpr auto kUnacknowledgedPause = 20ms;

// The first of several outcomes of a Bluetooth step (a signal, an error, a
// time-out), awaited once.
class Latch : public QObject
{
    Q_OBJECT
public:
    // Only the first outcome counts, so later signals, errors or the timer firing after a success
    // are ignored.
    void settle(bool ok)
    {
        if (m_settled)
            return;
        m_settled = true;
        m_ok = ok;
        Q_EMIT settled();
    }
    // The timer uses the latch as its context, so a latch destroyed at the end of its scope
    // cancels a time-out that has not fired.
    void expireAfter(std::chrono::milliseconds timeout)
    {
        QTimer::singleShot(timeout, this, [this] { settle(false); });
    }
    QCoro::Task<bool> wait()
    {
        // When the outcome came before the wait began, the stored result is returned without
        // suspending.
        if (!m_settled)
            co_await qCoro(this, &Latch::settled);
        co_return m_ok;
    }

Q_SIGNALS:
    void settled();

private:
    bool m_settled = false;
    bool m_ok = false;
};

// The returned string is both the key of m_infos and PrinterInfo::address.
QString deviceAddress(const QBluetoothDeviceInfo &info)
{
    // macOS hides addresses and names devices by a UUID instead.
    if (!info.address().isNull())
        return info.address().toString();
    return info.deviceUuid().toString(QUuid::WithoutBraces);
}

QString notConnected()
{
    return QStringLiteral("L'imprimante Bluetooth n'est pas connectée");
}
QString sendFailed()
{
    return QStringLiteral("Échec de l'envoi à l'imprimante Bluetooth");
}

} // namespace

BlePrinterBackend::BlePrinterBackend(QObject *parent)
    : PrinterBackend(parent)
{
}

BlePrinterBackend::~BlePrinterBackend()
{
    dropLink();
}

// Restarting stops a running scan and clears the list, so devices that are no longer seen drop
// out. m_infos is kept, so connectPrinter can still reach a device seen in an earlier scan.
QCoro::Task<void> BlePrinterBackend::startScan()
{
    if (!m_agent) {
        m_agent = new QBluetoothDeviceDiscoveryAgent(this);
        // The low-energy scan ends on its own after 30000 ms, which leads through finished to
        // scanFinished.
        m_agent->setLowEnergyDiscoveryTimeout(30000);
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &BlePrinterBackend::deviceFound);
        // Updates go through the same path, so a renamed or re-advertising device refreshes its
        // entry.
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                [this](const QBluetoothDeviceInfo &info, QBluetoothDeviceInfo::Fields) { deviceFound(info); });
        // No adapter, adapter off, no Bluetooth service, no permission: the scan
        // simply finds nothing, and says so.
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, &PrinterBackend::scanFinished);
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::canceled, this, &PrinterBackend::scanFinished);
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this, &PrinterBackend::scanFinished);
    }
    if (m_agent->isActive())
        m_agent->stop();
    m_devices.clear();
    m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    // When start() leaves the agent inactive, scanFinished is queued, so listeners still hear that
    // the scan ended, and only after startScan has returned.
    if (!m_agent->isActive())
        QTimer::singleShot(0, this, &PrinterBackend::scanFinished);
    co_return;
}

void BlePrinterBackend::stopScan()
{
    if (m_agent && m_agent->isActive())
        m_agent->stop();
}

// Classic-only devices are skipped. A listed address is replaced only when its name or connected
// flag changed, so devicesChanged fires once per real change. A new address is appended.
void BlePrinterBackend::deviceFound(const QBluetoothDeviceInfo &info)
{
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
        return;
    const QString address = deviceAddress(info);
    m_infos.insert(address, info);
    PrinterInfo printer{info.name(), address, PrinterInfo::Kind::Ble, linkUsable(address)};
    auto known = std::find_if(m_devices.begin(), m_devices.end(),
                              [&address](const PrinterInfo &p) { return p.address == address; });
    if (known != m_devices.end()) {
        if (*known == printer)
            return;
        *known = printer;
    } else {
        m_devices.append(printer);
    }
    Q_EMIT devicesChanged(m_devices);
}

// The link counts only when it belongs to this address, its controller and service are both
// non-null, and the controller is not in the unconnected state.
bool BlePrinterBackend::linkUsable(const QString &address) const
{
    return m_link.address == address && m_link.controller && m_link.service &&
           m_link.controller->state() != QLowEnergyController::UnconnectedState;
}

// The service was created as a child of the controller, so deleting the controller takes it too.
// Resetting m_link makes linkUsable false for every address.
void BlePrinterBackend::dropLink()
{
    if (m_link.controller) {
        m_link.controller->disconnectFromDevice();
        m_link.controller->deleteLater();
    }
    m_link = Link{};
}

// Connects in three awaited stages: the link, service discovery, then detail discovery of each
// non-standard service, each with its own time-out. self is checked after every await because the
// back end may be gone while suspended. On any failure only the new controller is given up, and
// the existing link stays.
QCoro::Task<bool> BlePrinterBackend::connectPrinter(PrinterInfo printer)
{
    QPointer self(this);
    if (linkUsable(printer.address))
        co_return true;

    QBluetoothDeviceInfo info = m_infos.value(printer.address);
    // A device missing from m_infos is rebuilt from its address; an address that does not parse as
    // a Bluetooth address, such as the UUID form, fails at once.
    if (!info.isValid()) {
        const QBluetoothAddress address(printer.address);
        if (address.isNull())
            co_return false;
        info = QBluetoothDeviceInfo(address, printer.name, 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    }

    // Owned by this back end until it is the link or given up.
    QPointer<QLowEnergyController> controller = QLowEnergyController::createCentral(info, this);
    // controller is captured by reference, so giveUp sees it nulled if Qt has already deleted it.
    auto giveUp = [&controller] {
        if (controller) {
            controller->disconnectFromDevice();
            controller->deleteLater();
        }
    };

    {
        // The latch's connections end with it at the end of the block, so signals from later
        // stages cannot settle it.
        Latch latch;
        connect(controller, &QLowEnergyController::connected, &latch, [&latch] { latch.settle(true); });
        connect(controller, &QLowEnergyController::errorOccurred, &latch, [&latch] { latch.settle(false); });
        connect(controller, &QLowEnergyController::disconnected, &latch, [&latch] { latch.settle(false); });
        // The time-out is armed before connectToDevice, so an error reported at once is still
        // caught.
        latch.expireAfter(kConnectTimeout);
        controller->connectToDevice();
        const bool ok = co_await latch.wait();
        if (!self || !controller || !ok) {
            giveUp();
            co_return false;
        }
    }
    {
        Latch latch;
        connect(controller, &QLowEnergyController::discoveryFinished, &latch, [&latch] { latch.settle(true); });
        connect(controller, &QLowEnergyController::errorOccurred, &latch, [&latch] { latch.settle(false); });
        connect(controller, &QLowEnergyController::disconnected, &latch, [&latch] { latch.settle(false); });
        latch.expireAfter(kDiscoveryTimeout);
        controller->discoverServices();
        const bool ok = co_await latch.wait();
        if (!self || !controller || !ok) {
            giveUp();
            co_return false;
        }
    }

    // Receipts go only to a characteristic of the printer's own services, never
    // into a standard one (a device name, a battery level...).
    struct Found
    {
        QPointer<QLowEnergyService> service;
        QLowEnergyCharacteristic characteristic;
    };
    QList<Found> found;
    QList<BleCandidate> candidates;
    const QList<QBluetoothUuid> uuids = controller->services();
    for (const QBluetoothUuid &uuid : uuids) {
        if (isStandardService(uuid))
            continue;
        QPointer<QLowEnergyService> service = controller->createServiceObject(uuid, controller);
        if (!service)
            continue;
        if (service->state() != QLowEnergyService::RemoteServiceDiscovered) {
            Latch latch;
            // Intermediate states leave the latch open; only the discovered state settles it with
            // success.
            connect(service, &QLowEnergyService::stateChanged, &latch, [&latch](QLowEnergyService::ServiceState s) {
                if (s == QLowEnergyService::RemoteServiceDiscovered)
                    latch.settle(true);
            });
            connect(service, &QLowEnergyService::errorOccurred, &latch, [&latch] { latch.settle(false); });
            connect(controller, &QLowEnergyController::disconnected, &latch, [&latch] { latch.settle(false); });
            latch.expireAfter(kDiscoveryTimeout);
            service->discoverDetails();
            const bool ok = co_await latch.wait();
            // Losing the back end or the controller ends the whole attempt. A single service that
            // fails or vanishes is only dropped, and the loop goes on to the next.
            if (!self || !controller) {
                giveUp();
                co_return false;
            }
            if (!ok || !service) {
                if (service)
                    service->deleteLater();
                continue;
            }
        }
        bool unacknowledged = false;
        const QList<QLowEnergyCharacteristic> characteristics = service->characteristics();
        for (const QLowEnergyCharacteristic &c : characteristics) {
            if (!(c.properties() & (QLowEnergyCharacteristic::Write | QLowEnergyCharacteristic::WriteNoResponse)))
                continue;
            found.append(Found{service, c});
            candidates.append(BleCandidate{uuid, c.properties()});
            unacknowledged = unacknowledged || (c.properties() & QLowEnergyCharacteristic::WriteNoResponse);
        }
        // Nothing better than a write without response can come from the other services.
        if (unacknowledged)
            break;
    }
    // Every created service object other than the chosen one is deleted; when nothing was picked,
    // all of them are.
    const int pick = chooseCharacteristic(candidates);
    for (int i = 0; i < found.size(); ++i) {
        if ((pick < 0 || found[i].service != found[pick].service) && found[i].service)
            found[i].service->deleteLater();
    }
    if (pick < 0 || !found[pick].service) {
        giveUp();
        co_return false;
    }
    // A pick that allows write without response is always written that way.
    const bool withResponse = !(candidates[pick].properties & QLowEnergyCharacteristic::WriteNoResponse);
    // The new printer replaces the previous one only now that it answers.
    dropLink();
    m_link = Link{printer.address, controller, found[pick].service, found[pick].characteristic, withResponse};
    // Only the chosen address is flagged connected; the flag is cleared on every other listed
    // printer.
    for (PrinterInfo &p : m_devices)
        p.connected = p.address == printer.address;
    co_return true;
}

bool BlePrinterBackend::isStandardService(const QBluetoothUuid &service)
{
    static const QList<QBluetoothUuid> standard = {
        QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::GenericAccess),
        QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::GenericAttribute),
        QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::DeviceInformation),
        QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::BatteryService),
    };
    return standard.contains(service);
}

// Returns the first candidate allowing write without response, else the first allowing an
// acknowledged write, else -1. For example, properties [Write, Write|WriteNoResponse] give index 0
// as the fallback, then return 1 at the second entry.
int BlePrinterBackend::chooseCharacteristic(const QList<BleCandidate> &candidates)
{
    int acknowledged = -1;
    for (int i = 0; i < candidates.size(); ++i) {
        if (isStandardService(candidates[i].service))
            continue;
        // Printers take a stream of writes without response; an acknowledged one is the fallback.
        if (candidates[i].properties & QLowEnergyCharacteristic::WriteNoResponse)
            return i;
        if (acknowledged < 0 && (candidates[i].properties & QLowEnergyCharacteristic::Write))
            acknowledged = i;
    }
    return acknowledged;
}

// The link is copied into locals before the loop, so every chunk goes to the same service even if
// m_link is replaced while suspended. The copies are rechecked after each await.
QCoro::Task<void> BlePrinterBackend::send(PrinterInfo printer, QByteArray bytes)
{
    QPointer self(this);
    if (!linkUsable(printer.address))
        throw ApiError(notConnected());
    const QPointer<QLowEnergyController> controller = m_link.controller;
    const QPointer<QLowEnergyService> service = m_link.service;
    const QLowEnergyCharacteristic characteristic = m_link.characteristic;
    const bool withResponse = m_link.withResponse;

    // For example, an MTU of 23 limits chunks to 20 bytes, or fewer if kChunkBytes is smaller. An
    // MTU of 3 or less leaves kChunkBytes.
    int chunk = kChunkBytes;
    // An ATT write carries the MTU less 3 bytes of header.
    if (controller->mtu() > 3)
        chunk = std::min(chunk, controller->mtu() - 3);

    // For example, 45 bytes in 20-byte chunks go as 20, 20 and 5. Empty bytes send nothing and
    // return at once.
    for (qsizetype at = 0; at < bytes.size(); at += chunk) {
        const QByteArray part = bytes.mid(at, chunk);
        if (withResponse) {
            Latch latch;
            connect(service, &QLowEnergyService::characteristicWritten, &latch, [&latch] { latch.settle(true); });
            connect(service, &QLowEnergyService::errorOccurred, &latch, [&latch] { latch.settle(false); });
            connect(controller, &QLowEnergyController::disconnected, &latch, [&latch] { latch.settle(false); });
            latch.expireAfter(kWriteTimeout);
            service->writeCharacteristic(characteristic, part, QLowEnergyService::WriteWithResponse);
            const bool ok = co_await latch.wait();
            // A lost link is reported as not connected, while an error or time-out on a live link
            // is a failed send.
            if (!self || !controller || !service)
                throw ApiError(notConnected());
            if (!ok)
                throw ApiError(sendFailed());
        } else {
            // No signal confirms this write, so only an error reported at once is caught here.
            service->writeCharacteristic(characteristic, part, QLowEnergyService::WriteWithoutResponse);
            if (service->error() != QLowEnergyService::NoError)
                throw ApiError(sendFailed());
            co_await QCoro::sleepFor(kUnacknowledgedPause);
            // After the pause, a controller that dropped to unconnected stops the stream before
            // the next chunk.
            if (!self || !controller || !service || controller->state() == QLowEnergyController::UnconnectedState)
                throw ApiError(notConnected());
        }
    }
}

#include "ble_printers.moc"
