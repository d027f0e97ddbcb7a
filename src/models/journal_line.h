#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One sold line of the journal: `designation`, `prix_public`, `quantite` (below 0
// for a return). A missing or unreadable price or quantity counts 0.
struct JournalLine
{
    QJsonObject record;

    QString designation() const;
    double prixPublic() const;
    double quantite() const;
    double montant() const { return quantite() * prixPublic(); }
    bool isNegative() const { return quantite() < 0; }
};

// The reply of `ventes-historic`: its lines and the period's discount.
struct JournalReply
{
    QList<JournalLine> ventes;
    qsizetype unreadable = 0; // the elements of `ventes` left out
    double remise = 0;

    // Throws ApiError (type) when `ventes` is not an array or holds elements of
    // which none is a readable line (Readable::journalLine).
    static JournalReply read(const QJsonObject &reply);
    double total() const;
};
