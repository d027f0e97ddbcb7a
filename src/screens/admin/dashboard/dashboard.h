#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>
#include <optional>

class QBoxLayout;
class QScrollArea;
class QVBoxLayout;

// The home page of the shell: the amount cards, the alert centre and the best sellers.
class DashboardPage : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    // The figures came back; false after a failed load.
    bool hasSummary() const { return m_summary.has_value(); }
    static QString unavailableText() { return QStringLiteral("Données indisponibles pour le moment."); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> loadDashboard();
    void _rebuild();
    QWidget *_buildShimmer();
    QWidget *_buildHeader();
    QWidget *_buildAlertCentre();
    QWidget *_buildBestSellers();
    void _applyWidth(int contentWidth);

    bool m_loading = true;
    std::optional<QJsonObject> m_summary;
    QString m_failureText; // what the failure state says when there is no summary
    QScrollArea *m_scroll;
    QWidget *m_content;
    QVBoxLayout *m_column;
    QBoxLayout *m_pair = nullptr; // side by side from 1000 pixels, else stacked
};
