#pragma once

#include "core/http.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <optional>

class QObject;

// The expense and loss request class of the analyses pages. It holds nothing but
// the page it works for, whose going aborts the reply; a temporary instance per
// call is fine. Reads fail with "Erreur serveur <status>" (the server's `message`
// when it sent one), the decoder's or the shape error.
class ApiDepensesService
{
public:
    explicit ApiDepensesService(QObject *owner = nullptr);

    // GET depenses?page=, the bearer token alone: the reply's object (`depenses` holds the page).
    QCoro::Task<QJsonObject> listeDepenses(int page);
    // POST depenses {montant, libelle, categories, mode_paiement}, a missing choice
    // as null: recorded with "Dépense ajoutée" or the server's words, refused with
    // them or "Erreur"; throws only when no reply came.
    QCoro::Task<WriteReply> newDepense(QString montant, QString libelle, std::optional<QString> categorie,
                                       std::optional<QString> mode);
    // POST pertes?page= {date_debut, date_fin}, a read: the reply's object
    // (`pertes` holds the page).
    QCoro::Task<QJsonObject> listePertes(int page, QString dateDebut, QString dateFin);

private:
    QPointer<QObject> m_owner;
};
