#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <optional>

class QObject;

// The core's own request class.
class ApiService
{
public:
    // GET dashboard: the summary object, or none when the server sends null.
    // Throws ApiError: "Token non trouvé" (nothing sent), "Non autorisé" (401),
    // "Erreur serveur" (any other failing status), transport and decoding errors.
    // The reply is aborted when `owner` goes.
    static QCoro::Task<std::optional<QJsonObject>> fetchDashboard(QObject *owner = nullptr);
};
