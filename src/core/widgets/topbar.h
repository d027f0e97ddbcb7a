#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>
#include <optional>

class ElidedLabel;
class QToolButton;

// The strip above every page of the shell: the pharmacy's name, and in the
// narrow layout the button that opens the side menu. The name is read once; a
// read that failed (a refusal, an unreadable reply, a `null` pharmacy) is made
// again when the server next answers another request, at most once for each page
// shown, so that a pharmacy that cannot be read costs one request a page.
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
    // The last load failed: the next answer of the server brings another, once a page.
    bool hasFailed() const { return m_failed; }
    // The shell shows another page: a failed load may be made once more, at the
    // server's next answer (the bar's first page has that one try too).
    void pageShown();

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
    bool m_retryThisPage = true; // a failed load may be made again for the page shown
    QToolButton *m_menuButton;
    ElidedLabel *m_title;
};
