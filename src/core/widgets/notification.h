#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QVariantAnimation;

// One toast: a frameless window that follows the main window and stays above
// its dialogs, so a toast shows over a modal dialog too.
class ToastWidget : public QWidget
{
    Q_OBJECT
public:
    ToastWidget(QWidget *host, const QString &message, bool success);
    QString message() const { return m_message; }
    bool success() const { return m_success; }
    // The box without its shadow margin, in global coordinates.
    QRect boxGeometry() const;
    void place(qreal slide);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void leave();
    QPointer<QWidget> m_host;
    QString m_message;
    bool m_success;
    QLabel *m_label = nullptr;
};

class ToastHost : public QObject
{
    Q_OBJECT
public:
    static ToastHost &instance();
    void setHost(QWidget *window);
    QWidget *host() const;
    void show(const QString &message, bool success);
    // The toasts still shown, oldest first.
    QList<ToastWidget *> toasts() const;

    static constexpr int kMargin = 16;
    static constexpr int kWidth = 320;
    static constexpr int kShadow = 10; // room for the shadow around the box
    static constexpr int kEnterMs = 300;
    static constexpr int kStayMs = 3000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_host;
    QList<QPointer<ToastWidget>> m_toasts;
};

// Shows a toast at the top right of the window: green with a check mark on
// success, red with an error mark otherwise. Returns at once.
void showAppToast(const QString &message, bool success = true);

// A bar at the bottom of the window that holds `context`, shown 4 seconds; the
// bar is returned (none without a window) for a caller whose state ends sooner.
QWidget *showSnackBar(QWidget *context, const QString &message, bool error = false);
// The same bar on a background of the caller's choice.
QWidget *showSnackBar(QWidget *context, const QString &message, const QColor &background);
