#pragma once

// The product-list PDF: A4 landscape, the signed-in pharmacy's identity, the date, a
// table whose head row repeats on every page, and the count of records. No footer.

#include "platform/pdf/pdf_layout.h"

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QString>
#include <memory>

namespace ListeProduits {

struct Pharmacy
{
    QString name;        // printed in capitals, "PHARMACIE" when empty
    QString addressLine; // after "Adresse : "
    QString telephone;   // after "Téléphone : "
};

// Product records (`rayon`.`rayons`, `designation`, `quantite`, `prix_cession`,
// `prix_public`, `date_expiration` or `date_peremption`) or most-searched rows
// (`produits`.`designation`, `total_recherches`); a cell a record does not carry is empty.
std::unique_ptr<Pdf::Document> document(const QJsonArray &records, const Pharmacy &pharmacy, const QDate &date);
QByteArray build(const QJsonArray &records, const Pharmacy &pharmacy, const QDate &date);

// The pharmacy held by UserManager.
Pharmacy signedInPharmacy();

// Where liste_produits.pdf goes: the user's Documents folder, or the folder a test set.
QString documentsFolder();
// Test seam; an empty path goes back to the user's Documents folder.
void setDocumentsFolder(const QString &path);

} // namespace ListeProduits

// Builds the list for the signed-in pharmacy and today, and writes it over
// <Documents>/liste_produits.pdf. Returns the path written, or an empty text when the
// document could not be built or written (traced on the debug console only).
QString generateListeProduitsPdf(const QJsonArray &records);
// The write step alone, for a list built off the window's thread.
QString writeListeProduitsPdf(const QByteArray &bytes);
