#pragma once

#include "core/api_error.h"
#include "core/widgets/notification.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <optional>
#include <utility>

namespace Kit {

// What one request of a page came to: its result, or the failure's text (an
// ApiError's own message, any other exception's text without "Exception: ")
// and whether it was a write whose answer never came (the server may hold it).
template <typename T> struct Attempt
{
    std::optional<T> value;
    QString failure;
    bool unknown = false;
    bool ok() const { return value.has_value(); }
};

// Runs one request and keeps its failure for the page to say as it wants:
//   const Kit::Attempt<QString> done = co_await Kit::attempt(api.deleteX(id));
//   if (!self) co_return;
template <typename T> QCoro::Task<Attempt<T>> attempt(QCoro::Task<T> request)
{
    Attempt<T> out;
    try {
        out.value = co_await std::move(request);
    } catch (const ApiError &e) {
        out.failure = e.message();
        out.unknown = e.isUnknownOutcome();
    } catch (const std::exception &e) {
        out.failure = ApiError::stripPrefix(QString::fromUtf8(e.what()));
    }
    co_return out;
}

// One request of a page, its failure shown as a red toast: an ApiError's own
// message, any other exception's text without "Exception: ". Nothing is shown
// once `page` is gone. Returns the request's result, or nothing when it failed;
// the page still checks its own pointer after, as a success may outlive it.
//   const std::optional<QString> message = co_await Kit::requestOrToast(this, api.deleteX(id));
// A write whose answer never came sets `unknown` (when given): the page then
// reloads what the write changes, as the server may hold it.
template <typename T>
QCoro::Task<std::optional<T>> requestOrToast(QObject *page, QCoro::Task<T> request, bool *unknown = nullptr)
{
    QPointer<QObject> alive(page);
    Attempt<T> done = co_await attempt(std::move(request));
    if (unknown)
        *unknown = done.unknown;
    if (!done.ok() && alive)
        showAppToast(done.failure, false);
    co_return std::move(done.value);
}

} // namespace Kit
