/*
 * Holds the signed-in user and the first establishment of that user, parsed from the local store's
 * user text, and keeps both in step with the pharmacy records the server saves or returns.
 * loadUserNow fills m_user and m_establishment. pharmacyUpdated rewrites the stored text, reloads
 * it and emits SessionEvents::pharmacyUpdated. pharmacyRead compares a server record with the held
 * identity and calls pharmacyUpdated only when a text differs. The accessors read only the held
 * establishment, so they return empty until a load has found one.
 */
#include "core/infoetablissement.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

SessionEvents &SessionEvents::instance()
{
    // Function-local static: built on first call, and its initialisation is thread-safe under
    // C++11.
    static SessionEvents events;
    return events;
}

UserManager &UserManager::instance()
{
    static UserManager manager;
    return manager;
}

void UserManager::reset()
{
    m_user.reset();
    m_establishment.reset();
}

void UserManager::loadUserNow()
{
    const std::optional<QString> stored = LocalStore::instance().user();
    // Returning before reset means that, with no stored user, whatever was held before stays held.
    if (!stored)
        return;
    // Reset comes before parsing, so a parse failure or throw below leaves no previous pharmacy
    // behind.
    reset();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // A stored `null` leaves nothing held and is not an error.
        if (stored->trimmed() == QLatin1String("null"))
            return;
        throw ApiError(QStringLiteral("Utilisateur enregistré illisible"), ApiError::Kind::Decode);
    }
    m_user = doc.object();
    const QJsonValue list = m_user->value(QStringLiteral("etablissements"));
    // The user stays held even without establishments; only the establishment stays empty.
    if (list.isUndefined() || list.isNull())
        return;
    if (!list.isArray())
        throw ApiError(QStringLiteral("Établissements illisibles"), ApiError::Kind::Type);
    const QJsonArray array = list.toArray();
    if (array.isEmpty())
        return;
    // Only the first entry is read. When it is not an object, the throw leaves m_user set and no
    // establishment.
    if (!array.at(0).isObject())
        throw ApiError(QStringLiteral("Établissements illisibles"), ApiError::Kind::Type);
    const QJsonValue est = array.at(0).toObject().value(QStringLiteral("etablissement_sante"));
    // An `etablissement_sante` that is not an object leaves none held without error.
    if (est.isObject())
        m_establishment = est.toObject();
}

bool UserManager::loadUserIfReadable()
{
    try {
        loadUserNow();
        return true;
    } catch (const ApiError &error) {
        qWarning("stored user: %s", qPrintable(error.message()));
        return false;
    }
}

void UserManager::pharmacyUpdated(qint64 id, const QJsonObject &texts)
{
    LocalStore &store = LocalStore::instance();
    if (const std::optional<QString> stored = store.user()) {
        // The parse result is not checked: unreadable text gives an empty object, the list test
        // then fails, and the store is left as it was.
        QJsonObject user = QJsonDocument::fromJson(stored->toUtf8()).object();
        QJsonArray list = user.value(QStringLiteral("etablissements")).toArray();
        if (!list.isEmpty() && list.at(0).isObject()) {
            QJsonObject first = list.at(0).toObject();
            QJsonObject est = first.value(QStringLiteral("etablissement_sante")).toObject();
            const QJsonValue estId = est.value(QStringLiteral("id"));
            // The stored id must be a JSON number equal to `id`; stored 12 and `id` 12 merges,
            // while a text "12" does not.
            if (estId.isDouble() && estId.toInteger() == id) {
                // Keys in `texts` overwrite the stored ones; every other key of the stored
                // establishment is kept.
                for (auto it = texts.begin(); it != texts.end(); ++it)
                    est.insert(it.key(), it.value());
                first.insert(QStringLiteral("etablissement_sante"), est);
                list.replace(0, first);
                user.insert(QStringLiteral("etablissements"), list);
                store.setUser(QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact)));
            }
        }
    }
    // Reloads whether or not the store was rewritten; a failed reload is only logged.
    loadUserIfReadable();
    // The signal carries the saved texts and the id, not the whole stored record.
    QJsonObject pharmacie = texts;
    pharmacie.insert(QStringLiteral("id"), id);
    emit SessionEvents::instance().pharmacyUpdated(pharmacie);
}

void UserManager::pharmacyRead(const QJsonObject &record)
{
    const std::optional<qint64> id = Format::readId(record.value(QStringLiteral("id")));
    if (!id)
        return;
    QJsonObject texts;
    // All six keys are always set, and a missing or non-text value becomes an empty string, so it
    // also counts as a change below.
    for (const char *key : {"nom", "telephone", "email", "pays", "ville", "adresse"}) {
        const QJsonValue v = record.value(QLatin1String(key));
        texts.insert(QLatin1String(key), v.isString() ? Format::plainText(v.toString()) : QString());
    }
    if (!m_establishment)
        loadUserIfReadable();
    // Reached when the store had no readable establishment either.
    if (!m_establishment) {
        // No identity stored at sign-in: the read one is it until the next page reads the store.
        texts.insert(QStringLiteral("id"), *id);
        // Held in memory only; the store is not written.
        m_establishment = texts;
        QJsonObject pharmacie = texts;
        emit SessionEvents::instance().pharmacyUpdated(pharmacie);
        return;
    }
    // Another pharmacy than the signed-in user's leaves the identity as it is.
    if (Format::readId(m_establishment->value(QStringLiteral("id"))) != id)
        return;
    // Nothing changed: no signal, no write of the stored user.
    bool same = true;
    // Held `nom` "A" against a record's "B" makes `same` false and triggers pharmacyUpdated.
    for (auto it = texts.begin(); it != texts.end() && same; ++it)
        same = field(it.key()) == it.value().toString();
    if (!same)
        pharmacyUpdated(*id, texts);
}

QString UserManager::nom() const
{
    if (!m_establishment)
        return QString();
    const QJsonValue v = m_establishment->value(QStringLiteral("nom"));
    if (!v.isString())
        return QString();
    const QString name = Format::plainText(v.toString());
    // A name of spaces only is returned as empty.
    return name.trimmed().isEmpty() ? QString() : name;
}

QString UserManager::field(const QString &key) const
{
    if (!m_establishment)
        return QString();
    const QJsonValue v = m_establishment->value(key);
    // Null and missing give empty; any other value goes through Format::text.
    if (v.isNull() || v.isUndefined())
        return QString();
    return Format::text(v);
}

QString establishmentAddressLine()
{
    const UserManager &u = UserManager::instance();
    // Empty parts are still joined, so with no address the line is ` ,  , `.
    return u.adresse() + QStringLiteral(" , ") + u.ville() + QStringLiteral(" , ") + u.pays();
}
