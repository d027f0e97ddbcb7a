#pragma once

#include "core/http.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class CartCard;
class QPushButton;
class QWidget;

// The validation of a server cart (the till's sale, the credit sale, the purchase
// order), the one step the three pages share:
// - its button is offered only while the lines shown are the server's (the cart's
//   last read, sent after its last change was answered, succeeded), so that the
//   total sent is the total of the lines the server records;
// - the validation is sent once, and counts as a change of the cart;
// - while it is sent the cart cannot change: its lines' buttons and the page's
//   widgets that change it (the add row, the discount) are greyed until its
//   outcome is shown, so the lines recorded are the lines shown;
// - whatever comes back, the cart is read again before the button comes back: a
//   refusal (an emptied cart's "Panier vide") and an unknown outcome (no reply,
//   a 5xx) both show the cart the server holds, an unknown outcome saying what
//   the reloaded cart tells (emptied: recorded).
class CartValidation : public QObject
{
    Q_OBJECT
public:
    struct Texts
    {
        QString success;      // recorded
        QString noReply;      // the request never reached the server
        QString unknownEmpty; // no answer, and the cart read again is empty: recorded
        QString unknownKept;  // no answer, and the cart read again holds lines: not recorded
    };
    enum class Outcome {
        NotSent,     // refused before sending, or one already running
        Recorded,    // answered 2xx
        Emptied,     // no answer, and the cart read again is empty: the server recorded it
        NotRecorded, // refused, unreached, or the cart read again still holds its lines
    };
    // What the page does at given points of a recorded validation.
    struct OnRecorded
    {
        // Before the cart is read again (the receipt of the lines sold).
        std::function<QCoro::Task<>()> beforeReload;
        // Resets the page's amounts, just before the success is shown (and after
        // an unknown outcome whose cart was emptied).
        std::function<void()> reset;
        // The success at once, the reload behind it; else once the emptied cart is shown.
        bool successFirst = false;
    };

    CartValidation(CartCard *cart, QPushButton *button, Texts texts, QObject *parent);

    // The page's widgets that change the cart or what the validation sends of it.
    void lockWhileSent(QList<QWidget *> widgets);
    bool isRunning() const { return m_running; }
    // Why the cart cannot be validated now (not yet the server's, or empty), or a null text.
    QString cartRefusal() const;
    // Sends the validation `request` builds (called once the page's own checks
    // passed) and shows its outcome.
    QCoro::Task<Outcome> run(std::function<QCoro::Task<WriteReply>()> request, OnRecorded onRecorded);

private:
    void showButton();
    void setLocked(bool locked);

    QPointer<CartCard> m_cart;
    QPointer<QPushButton> m_button;
    QList<QPointer<QWidget>> m_locked;
    Texts m_texts;
    bool m_running = false;
};
