#pragma once

#include "core/format.h"
#include "core/json_writer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <optional>

class QObject;

// The reply of the four paged product lists: the paging sits under `meta`.
struct ProductPageEnvelope
{
    QJsonArray data; // a null or missing `data` reads as no rows
    int currentPage = 1;
    int lastPage = 1;

    // Throws ApiError (type) when the reply is not an object or when
    // `meta.current_page` / `meta.last_page` is not an integer.
    static ProductPageEnvelope read(const QJsonValue &reply);
};

// The body of a product creation and update, written in the server's key order
// with the two prices as decimals (700 goes out as 700.0).
struct ProductPayload
{
    qint64 rayonId = 0;
    QString designation;
    qint64 quantite = 0;
    double prixCession = 0;
    double prixPublic = 0;
    QString qrcode;
    QString datePeremption;

    JsonWriter toJson() const;
};

// The product request class: paged product lists, the full feeds of the
// spreadsheet exports, product writes, the withdrawal of expired stock, shelves,
// and the pharmacy record and expense deletion that administration uses.
// It holds no state but the object it works for: with an owner, every reply is
// aborted when the owner goes. Each method builds its request before its first
// suspension, so a temporary instance is fine.
//
// Failures are ApiError carrying the French text pages show: reads "Erreur
// serveur <status>", the feeds also "Format de réponse inattendu"; writes the
// reply's `message` or "Erreur serveur"; the methods that check the token fail
// with "Token non trouvé" and send nothing.
class ApiProduitsService
{
public:
    explicit ApiProduitsService(QObject *owner = nullptr);

    // GET produits-v02 ?page&search
    QCoro::Task<QJsonObject> listeProduits(int page, QString search);
    // GET produits-perimes-v02 ?page&search (a failing body is logged)
    QCoro::Task<QJsonObject> listeProduitPerimes(int page, QString search);
    // GET produits-rupture-v02 ?page&search (a failing body is logged)
    QCoro::Task<QJsonObject> listeProduitRupture(int page, QString search);
    // GET produits-peremption-v02 ?page&search (a failing body is logged)
    QCoro::Task<QJsonObject> listeProduitPeremption(int page, QString search);
    // GET produits-plus-vendus-v02 ?page&search: a flat page envelope.
    QCoro::Task<QJsonObject> listeProduitPlusVendu(int page, QString search);
    // GET produits-plus-vus ?page&search= (always an empty search; a failing body is logged)
    QCoro::Task<QJsonObject> listeProduitVues(int page);

    // The whole lists as one array each.
    QCoro::Task<QJsonArray> tousLesProduits();           // GET produits-excel
    QCoro::Task<QJsonArray> tousLesProduitsPerimes();    // GET produits-perimes-excel
    QCoro::Task<QJsonArray> tousLesProduitsRupture();    // GET produits-rupture-excel
    QCoro::Task<QJsonArray> tousLesProduitsPeremption(); // GET produits-peremption-excel
    QCoro::Task<QJsonArray> tousLesProduitsVendus();     // GET produits-vendus-excel

    // POST produits-store; the server's message.
    QCoro::Task<QString> newProduits(ProductPayload product);
    // PUT produits-update/<id>; the server's message.
    QCoro::Task<QString> updateProduit(qint64 id, ProductPayload product);
    // DELETE produits-delete/<id>; the server's message.
    QCoro::Task<QString> deleteProduit(qint64 id);
    // GET perimes-all: takes every expired product out of stock (a GET that writes).
    QCoro::Task<QString> retraitProduit();

    // GET rayons: the shelves that read, and how many were left out. "Non autorisé"
    // on 401, "Erreur serveur" otherwise.
    QCoro::Task<Format::KeptRecords> listeRayon();
    // POST rayons-store {rayons}
    QCoro::Task<QString> newRayon(QString rayons);
    // PUT rayons-update/<id> {rayons}
    QCoro::Task<QString> updateRayon(qint64 id, QString rayons);
    // DELETE rayons-delete/<id>
    QCoro::Task<QString> deleteRayon(qint64 id);

    // GET ma-pharmacies: the pharmacy record.
    QCoro::Task<QJsonObject> maPharmacie();
    // PUT pharmacies/<id> with the given texts as a JSON object, in the order given;
    // the decoded reply.
    using TextFields = QList<QPair<QString, QString>>;
    QCoro::Task<QJsonObject> updatePharmacie(qint64 id, TextFields fields);
    // DELETE depenses-delete/<id>; the server's message.
    QCoro::Task<QString> deleteDepenses(qint64 id);

    // The texts a 200 write without `message` succeeds with.
    static QString newProduitDefault() { return QStringLiteral("Produit enregistré avec succès"); }
    static QString updateProduitDefault() { return QStringLiteral("Produit modifié avec succès"); }
    static QString deleteProduitDefault() { return QStringLiteral("Produit supprimé avec succès"); }
    static QString retraitDefault() { return QStringLiteral("Produits périmés retirés du stock"); }
    static QString newRayonDefault() { return QStringLiteral("Rayon enregistré avec succès"); }
    static QString updateRayonDefault() { return QStringLiteral("Rayon modifié avec succès"); }
    static QString deleteRayonDefault() { return QStringLiteral("Rayon supprimé avec succès"); }
    static QString deleteDepenseDefault() { return QStringLiteral("Dépense supprimée"); }

    static QString unexpectedFormat() { return QStringLiteral("Format de réponse inattendu"); }

private:
    QPointer<QObject> m_owner;
};
