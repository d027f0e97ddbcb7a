#pragma once

#include "models/retour_produit.h"
#include "services/api_ventes.h"

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace Kit {
class AutocompleteField;
class FailureState;
class RecordTable;
} // namespace Kit

// "Retourner un produit": records the return of one product from the catalogue
// the page holds. Closes with Accepted after a recorded return. It cannot be
// closed while its save runs (a return recorded behind a closed dialog would
// leave the page's list out of date).
class RetourProduitDialog : public QDialog
{
    Q_OBJECT
public:
    RetourProduitDialog(QList<QJsonObject> produits, QWidget *parent = nullptr);

    static constexpr int kMaxWidth = 640;

    bool isSaving() const { return m_saving; }
    std::optional<QJsonObject> selectedProduct() const { return m_selected; }
    // The quantity typed as the field's rule reads it, up to the stock; anything else 0.
    qint64 enteredQuantity() const;
    // The selected product's stock as a count; 0 without one.
    qint64 availableStock() const;
    bool isFormValid() const;
    static QString overStockText(qint64 stock);

    QCoro::Task<> _enregistrerRetour();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void selectProduct(const QJsonObject &product);
    void dropProduct();
    void refresh();

    QList<QJsonObject> m_produits;
    std::optional<QJsonObject> m_selected;
    bool m_saving = false;

    Kit::AutocompleteField *m_search = nullptr;
    QAction *m_picked = nullptr;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_quantite = nullptr;
    QLabel *m_dispo = nullptr;
    QLabel *m_quantiteError = nullptr;
    QPlainTextEdit *m_motif = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_annuler = nullptr;
    QPushButton *m_enregistrer = nullptr;
};

// "Retour des produits": the returns recorded over a period and the dialog that
// records a new one.
class RetourProduitPage : public QWidget
{
    Q_OBJECT
public:
    explicit RetourProduitPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const QList<RetourProduit> &retours() const { return m_retours; }
    const QList<QJsonObject> &catalogue() const { return m_produits; }

    // Reloads the returns of the period in the date fields. A failure keeps the
    // rows unless `clearOnFailure`, or unless they belong to another period.
    QCoro::Task<> chargerRetours(bool clearOnFailure = false);
    QCoro::Task<> _chargerProduits();
    void _ouvrirDialog();

    static QString countText(int count) { return QString::number(count) + QStringLiteral(" retour(s)"); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFilterCard();
    QWidget *buildHistoryCard();
    void showRows();
    void layoutFilters();

    QList<RetourProduit> m_retours;
    qsizetype m_unreadable = 0; // returns of the list shown that could not be read
    QLabel *m_unreadableNote = nullptr;
    QList<QJsonObject> m_produits;
    bool m_loading = false;
    quint64 m_loadsSent = 0;
    std::optional<QString> m_shownDebut; // the period of the rows shown, none before a load
    QString m_shownFin;
    QString m_failureText; // the failed load shown in place of the rows
    ApiVenteService m_api;

    QLineEdit *m_debut = nullptr;
    QLineEdit *m_fin = nullptr;
    QPushButton *m_rechercher = nullptr;
    QPushButton *m_retourner = nullptr;
    QWidget *m_filterRow = nullptr;
    QLabel *m_count = nullptr;
    QStackedWidget *m_area = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_empty = nullptr;
    Kit::FailureState *m_failure = nullptr;
    Kit::RecordTable *m_table = nullptr;
};
