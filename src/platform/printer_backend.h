#pragma once

#include <QByteArray>
#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPromise>
#include <QString>
#include <thread>
#include <type_traits>

struct PrinterInfo
{
    enum class Kind { Usb, Ble, Network, Unknown };

    QString name;
    QString address; // what the back end needs to reach it again (queue name, Bluetooth address)
    Kind kind = Kind::Unknown;
    bool connected = false;

    bool operator==(const PrinterInfo &other) const = default;
};
Q_DECLARE_METATYPE(PrinterInfo)

// "USB", "BLE", "NETWORK" or "UNKNOWN".
QString printerKindText(PrinterInfo::Kind kind);

// One way of reaching receipt printers: the system's spooler, Bluetooth Low
// Energy, or a stand-in in tests. Failures are ApiError with a French message.
class PrinterBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts looking for printers; returns once the scan is under way. Every
    // change of the list found is reported by devicesChanged.
    virtual QCoro::Task<void> startScan() = 0;
    virtual void stopScan() = 0;
    // The latest list reported.
    virtual QList<PrinterInfo> devices() const = 0;
    // False when the printer cannot be reached; never throws.
    virtual QCoro::Task<bool> connectPrinter(PrinterInfo printer) = 0;
    // Returns once the printer (or its spooler) has taken the bytes.
    virtual QCoro::Task<void> send(PrinterInfo printer, QByteArray bytes) = 0;

Q_SIGNALS:
    void devicesChanged(QList<PrinterInfo> printers);
    // The running scan will report nothing more (it ended, or cannot run).
    void scanFinished();
};

// Runs a blocking call (spooler APIs) on a thread of its own and resumes the
// awaiting coroutine on the caller's thread. `work` must not throw nor touch QObjects.
// Keep the future in a variable before awaiting it: GCC 12 destroys a lambda
// written inside a co_await expression twice.
template <typename Work> QFuture<std::invoke_result_t<Work>> runBlocking(Work work)
{
    using Result = std::invoke_result_t<Work>;
    QPromise<Result> promise;
    QFuture<Result> future = promise.future();
    std::thread([promise = std::move(promise), work = std::move(work)]() mutable {
        promise.start();
        promise.addResult(work());
        promise.finish();
    }).detach();
    return future;
}
