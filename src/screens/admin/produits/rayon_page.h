#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

namespace Kit {
class FailureState;
class ActionDialog;
class RecordTable;
} // namespace Kit
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The pharmacy's shelves: list, add, rename, delete. The list is not paged.
class RayonPage : public QWidget
{
    Q_OBJECT
public:
    explicit RayonPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }

    // "dd/MM/yyyy" of an ISO date-time; a zone mark is read in UTC, never local time.
    static QString _formatDate(const QString &createdAt);

private:
    QCoro::Task<> loadRayons();
    QCoro::Task<> enregistrer();
    void _showEditModal(qint64 id, const QString &name);
    QCoro::Task<> modifier(QPointer<Kit::ActionDialog> dialog, QPointer<QLineEdit> field, qint64 id);
    void _confirmDelete(qint64 id);
    QCoro::Task<> _deleteRayon(qint64 id);
    void _refreshView();
    void _fillTable();

    bool m_loading = true;
    std::optional<QJsonArray> m_rows;
    qsizetype m_unreadable = 0; // shelves of the list shown that could not be read
    QLabel *m_unreadableNote = nullptr;
    QString m_error;
    int m_loadSeq = 0;

    QLineEdit *m_field;
    QPushButton *m_enregistrer;
    QLabel *m_countChip;
    QStackedWidget *m_area;
    Kit::FailureState *m_failure;
    Kit::RecordTable *m_table;
};
