/*
 * Builds a RetourProduit from one server record, checking its keys one after another and throwing
 * ApiError of kind Type on the first key that breaks its rule, with that key named in the message.
 * refuse, requireText and requireObject share that one way of failing, so every check ends the
 * same way. Texts pass through Format::plainText before they are kept, while the avatar is kept
 * exactly as sent.
 */
#include "models/retour_produit.h"

#include "core/api_error.h"
#include "core/format.h"

#include <QJsonValue>
#include <cmath>

namespace {

[[noreturn]] void refuse(const QString &what)
{
    throw ApiError(QStringLiteral("Retour invalide : ") + what, ApiError::Kind::Type);
}

QString requireText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        refuse(key);
    return Format::plainText(v.toString());
}

QJsonObject requireObject(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isObject())
        refuse(key);
    return v.toObject();
}

} // namespace

RetourProduit RetourProduit::fromJson(const QJsonObject &json)
{
    RetourProduit r;
    // The id is only checked to be a finite number; it is not kept on the record.
    const QJsonValue id = json.value(QStringLiteral("id"));
    if (!id.isDouble() || !std::isfinite(id.toDouble()))
        refuse(QStringLiteral("id"));

    const QJsonValue quantite = json.value(QStringLiteral("quantite"));
    if (!quantite.isDouble() || !std::isfinite(quantite.toDouble()))
        refuse(QStringLiteral("quantite"));
    r.m_quantite = Format::readCount(quantite);

    const QJsonValue prix = json.value(QStringLiteral("prix_cession"));
    if (prix.isDouble()) {
        r.m_prixCession = prix.toDouble();
    } else if (prix.isString()) {
        bool ok = false;
        r.m_prixCession = prix.toString().trimmed().toDouble(&ok);
        if (!ok)
            refuse(QStringLiteral("prix_cession"));
    } else {
        refuse(QStringLiteral("prix_cession"));
    }

    r.m_createdAt = requireText(json, QStringLiteral("created_at"));
    r.m_designation = requireText(requireObject(json, QStringLiteral("produit")), QStringLiteral("designation"));

    const QJsonObject user = requireObject(json, QStringLiteral("user"));
    r.m_nom = requireText(user, QStringLiteral("nom"));
    // prenom must be a text or the record is refused, yet its value is dropped because no getter
    // shows it.
    requireText(user, QStringLiteral("prenom"));
    r.m_matricule = requireText(user, QStringLiteral("matricule"));
    const QJsonValue avatar = user.value(QStringLiteral("avatar"));
    if (avatar.isString())
        r.m_avatar = avatar.toString();
    else if (!avatar.isNull() && !avatar.isUndefined()) // a missing avatar is none
        refuse(QStringLiteral("avatar"));
    return r;
}
