/*
 * Coroutines that run one PrinterService call and record its outcome in a PrinterCall the test
 * polls. done is set last, after ok or error, and out must stay alive until then.
 */
#include "support/printer_calls.h"

#include "core/api_error.h"
#include "services/printer_service.h"

QCoro::Task<void> connectInto(PrinterInfo printer, PrinterCall *out)
{
    // connecter's own result becomes ok; no ApiError is caught here.
    out->ok = co_await PrinterService::instance().connecter(printer);
    out->done = true;
}

QCoro::Task<void> printInto(QByteArray bytes, PrinterCall *out)
{
    try {
        co_await PrinterService::instance().imprimer(bytes);
        out->ok = true;
    } catch (const ApiError &e) {
        out->error = e.message();
    }
    out->done = true;
}

QCoro::Task<void> scanInto(std::function<void(QList<PrinterInfo>)> onUpdate, PrinterCall *out)
{
    try {
        co_await PrinterService::instance().rechercher(std::move(onUpdate));
        out->ok = true;
    } catch (const ApiError &e) {
        out->error = e.message();
    }
    out->done = true;
}
