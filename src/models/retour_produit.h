#pragma once

#include <QJsonObject>
#include <QString>

// A product return as the returns list reads it: the one typed record of the
// client. Built only by fromJson and never changed afterwards.
class RetourProduit
{
public:
    // Throws ApiError (type) when a key breaks its rule: `id` a number; `quantite`
    // a number (a decimal counts truncated, a text fails); `prix_cession` a number
    // or a text that reads as one; `created_at` a text; `produit.designation` a
    // text; `user` with `nom`, `prenom`, `matricule` texts and `avatar` a text or null.
    static RetourProduit fromJson(const QJsonObject &json);

    qint64 quantite() const { return m_quantite; }
    double prixCession() const { return m_prixCession; }
    QString createdAt() const { return m_createdAt; }
    QString designation() const { return m_designation; }
    QString nom() const { return m_nom; }
    QString matricule() const { return m_matricule; }
    QString avatar() const { return m_avatar; } // "" when the server sent null
    double montant() const { return m_prixCession * static_cast<double>(m_quantite); }

private:
    RetourProduit() = default;
    qint64 m_quantite = 0;
    double m_prixCession = 0;
    QString m_createdAt;
    QString m_designation;
    QString m_nom;
    QString m_matricule;
    QString m_avatar;
};
