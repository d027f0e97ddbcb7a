#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <utility>

class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

// "Produits retirés du stock": the products withdrawn over a period, a server page
// at a time, with each line's value at purchase price and the total of the lines
// shown; a search box filters the page shown by product name.
class PertesPage : public QWidget
{
    Q_OBJECT
public:
    explicit PertesPage(QWidget *parent = nullptr);

    static constexpr int kFilterDelayMs = 400;
    static constexpr int kNarrowWidth = 780;

    bool isLoading() const { return m_loading; }
    int currentPage() const { return m_currentPage; }
    int lastPage() const { return m_lastPage; }
    const QList<QJsonObject> &rows() const { return m_pertes; }
    // The rows that pass the search box as it stands.
    QList<QJsonObject> filteredRows() const;

    QCoro::Task<> _fetchPertes(int page = 1);
    // The pager's load: the page, the pager kept where it was in the view.
    QCoro::Task<> changePage(int page);

    // A line's value: prix_cession × quantite, both read leniently.
    static double lineValue(const QJsonObject &loss);
    // What DATE shows: created_at up to its first "T"; empty when null.
    static QString dateText(const QJsonObject &loss);
    // The product's name; empty when null or missing.
    static QString designation(const QJsonObject &loss);
    static bool matchesSearch(const QJsonObject &loss, const QString &search);
    // The filter card's item widths for the width inside the card.
    static qreal filterItemWidth(int index, int available);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildFilterCard();
    void _refreshView();
    QWidget *_emptyState();
    QWidget *buildTable(const QList<QJsonObject> &rows);
    QWidget *buildTotal(double total);

    using Period = std::pair<QString, QString>;
    Period periodInFields() const;

    bool m_loading = false;
    int m_currentPage = 1;
    int m_lastPage = 1;
    QList<QJsonObject> m_pertes;
    qsizetype m_unreadable = 0;         // the page's records left out
    std::optional<Period> m_rowsPeriod; // the period the rows shown belong to
    quint64 m_loadsSent = 0;            // a reply to an older load is dropped
    QString m_failureText;              // the failed load shown in place of the rows
    int m_failedPage = 1;

    QLineEdit *m_search = nullptr;
    QLineEdit *m_dateDebut = nullptr;
    QLineEdit *m_dateFin = nullptr;
    QPushButton *m_rechercher = nullptr;
    QTimer *m_filterTimer = nullptr;
    QVBoxLayout *m_contentHost = nullptr;
};
