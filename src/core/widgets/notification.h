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
    // Where the box stands once slid in, in global coordinates.
    QRect restingBox() const { return m_resting; }
    void place(qreal slide);
    // Placed again where its slide stands (the window or a dialog moved).
    void replace() { place(m_slide); }
    // How long it stays once in place.
    int stayMs() const { return m_stayMs; }

    static constexpr int kPadX = 16;
    static constexpr int kPadY = 12;
    static constexpr int kIconSize = 22;
    static constexpr int kGap = 8;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void leave();
    // The message's width in a box of `boxWidth`.
    static int labelWidth(int boxWidth);
    int boxHeightFor(int boxWidth) const;
    QPointer<QWidget> m_host;
    QString m_message;
    bool m_success;
    QLabel *m_label = nullptr;
    qreal m_slide = -1.0; // -1: one toast height above its place, 0: in place
    int m_stayMs = 0;
    int m_textWidth = 0; // the box width its text was broken for
    QRect m_resting;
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
    // Those shown before `toast` (all of them for one not yet listed).
    QList<ToastWidget *> toastsBefore(const ToastWidget *toast) const;

    static constexpr int kMargin = 16;
    static constexpr int kWidth = 320;
    static constexpr int kShadow = 10; // room for the shadow around the box
    static constexpr int kEnterMs = 300;
    static constexpr int kStayMs = 3000;      // the least a toast stays
    static constexpr int kReadMsPerChar = 50; // a longer text stays longer
    static constexpr int kLongestStayMs = 20000;
    static constexpr int kUnknownOutcomeStayMs = 12000; // "Le serveur n'a pas confirmé …"
    // How long a toast of this text stays once in place.
    static int stayMs(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_host;
    QList<QPointer<QWidget>> m_toasts;
    bool m_watching = false;
};

// Shows a toast at the top right of the window: green with a check mark on
// success, red with an error mark otherwise. Toasts shown together stack down
// the corner's column, each whole, the newest below. Returns at once.
void showAppToast(const QString &message, bool success = true);

// A bar at the bottom of the window that holds `context`, above the buttons there,
// shown 4 seconds (a long text longer); clicks go through it. The bar is returned
// (none without a window) for a caller whose state ends sooner.
QWidget *showSnackBar(QWidget *context, const QString &message, bool error = false);
// The same bar on a background of the caller's choice.
QWidget *showSnackBar(QWidget *context, const QString &message, const QColor &background);
