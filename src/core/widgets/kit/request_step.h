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
    try {
        co_return co_await std::move(request);
    } catch (const ApiError &e) {
        if (unknown)
            *unknown = e.isUnknownOutcome();
        if (alive)
            showAppToast(e.message(), false);
    } catch (const std::exception &e) {
        if (alive)
            showAppToast(ApiError::stripPrefix(QString::fromUtf8(e.what())), false);
    }
    co_return std::nullopt;
}

} // namespace Kit
