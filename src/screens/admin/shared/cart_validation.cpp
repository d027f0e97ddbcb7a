#include "screens/admin/shared/cart_validation.h"

#include "core/api_error.h"
#include "core/widgets/notification.h"
#include "screens/admin/shared/cart_card.h"

#include <QPushButton>
#include <optional>

CartValidation::CartValidation(CartCard *cart, QPushButton *button, Texts texts, QObject *parent)
    : QObject(parent)
    , m_cart(cart)
    , m_button(button)
    , m_texts(std::move(texts))
{
    connect(cart, &CartCard::currentChanged, this, [this] { showButton(); });
    showButton();
}

void CartValidation::showButton()
{
    if (m_button && m_cart)
        m_button->setEnabled(!m_running && m_cart->isCurrent());
}

void CartValidation::lockWhileSent(QList<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        m_locked.append(w);
}

void CartValidation::setLocked(bool locked)
{
    if (m_cart)
        m_cart->setLocked(locked);
    // Disabled as a whole, each keeps its own enabled state for when it comes back.
    for (const QPointer<QWidget> &w : std::as_const(m_locked))
        if (w)
            w->setEnabled(!locked);
}

QString CartValidation::cartRefusal() const
{
    if (const QString stale = m_cart->staleReason(); !stale.isNull())
        return stale;
    // A validation without a line would record an empty invoice.
    if (m_cart->records().isEmpty())
        return QStringLiteral("Le panier est vide");
    return QString();
}

QCoro::Task<CartValidation::Outcome> CartValidation::run(std::function<QCoro::Task<WriteReply>()> request,
                                                         OnRecorded onRecorded)
{
    if (m_running || !m_cart || !m_cart->isCurrent())
        co_return Outcome::NotSent;
    QPointer<CartValidation> self(this);
    QPointer<CartCard> cart = m_cart;
    m_running = true;
    showButton();
    setLocked(true);

    std::optional<WriteReply> reply;
    std::optional<NoReply> noReply;
    {
        CartCard::Change change(cart);
        try {
            reply = co_await request();
        } catch (const std::exception &e) {
            noReply = NoReply::of(e);
        }
        // Never sent, it changed nothing: the lines shown are still the server's.
        if (noReply && !noReply->unknown)
            change.unsent();
    }
    if (!self || !cart)
        co_return Outcome::NotRecorded;

    Outcome outcome = Outcome::NotRecorded;
    if (reply && reply->ok) {
        outcome = Outcome::Recorded;
        if (onRecorded.beforeReload) {
            co_await onRecorded.beforeReload();
            if (!self || !cart)
                co_return outcome;
        }
        // The button comes back once the emptied cart is shown, so that a second
        // press cannot send the lines just recorded.
        if (onRecorded.successFirst) {
            QCoro::Task<bool> reload = cart->_chargerPanier();
            if (onRecorded.reset)
                onRecorded.reset();
            showAppToast(m_texts.success, true);
            co_await reload;
        } else {
            co_await cart->_chargerPanier();
            if (!self || !cart)
                co_return outcome;
            if (onRecorded.reset)
                onRecorded.reset();
            showAppToast(m_texts.success, true);
        }
    } else if (noReply && noReply->unknown) {
        // Perhaps recorded: the cart the server holds tells (a validation empties it).
        const bool loaded = co_await cart->_chargerPanier();
        if (!self || !cart)
            co_return outcome;
        const bool emptied = loaded && cart->records().isEmpty();
        showAppToast(noReply->say(!loaded   ? ErrorText::unknownOutcome()
                                  : emptied ? m_texts.unknownEmpty
                                            : m_texts.unknownKept),
                     false);
        if (emptied) {
            outcome = Outcome::Emptied;
            if (onRecorded.reset)
                onRecorded.reset();
        }
    } else if (noReply) {
        showAppToast(m_texts.noReply, false);
    } else {
        // Refused: nothing recorded; the cart the server holds is shown (an emptied
        // cart's "Panier vide" says the lines are gone).
        showAppToast(reply->message, false);
        co_await cart->_chargerPanier();
    }
    if (!self)
        co_return outcome;
    m_running = false;
    setLocked(false);
    showButton();
    co_return outcome;
}
