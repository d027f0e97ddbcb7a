#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>
#include <optional>

class ElidedLabel;
class QToolButton;

// The strip above every page of the shell: the pharmacy's name, and in the
// narrow layout the button that opens the side menu. The name is read once; a
// read that failed is made again when the server next answers any request.
class TopBar : public QWidget
{
    Q_OBJECT
public:
    explicit TopBar(QWidget *parent = nullptr);

    static constexpr int kHeight = 64;
    void setMenuButtonVisible(bool visible);
    // The name as shown, in capitals: the pharmacy's `nom`; while it loads, the
    // loading text; after a load without a name, the name stored at sign-in, or
    // the kit's failure text when none was ever stored.
    QString titleText() const;
    const std::optional<QJsonObject> &pharmacie() const { return m_pharmacie; }
    // The first load has ended, whatever its outcome.
    bool hasLoaded() const { return m_loaded; }
    // The last load failed: the next answer of the server brings another.
    bool hasFailed() const { return m_failed; }

signals:
    void menuRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> chargerPharmacie();
    QCoro::Task<> loadPharmacie();
    void refresh();

    std::optional<QJsonObject> m_pharmacie;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_failed = false;
    QToolButton *m_menuButton;
    ElidedLabel *m_title;
};
