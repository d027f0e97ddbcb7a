#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>
#include <optional>

class ElidedLabel;
class QToolButton;

// The strip above every page of the shell: the pharmacy's name, read once, and in
// the narrow layout the button that opens the side menu.
class TopBar : public QWidget
{
    Q_OBJECT
public:
    explicit TopBar(QWidget *parent = nullptr);

    static constexpr int kHeight = 64;
    void setMenuButtonVisible(bool visible);
    // The name as shown, in capitals: the pharmacy's `nom`; while it loads, the
    // loading text; after a load without a name, the name stored at sign-in, or
    // the kit's failure text.
    QString titleText() const;
    const std::optional<QJsonObject> &pharmacie() const { return m_pharmacie; }
    // The one load has ended, whatever its outcome.
    bool hasLoaded() const { return m_loaded; }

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
    QToolButton *m_menuButton;
    ElidedLabel *m_title;
};
