#pragma once

#include "models/journal_line.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVariantAnimation;

namespace Kit {
class FailureState;
class RecordTable;
class Pagination;
} // namespace Kit

// "Journal de vente": the sold lines of a period with its totals, the closing of
// the day and the journal saved as PDF.
class JournalVentePage : public QWidget
{
    Q_OBJECT
public:
    explicit JournalVentePage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isClosing() const { return m_closing; }
    // None until a load succeeded (or after a failed load of another period).
    const std::optional<QList<JournalLine>> &lines() const { return m_lines; }
    double remise() const { return m_remise; }

    QCoro::Task<> loadJournals();
    double _calculateTotal() const;
    double _calculateNet();
    void _confirmRetrait();
    QCoro::Task<> _downloadJournalPdf();

    static QString confirmText();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFilterRow();
    QWidget *buildTableArea();
    QCoro::Task<> cloturer();
    void showLines();
    void setClosing(bool closing);
    void layoutFilters();
    bool periodShownIsLoaded() const;

    std::optional<QList<JournalLine>> m_lines;
    double m_remise = 0;
    bool m_loading = true;
    bool m_closing = false;
    quint64 m_loadsSent = 0;
    // The period whose lines are shown, once a load of it succeeded.
    std::optional<std::pair<QString, QString>> m_loadedPeriod;

    QLabel *m_netPill = nullptr;
    QWidget *m_filters = nullptr;
    QList<QWidget *> m_filterCells;
    std::optional<bool> m_narrow;
    QLineEdit *m_debut = nullptr;
    QLineEdit *m_fin = nullptr;
    QPushButton *m_cloturer = nullptr;
    QPushButton *m_telecharger = nullptr;
    QVariantAnimation *m_spin = nullptr;
    QStackedWidget *m_area = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_tableBox = nullptr;
    Kit::FailureState *m_failure = nullptr;
    QString m_failureText; // the failed load shown in place of the lines
    Kit::RecordTable *m_table = nullptr;
    QLabel *m_totalLabel = nullptr;
    QLabel *m_remiseLabel = nullptr;
    QLabel *m_unreadable = nullptr; // the lines left out, under the table
    QLabel *m_netLabel = nullptr;
    QLabel *m_pageLabel = nullptr;
};
