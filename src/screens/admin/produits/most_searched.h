#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;
class QStackedWidget;
namespace Kit {
class FailureState;
class Pagination;
class RecordTable;
} // namespace Kit

// The shell's home page for index 1: the medicines searched for most, as the
// server ranks them, and the product-list PDF written to the Documents folder.
class MostSearchedMedicamentsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit MostSearchedMedicamentsScreen(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }

    static QString dateCell(const QJsonValue &row);
    static QString designationCell(const QJsonValue &row);
    static QString quantityCell(const QJsonValue &row);

private:
    QCoro::Task<> loadProduits();
    QCoro::Task<> imprimer();
    void _refreshView();

    bool m_loading = true;
    std::optional<QJsonArray> m_rows;
    int m_currentPage = 1;
    int m_lastPage = 1;

    QLineEdit *m_de;
    QLineEdit *m_au;
    QPushButton *m_imprimer;
    QStackedWidget *m_area;
    Kit::RecordTable *m_table;
    QWidget *m_pager;
    Kit::FailureState *m_failure;
    QString m_failureText; // the last load's failure, empty after a success
};
