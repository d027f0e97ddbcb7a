/*
 * Builds the sign-in page. Its server selector stores the choice in LocalStore and points
 * AppConfig at the matching base URL. Sign-in goes through the client module, stores the token and
 * the user as a pair, then pushes the app shell. The pills and the panel share the makeFade and
 * fadeTo helpers, and each keeps a 0..1 value m_t that its painting blends colours by. While a
 * request runs, the loading flag blocks mode changes, and errors become either the server's own
 * refusal text or a mode-specific connection message.
 */
#include "screens/auth/login.h"

#include "core/api_error.h"
#include "core/config.h"
#include "core/store.h"
#include "core/widgets/kit/timing.h"
#include "core/widgets/navigation.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/app/client_module.h"
#include "screens/auth/email.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <functional>

namespace {

// A file-scope value shared by every LoginPage and read at each sign-in, so setTimeoutForTesting
// affects the next request.
int g_timeoutMs = 15000;

// The panel fill is blended from kLightOrange at t = 0 (local) to kLightGreen at t = 1 (online).
const QColor kLightGreen{0xE8, 0xF5, 0xE9};
const QColor kLightOrange{0xFF, 0xF3, 0xE0};
const QColor kIdleGrey{0xBD, 0xBD, 0xBD};

// Linear blend per channel in floating point, alpha included: t = 0 gives from and t = 1 gives to.
// For example, a red of 0.2 towards 0.6 at t = 0.25 gives 0.3.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(
        from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

// Drives a 0..1 value towards its target over a fixed time.
QVariantAnimation *makeFade(QObject *owner, int ms)
{
    // Parented to owner, so it is deleted with the widget. Only the duration and curve are fixed
    // here; start and end values are set by each fadeTo.
    auto *anim = new QVariantAnimation(owner);
    anim->setDuration(ms);
    anim->setEasingCurve(QEasingCurve::InOutCubic);
    return anim;
}

void fadeTo(QVariantAnimation *anim, qreal &value, qreal target, bool animate)
{
    anim->stop();
    if (!animate) {
        value = target;
        return;
    }
    anim->setStartValue(value);
    anim->setEndValue(target);
    Kit::Motion::start(anim);
}

// One pill of the server selector: a round dot and its label.
class ModePill : public QAbstractButton
{
public:
    // Each animation step stores the value in m_t and repaints.
    ModePill(const QString &label, const QColor &accent, QWidget *parent)
        : QAbstractButton(parent)
        , m_accent(accent)
        , m_fade(makeFade(this, 250))
    {
        setText(label);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QObject::connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_t = v.toReal();
            update();
        });
    }

    // This is the only path that changes the checked state, since nextCheckState does nothing on a
    // click.
    void setSelected(bool selected, bool animate)
    {
        setChecked(selected);
        fadeTo(m_fade, m_t, selected ? 1.0 : 0.0, animate);
        update();
    }

    // The width is only a hint; the expanding policy lets the two pills share the row equally.
    QSize sizeHint() const override { return {120, 44}; }

    // Left and right move to the other pill.
    std::function<void(int key)> onArrow;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Only Left and Right are taken, and only once onArrow is set; other keys, such as Space,
        // keep the button's normal handling.
        if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && onArrow) {
            onArrow(event->key());
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

    // Which pill is chosen is the page's decision, not the click's.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The box stops 2 px short of the bottom so the shadow, drawn 1.5 px lower, stays inside
        // the widget.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -2);
        // The shadow and the white fill fade in together: at m_t = 0.5 the shadow alpha is 11 and
        // the fill is half opaque. An unchosen pill at 0 draws no background.
        if (m_t > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, qRound(22 * m_t)));
            p.drawRoundedRect(box.translated(0, 1.5), 10, 10);
            QColor white = Qt::white;
            white.setAlphaF(m_t);
            p.setBrush(white);
            p.drawRoundedRect(box, 10, 10);
        }
        // The font follows the checked state at once, not m_t, so the weight changes at the start
        // of a fade while the colours blend.
        const QFont f = isChecked() ? AuthScreen::strongFont() : AuthScreen::bodyFont();
        p.setFont(f);
        const int textWidth = QFontMetrics(f).horizontalAdvance(text());
        const qreal dot = 10;
        const qreal gap = 8;
        // Centres dot, gap and text as one group: with a box centre of 60 and text 50 wide, the
        // group is 68 wide and x is 26.
        const qreal x = box.center().x() - (dot + gap + textWidth) / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(mix(kIdleGrey, m_accent, m_t));
        p.drawEllipse(QRectF(x, box.center().y() - dot / 2, dot, dot));
        p.setPen(mix(Theme::textGrey, Theme::textDark, m_t));
        p.drawText(QRectF(x + dot + gap, box.top(), textWidth + 2, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   text());
    }

private:
    QColor m_accent;
    QVariantAnimation *m_fade;
    // Starts unchosen until setSelected is called.
    qreal m_t = 0;
};

} // namespace

// "En ligne" and "Local" side by side; the panel's colours tell the chosen server.
class ConnectionModeSelector : public QWidget
{
public:
    explicit ConnectionModeSelector(QWidget *parent = nullptr)
        : QWidget(parent)
        , m_fade(makeFade(this, 300))
    {
        setObjectName(QStringLiteral("connectionModeSelector"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(4, 4, 4, 4);
        row->setSpacing(4);
        online = new ModePill(QStringLiteral("En ligne"), Theme::primary, this);
        online->setObjectName(QStringLiteral("onlinePillButton"));
        local = new ModePill(QStringLiteral("Local"), Theme::orange, this);
        local->setObjectName(QStringLiteral("localPillButton"));
        row->addWidget(online, 1);
        row->addWidget(local, 1);
        // The arrows choose the pill on their side, as a tap on it would.
        const auto arrow = [this](int key) {
            ModePill *target = key == Qt::Key_Left ? online : local;
            target->setFocus(Qt::TabFocusReason);
            if (!target->isChecked())
                target->click();
        };
        online->onArrow = arrow;
        local->onArrow = arrow;
        QObject::connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_t = v.toReal();
            update();
        });
    }

    // The pills fade over 250 ms and the panel over 300 ms, all with the same animate flag.
    void setOnline(bool isOnline, bool animate)
    {
        online->setSelected(isOnline, animate);
        local->setSelected(!isOnline, animate);
        fadeTo(m_fade, m_t, isOnline ? 1.0 : 0.0, animate);
        update();
    }

    ModePill *online;
    ModePill *local;

protected:
    // The border blends from orange to primary and the fill from light orange to light green, both
    // by m_t.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(mix(Theme::orange, Theme::primary, m_t), 1.2));
        p.setBrush(mix(kLightOrange, kLightGreen, m_t));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 12, 12);
    }

private:
    QVariantAnimation *m_fade;
    // Starts at 1, the online look, matching m_online's default; a stored local choice sets it to
    // 0 without animation while the page is not yet shown.
    qreal m_t = 1;
};

LoginPage::LoginPage(QWidget *parent)
    : AuthScreen(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    addIntro(QStringLiteral("Connectez-vous pour accéder à votre espace de gestion de pharmacie et gérer vos stocks, "
                            "ventes et commandes en toute sécurité."));

    m_selector = new ConnectionModeSelector;
    addContent(m_selector);
    // Clicks are ignored while loading, so the base URL cannot change under a running sign-in.
    // Since nextCheckState is empty, an ignored click also leaves the pills as they were.
    connect(m_selector->online, &QAbstractButton::clicked, this, [this] {
        if (!isLoading())
            changeConnectionMode(true);
    });
    connect(m_selector->local, &QAbstractButton::clicked, this, [this] {
        if (!isLoading())
            changeConnectionMode(false);
    });

    m_emailEdit = addField(QStringLiteral("Email"), QStringLiteral("emailEdit"));
    m_passwordEdit = addField(QStringLiteral("Mot de passe"), QStringLiteral("passwordEdit"), true);
    setTabOrder(m_emailEdit, m_passwordEdit);
    // The page takes the focus when it opens: the e-mail field gets it.
    setFocusProxy(m_emailEdit);

    auto *row = new QHBoxLayout;
    m_rememberBox = new QCheckBox(QStringLiteral("Se souvenir de moi"));
    m_rememberBox->setObjectName(QStringLiteral("rememberCheckBox"));
    m_rememberBox->setFont(bodyFont());
    m_rememberBox->setChecked(true);
    // Always ticked; a click changes nothing.
    connect(m_rememberBox, &QCheckBox::toggled, m_rememberBox, [box = m_rememberBox] { box->setChecked(true); });
    auto *forgot = new QPushButton(QStringLiteral("Mot de passe oublié?"));
    forgot->setObjectName(QStringLiteral("forgotPasswordButton"));
    forgot->setFlat(true);
    forgot->setCursor(Qt::PointingHandCursor);
    forgot->setFont(smallStrongFont());
    forgot->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 0; }"
                                         "QPushButton:hover { text-decoration: underline; }")
                              .arg(Theme::blue.name()));
    connect(forgot, &QPushButton::clicked, this, [this] { NavigationStack::of(this)->push(new EmailPage); });
    row->addWidget(m_rememberBox);
    row->addStretch(1);
    row->addWidget(forgot);
    addContent(row);

    m_connexionButton = addMainButton(QStringLiteral("Connexion"), QStringLiteral("connexionButton"));
    connect(m_connexionButton, &QPushButton::clicked, this, [this] { login(); });

    // Runs last, once the selector exists. The page is not visible yet, so the selector takes its
    // state without a fade.
    loadConnectionMode();
}

int LoginPage::timeoutMs()
{
    return g_timeoutMs;
}
void LoginPage::setTimeoutForTesting(int ms)
{
    g_timeoutMs = ms;
}

void LoginPage::onEnter()
{
    login();
}

void LoginPage::showMode()
{
    // Fades only when the page is shown; otherwise the colours jump.
    m_selector->setOnline(m_online, isVisible());
}

void LoginPage::loadConnectionMode()
{
    // With no stored choice, the online server is used.
    m_online = LocalStore::instance().connectionMode().value_or(true);
    AppConfig::setBaseUrl(AppConfig::baseUrlFor(m_online));
    showMode();
}

void LoginPage::changeConnectionMode(bool online)
{
    // Stored first, so the choice survives even if the URL is never used.
    LocalStore::instance().setConnectionMode(online);
    AppConfig::setBaseUrl(AppConfig::baseUrlFor(online));
    m_online = online;
    showMode();
    showAppToast(online ? QStringLiteral("Mode en ligne activé") : QStringLiteral("Mode local activé"), true);
}

bool LoginPage::saveUser(const QJsonObject &user)
{
    // Stored as compact JSON text; the result is the store's success flag.
    return LocalStore::instance().setUser(QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact)));
}

// Parameters are taken by value so the coroutine frame keeps its own copies across its
// suspensions.
QCoro::Task<bool> LoginPage::saveSession(QString token, QJsonObject user)
{
    LocalStore &store = LocalStore::instance();
    // Read before the overwrite so that it can be put back if the user cannot be stored.
    const std::optional<QString> previousToken = co_await store.token();
    // If the token write fails, nothing has changed and the result is false.
    if (!co_await store.setToken(token))
        co_return false;
    if (saveUser(user))
        co_return true;
    // A new token beside the previous user would sign requests for the wrong account.
    if (previousToken)
        co_await store.setToken(*previousToken);
    else
        co_await store.removeToken();
    co_return false;
}

QCoro::Task<> LoginPage::login()
{
    // Both fields are trimmed, so a password with surrounding spaces is sent without them.
    const QString email = m_emailEdit->text().trimmed();
    const QString password = m_passwordEdit->text().trimmed();
    if (email.isEmpty() || password.isEmpty()) {
        showAppToast(QStringLiteral("Veuillez remplir tous les champs"), false);
        co_return;
    }
    // A null module has already explained itself in a toast, and the loading flag is not yet set.
    ClientModule *client = clientModule();
    if (!client)
        co_return;
    setLoading(true);
    // self is checked after every await; a destroyed page returns without touching its members.
    QPointer self(this);
    bool failed = false;
    bool connectionLost = false;
    std::optional<QString> refusal;
    try {
        const ClientModule::SignedIn session = co_await client->signIn(email, password, g_timeoutMs, this);
        if (!self)
            co_return;
        const bool saved = co_await saveSession(session.token, session.user);
        if (!self)
            co_return;
        // Thrown so that a failed save lands in the same catch. Its kind is not Server, so it
        // shows the "Erreur de connexion" message for the current mode.
        if (!saved)
            throw ApiError(QStringLiteral("Session non enregistrée"), ApiError::Kind::Type, 200);
        NavigationStack::of(this)->push(client->createShell());
    } catch (const ApiError &error) {
        // Only a Server error with a real status shows its own text. Anything else shows a
        // mode-specific message, with "Impossible de joindre" when the connection was lost: an
        // online connection error gives "Impossible de joindre le serveur en ligne".
        if (error.kind() == ApiError::Kind::Server && error.status() != 0)
            refusal = error.message();
        else
            failed = true;
        connectionLost = error.isConnectionError();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (refusal)
        showAppToast(*refusal, false);
    if (failed)
        showAppToast(connectionLost ? (m_online ? QStringLiteral("Impossible de joindre le serveur en ligne")
                                                : QStringLiteral("Impossible de joindre le serveur local"))
                                    : (m_online ? QStringLiteral("Erreur de connexion au serveur en ligne")
                                                : QStringLiteral("Erreur de connexion au serveur local")),
                     false);
    // Reached on success and on every failure while the page still exists.
    setLoading(false);
}
