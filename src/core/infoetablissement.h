#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

// The signed-in user and the pharmacy whose identity documents print.
class UserManager
{
public:
    static UserManager &instance();

    // Reads the stored `user`. Both held values are reset before reading, so a new
    // user never prints the previous user's pharmacy. Throws ApiError on a stored
    // text that is not a JSON object.
    QCoro::Task<void> loadUser();
    // The same, done at once (the store is local).
    void loadUserNow();

    QString nom() const { return field(QStringLiteral("nom")); }
    QString adresse() const { return field(QStringLiteral("adresse")); }
    QString ville() const { return field(QStringLiteral("ville")); }
    QString pays() const { return field(QStringLiteral("pays")); }
    QString telephone() const { return field(QStringLiteral("telephone")); }

    const std::optional<QJsonObject> &user() const { return m_user; }
    const std::optional<QJsonObject> &establishment() const { return m_establishment; }

    // Tests start each case from a fresh process state.
    void reset();

private:
    UserManager() = default;
    QString field(const QString &key) const;
    std::optional<QJsonObject> m_user;
    std::optional<QJsonObject> m_establishment;
};

// The pharmacy's address line of invoices: adresse , ville , pays.
QString establishmentAddressLine();
