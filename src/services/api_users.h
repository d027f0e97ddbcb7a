#pragma once

#include "core/format.h"

#include <QCoroTask>
#include <QJsonArray>

class QObject;

// The staff request class.
class ApiUserService
{
public:
    explicit ApiUserService(QObject *owner = nullptr)
        : m_owner(owner)
    {
    }

    // GET users: the staff records as sent. Throws ApiError: "Token non trouvé"
    // (nothing sent), "Non autorisé" (401), "Erreur serveur" (any other failing
    // status), transport and decoding errors, a type error for a non-array reply.
    QCoro::Task<Format::KeptRecords> listeUser();

private:
    QObject *m_owner;
};
