#pragma once

#include "models/sales.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;
class SaleCartCard;

namespace Kit {
class AutocompleteField;
}

// The product row of the two sale forms (till and credit sale): the search field,
// the quantity, the shelf and "Ajouter", with what picking and adding do. When
// to search and how to read the reply stay with each form; the row keeps the
// debounce timer and the count that drops a reply to a search no longer shown.
class SaleProductRow : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        int searchDelayMs = 0;
        int focusDelayMs = 0;
        int ajouterHeight = 0;
        QString emptyText; // the popup's text when nothing is found; null keeps the field's own
    };
    // Puts a cell of the row (labelled field or button) into the form's layout.
    using Place = std::function<void(QWidget *cell, int stretch)>;
    // A search's reply; `failure` is the error's text (Kit::failureText) when the
    // exchange failed or its reply could not be read (the reply is then empty).
    struct Fetched
    {
        ProductSearchReply reply;
        std::optional<QString> failure;
    };

    // The cells are made children of `body` and placed one by one, in tab order.
    SaleProductRow(const Options &options, QWidget *body, const Place &place, QWidget *page);

    // Where "Ajouter" sends the line, and what it reloads once the line is in.
    void setCart(SaleCartCard *cart) { m_cart = cart; }

    Kit::AutocompleteField *search() const { return m_search; }
    QLineEdit *quantite() const { return m_quantite; }
    QLineEdit *rayon() const { return m_rayon; }
    QPushButton *ajouter() const { return m_ajouter; }

    std::optional<qint64> selectedProduct() const { return m_selectedProduct; }
    bool isSearching() const;
    QList<QJsonObject> results() const { return m_results; }
    void setResults(QList<QJsonObject> produits) { m_results = std::move(produits); }

    // (Re)starts the debounce; `searchDue` follows once the user stops typing.
    void startSearchTimer();
    // A new search: the replies to the ones before it are dropped.
    quint64 nextSearch() { return ++m_searchSequence; }
    quint64 currentSearch() const { return m_searchSequence; }
    // Sends the search for `text` (`bareArray`: a bare array of products is the
    // list too); none when the row is gone or a later search or a clearing has
    // come since `serial`.
    QCoro::Task<std::optional<Fetched>> fetch(quint64 serial, QString text, bool bareArray);
    // A search that failed: not "nothing found". The failure comes as a toast, the
    // field keeps its text and offers nothing; the next keystroke searches again.
    void showSearchFailure(const QString &text);

    // Stops the search under way, empties the options and drops the pick.
    void viderRecherche();
    void clearFields();
    void selectionner(const QJsonObject &product);
    QCoro::Task<> ajouterAuPanier();

signals:
    void searchDue();

private:
    QWidget *m_page;
    SaleCartCard *m_cart = nullptr;
    Kit::AutocompleteField *m_search = nullptr;
    QLineEdit *m_quantite = nullptr;
    QLineEdit *m_rayon = nullptr;
    QPushButton *m_ajouter = nullptr;
    // Timers, children of the row: nothing fires once the page is gone.
    QTimer *m_searchTimer = nullptr;
    QTimer *m_quantiteFocusTimer = nullptr;
    QTimer *m_searchFocusTimer = nullptr;

    QList<QJsonObject> m_results;
    quint64 m_searchSequence = 0;
    std::optional<qint64> m_selectedProduct;
    bool m_adding = false;
};
