#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>

// Process-wide news about the session that the shell's widgets follow.
class SessionEvents : public QObject
{
    Q_OBJECT
public:
    static SessionEvents &instance();

signals:
    // The pharmacy's details as the server has just saved them (`id` and the
    // saved texts), so that nothing keeps showing the old identity.
    void pharmacyUpdated(const QJsonObject &pharmacie);
    // The server no longer knows the session (a 401) and the user chose to sign in
    // again: the shell signs out as its logout does.
    void signOutRequested();
};

// The signed-in user and the pharmacy whose identity documents print.
class UserManager
{
public:
    static UserManager &instance();

    // Reads the stored `user` (the store is local: done at once). Both held values
    // are reset before reading, so a new user never prints the previous user's
    // pharmacy. Throws ApiError on a stored text that is not a JSON object.
    void loadUserNow();
    // loadUserNow for the pages and widgets that print or show the pharmacy: a
    // stored user that cannot be read leaves none held (documents then print no
    // pharmacy details, the top bar no stored name), is written to the log with
    // what could not be read, and returns false.
    bool loadUserIfReadable();

    // The pharmacy's name when it is a text that is not blank, else empty: a
    // document prints no name it could not read.
    QString nom() const;
    QString adresse() const { return field(QStringLiteral("adresse")); }
    QString ville() const { return field(QStringLiteral("ville")); }
    QString pays() const { return field(QStringLiteral("pays")); }
    QString telephone() const { return field(QStringLiteral("telephone")); }

    // After the server saved the pharmacy `id`: the saved texts replace those keys
    // of the stored user's first `etablissement_sante` when it is that pharmacy,
    // the user is loaded again and SessionEvents::pharmacyUpdated is sent.
    void pharmacyUpdated(qint64 id, const QJsonObject &texts);
    // A readable pharmacy record the server sent (the top bar's read, the settings
    // page's): when it is the signed-in user's pharmacy (or none is held), its
    // texts become the identity as a save's do, so that a rename made on another
    // workstation reaches this one at its next read.
    void pharmacyRead(const QJsonObject &record);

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
