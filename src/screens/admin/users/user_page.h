#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class RolesPermissionsDialog;

namespace Kit {
class RequiredDropdown;
}

// The staff page ("Gestion des utilisateurs"): the staff list read once from the
// server, the form "Nouvel utilisateur" (nothing is sent from it) and, per row,
// the role-permission dialog. The shell also shows it for labels no page claims.
class UserPage : public QWidget
{
    Q_OBJECT
public:
    explicit UserPage(QWidget *parent = nullptr);

    // The width of each of the form's seven items for the width inside its card.
    static qreal formItemWidth(qreal available);

    bool isLoading() const { return m_loading; }
    const std::optional<QJsonArray> &staff() const { return m_users; }
    const std::optional<QString> &errorText() const { return m_error; }
    QString chosenGender() const { return m_genre.value_or(QString()); }
    QString chosenBloodGroup() const { return m_groupe.value_or(QString()); }

    static QStringList genderChoices();
    static QStringList bloodGroupChoices();

    QCoro::Task<> loadUsers();
    RolesPermissionsDialog *_showRolesModal(const QJsonObject &user);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildForm();
    QWidget *_buildField(QLineEdit *field, const QString &label, const QString &hint);
    void _listeUtilisateur();
    QWidget *buildTable(const QJsonArray &users);
    QWidget *_emptyState();

    std::optional<QJsonArray> m_users;
    qsizetype m_unreadable = 0; // the staff records left out
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<QString> m_genre;
    std::optional<QString> m_groupe;

    QLineEdit *m_prenom = nullptr;
    QLineEdit *m_nom = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_telephone = nullptr;
    Kit::RequiredDropdown *m_genreDropdown = nullptr;
    Kit::RequiredDropdown *m_groupeDropdown = nullptr;
    QPushButton *m_enregistrer = nullptr;
    QScrollArea *m_sideways = nullptr;
    QScrollArea *m_vertical = nullptr;
    QVBoxLayout *m_listHost = nullptr;
};
