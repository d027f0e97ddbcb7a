/*
 * Lists, checks and prints to CUPS queues for the printer backend; each queue is shown as a
 * printer of kind Usb whose address is "queue" or "queue/instance". Every blocking CUPS call runs
 * inside runBlocking and is awaited. startScan keeps a QPointer to the backend, so a listing that
 * returns after the backend is gone touches nothing. m_scan numbers the scans, so stopScan or a
 * newer startScan causes an older listing's result to be ignored. Print failures come back as
 * ApiError carrying the spooler's message.
 */
#include "platform/cups/cups_printers.h"

#include "core/api_error.h"

#include <QPointer>
#include <cups/cups.h>

namespace {

struct Queue
{
    QString name;
    QString address;
};

struct Outcome
{
    bool ok = false;
    QString error;
};

// "queue" or "queue/instance", as lp -d takes it.
QString queueAddress(const cups_dest_t &dest)
{
    // Example: queue "receipt" with instance "narrow" gives "receipt/narrow"; a null or empty
    // instance gives the bare name.
    QString address = QString::fromUtf8(dest.name);
    if (dest.instance && *dest.instance)
        address += QLatin1Char('/') + QString::fromUtf8(dest.instance);
    return address;
}

QList<Queue> listQueues()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QList<Queue> out;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t &dest = dests[i];
        const QString address = queueAddress(dest);
        // The description the administrator gave, or the queue name.
        QString name = QString::fromUtf8(cupsGetOption("printer-info", dest.num_options, dest.options)).trimmed();
        if (name.isEmpty())
            name = address;
        out.append({name, address});
    }
    // The whole array from cupsGetDests2 is freed once every name has been copied into QStrings.
    cupsFreeDests(count, dests);
    return out;
}

bool queueExists(const QByteArray &name, const QByteArray &instance)
{
    cups_dest_t *dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return false;
    cupsFreeDests(1, dest);
    return true;
}

QString lastError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

Outcome printRaw(const QByteArray &queue, const QByteArray &bytes)
{
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), "Reçu de vente", 0, nullptr);
    if (job <= 0)
        return {false, QStringLiteral("Impossible de créer la tâche d'impression : %1").arg(lastError())};
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, "recu", CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        // The message is read before cancelling, since the cancel request sets CUPS's last error
        // in turn.
        const QString error = lastError();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return {false, QStringLiteral("Impossible d'envoyer le reçu à l'imprimante : %1").arg(error)};
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), static_cast<size_t>(bytes.size())) !=
        HTTP_STATUS_CONTINUE) {
        const QString error = lastError();
        // The document request opened by cupsStartDocument is closed before the job is cancelled.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return {false, QStringLiteral("Impossible d'envoyer le reçu à l'imprimante : %1").arg(error)};
    }
    // Statuses above IPP_STATUS_OK_EVENTS_COMPLETE lie outside the successful IPP range.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return {false, QStringLiteral("L'imprimante a refusé le reçu : %1").arg(lastError())};
    return {true, {}};
}

std::pair<QByteArray, QByteArray> splitAddress(const QString &address)
{
    // Only the first slash splits: "a/b/c" gives queue "a" and instance "b/c".
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {address.toUtf8(), {}};
    return {address.left(slash).toUtf8(), address.mid(slash + 1).toUtf8()};
}

} // namespace

QCoro::Task<void> CupsPrinterBackend::startScan()
{
    QPointer self(this);
    const quint64 scan = ++m_scan;
    auto listing = runBlocking([] { return listQueues(); });
    const QList<Queue> queues = co_await listing;
    // If the backend is destroyed or a newer scan number is set, this listing is stale, and its
    // queues are dropped unseen.
    if (!self || scan != self->m_scan)
        co_return;
    QList<PrinterInfo> found;
    for (const Queue &queue : queues)
        found.append(PrinterInfo{queue.name, queue.address, PrinterInfo::Kind::Usb, false});
    self->m_devices = found;
    Q_EMIT self->devicesChanged(found);
}

void CupsPrinterBackend::stopScan()
{
    // A listing still running is ignored when it comes back.
    ++m_scan;
}

QCoro::Task<bool> CupsPrinterBackend::connectPrinter(PrinterInfo printer)
{
    // A queue holds no connection: "connected" means the spooler knows it.
    const auto [name, instance] = splitAddress(printer.address);
    // An empty address fails at once, without asking the spooler.
    if (name.isEmpty())
        co_return false;
    auto lookup = runBlocking([name, instance] { return queueExists(name, instance); });
    co_return co_await lookup;
}

QCoro::Task<void> CupsPrinterBackend::send(PrinterInfo printer, QByteArray bytes)
{
    // An instance only names a set of options; the job goes to its queue.
    const QByteArray queue = splitAddress(printer.address).first;
    auto job = runBlocking([queue, bytes] { return printRaw(queue, bytes); });
    const Outcome outcome = co_await job;
    if (!outcome.ok)
        throw ApiError(outcome.error);
}
