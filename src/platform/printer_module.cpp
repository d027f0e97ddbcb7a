#include "platform/printer_module.h"

#include "core/api_error.h"
#include "platform/module.h"

#include <QDebug>

namespace {

// Stands for the system's printers when their module is missing: no printer is
// found, and connecting or printing fails with the reason.
class MissingPrinterBackend : public PrinterBackend
{
public:
    explicit MissingPrinterBackend(QString reason)
        : m_reason(std::move(reason))
    {
    }

    // Reported from the event loop, as a real scan reports.
    QCoro::Task<void> startScan() override
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                Q_EMIT devicesChanged({});
                Q_EMIT scanFinished();
            },
            Qt::QueuedConnection);
        co_return;
    }
    void stopScan() override {}
    QList<PrinterInfo> devices() const override { return {}; }
    QCoro::Task<bool> connectPrinter(PrinterInfo) override { co_return false; }
    QCoro::Task<void> send(PrinterInfo, QByteArray) override
    {
        throw ApiError(QStringLiteral("Impression indisponible : module d'impression introuvable (%1)").arg(m_reason));
        co_return;
    }

private:
    QString m_reason;
};

} // namespace

std::unique_ptr<PrinterBackend> loadSystemPrinters()
{
    QString error;
    const auto entry =
        reinterpret_cast<PrinterModuleEntry>(Module::resolve(kPrinterModule, kPrinterModuleEntry, &error));
    if (entry) {
        if (PrinterBackend *backend = entry())
            return std::unique_ptr<PrinterBackend>(backend);
        error = QStringLiteral("aucun back end");
    }
    qWarning("printer module: %s", qPrintable(error));
    return std::make_unique<MissingPrinterBackend>(error);
}
