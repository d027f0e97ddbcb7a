/*
 * Builds the shared frame of the sign-in and recovery screens. A scrollable background holds a
 * centred white card with the logo, a body and a row of language names. Subclasses fill the body
 * through addIntro, addField, addContent and the button adders. Enter on the screen, or on any
 * widget passed to watchKeys, calls onEnter unless loading. runRecoveryStep loads the client
 * module on demand and runs one request with the main button busy, reporting the outcome as a
 * toast. preparePictures decodes the logo and builds the shadow tile ahead of the first screen.
 */
#include "screens/auth/auth_card.h"

#include "core/api_error.h"
#include "core/widgets/keyboard.h"
#include "core/widgets/kit/card_shadow.h"
#include "core/widgets/kit/spinner.h"
#include "core/widgets/kit/wrapped_label.h"
#include "core/widgets/navigation.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/app/client_module.h"
#include "screens/auth/login.h"

#include <QDebug>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The full-size logo, used when no pre-rendered size fits or when one fails to load.
const QString kLogo = QStringLiteral(":/assets/images/mrv.png");
// The same logo rendered at the card's logo height, and at twice it for sharp screens.
const QString kLogoDrawn = QStringLiteral(":/assets/images/mrv-60.png");
const QString kLogoSharp = QStringLiteral(":/assets/images/mrv-120.png");
// preparePictures and the card both pass this same look to CardShadow.
const Kit::CardShadow::Look kCardShadow{24, QPoint(0, 4), QColor(0, 0, 0, 28), 16};

// Qt's own PNG reader: a reader left to guess first asks every image format
// plugin (GIF, ICO, JPEG, SVG), which loads them all before the first frame.
QPixmap readPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    // A failed read yields a null pixmap, which logoPixmap checks for.
    return QPixmap::fromImage(reader.read());
}

// Decoded and scaled once per screen density: every auth screen shows it.
QPixmap logoPixmap(qreal dpr)
{
    // The cache is keyed by the rounded pixel height, not the ratio, so two ratios that round to
    // the same height share one pixmap.
    static QHash<int, QPixmap> scaled;
    const int height = qRound(AuthScreen::kLogoHeight * dpr);
    if (const auto it = scaled.constFind(height); it != scaled.constEnd())
        return *it;
    // The smallest file meant to cover the height is tried first: kLogoDrawn up to the logo
    // height, kLogoSharp up to 120 pixels, and otherwise the full logo.
    QPixmap pm = readPng(height <= AuthScreen::kLogoHeight ? kLogoDrawn : height <= 120 ? kLogoSharp : kLogo);
    // A sized file that is missing or unreadable falls back to the full logo.
    if (pm.isNull())
        pm = readPng(kLogo);
    if (!pm.isNull()) {
        // The image is scaled only when the file's height differs. Setting the ratio afterwards
        // makes it lay out at kLogoHeight logical pixels.
        if (pm.height() != height)
            pm = pm.scaledToHeight(height, Qt::SmoothTransformation);
        pm.setDevicePixelRatio(dpr);
    }
    // A failed read is cached too, as a null pixmap, so that height is not read again.
    return *scaled.insert(height, pm);
}

// The four language names: they wrap onto a new line when the card is narrow.
class LanguageRow : public QWidget
{
public:
    explicit LanguageRow(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("languageRow"));
        const QStringList names{QStringLiteral("Français"), QStringLiteral("Anglais"), QStringLiteral("Arabe"),
                                QStringLiteral("Chinois")};
        for (const QString &name : names) {
            auto *label = new QLabel(name, this);
            label->setObjectName(QStringLiteral("lang%1Label").arg(name));
            label->setTextFormat(Qt::PlainText);
            label->setFont(AuthScreen::smallStrongFont());
            label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::blue.name()));
            m_labels.append(label);
        }
        // Height-for-width lets the parent layout give the row more height when the names wrap.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(width, false); }
    QSize sizeHint() const override
    {
        int w = 0;
        for (QLabel *l : m_labels)
            w += l->sizeHint().width();
        // The preferred width puts all four names on one line with a gap between each pair.
        w += kGap * (int(m_labels.size()) - 1);
        return {w, arrange(w, false)};
    }
    QSize minimumSizeHint() const override
    {
        int w = 0;
        for (QLabel *l : m_labels)
            w = qMax(w, l->sizeHint().width());
        // The minimum width is the widest name, so each line holds at least one. The height is
        // taken at the current width, or at the one-line width before the widget has any.
        return {w, arrange(width() > 0 ? width() : sizeHint().width(), false)};
    }

protected:
    // Labels are placed only on resize; the hints and heightForWidth call arrange with apply
    // false, only to measure.
    void resizeEvent(QResizeEvent *) override { arrange(width(), true); }

private:
    static constexpr int kGap = 16;
    static constexpr int kLineGap = 6;

    // Lays the labels in centred lines; returns the height they take.
    int arrange(int width, bool apply) const
    {
        // Starts with one empty line, so the first label never opens a new one.
        QList<QList<QLabel *>> lines{{}};
        int used = 0;
        for (QLabel *l : m_labels) {
            const int w = l->sizeHint().width();
            // A label starts a new line when it would overflow, but never onto an empty line. A
            // name wider than the row therefore stays alone and overflows.
            if (!lines.last().isEmpty() && used + kGap + w > width) {
                lines.append(QList<QLabel *>());
                used = 0;
            }
            used += (lines.last().isEmpty() ? 0 : kGap) + w;
            lines.last().append(l);
        }
        int y = 0;
        for (const auto &line : lines) {
            int lineWidth = 0;
            int lineHeight = 0;
            for (QLabel *l : line) {
                lineWidth += l->sizeHint().width();
                lineHeight = qMax(lineHeight, l->sizeHint().height());
            }
            lineWidth += kGap * (int(line.size()) - 1);
            // Each line is centred. A negative offset clamps to 0, so an overflowing line starts
            // at the left edge.
            int x = qMax(0, (width - lineWidth) / 2);
            for (QLabel *l : line) {
                if (apply)
                    l->setGeometry(x, y, l->sizeHint().width(), lineHeight);
                x += l->sizeHint().width() + kGap;
            }
            y += lineHeight + kLineGap;
        }
        return y - kLineGap;
    }

    QList<QLabel *> m_labels;
};

QString buttonStyle(const QColor &color)
{
    // Hover darkens the colour by 12%; disabled shows it at 70% opacity with white text.
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px; }"
                          "QPushButton:hover { background: %2; }"
                          "QPushButton:disabled { background: %3; color: white; }")
        .arg(color.name(), color.darker(112).name(), Theme::rgba(color, 0.7));
}

} // namespace

AuthButton::AuthButton(const QString &text, Tone tone, QWidget *parent)
    : QPushButton(text, parent)
    , m_text(text)
    , m_spinner(new Kit::Spinner(Qt::white, 22, 2.5, this))
{
    m_spinner->setObjectName(QStringLiteral("loadingSpinner"));
    setFixedHeight(AuthScreen::kButtonHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFont(AuthScreen::strongFont());
    setStyleSheet(buttonStyle(tone == Tone::Green ? Theme::brand : Theme::blue));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The spinner sits in a layout centred over the button's face.
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_spinner->hide();
}

void AuthButton::setBusy(bool busy)
{
    m_busy = busy;
    // The caption is kept in m_text, cleared while busy so the spinner shows alone, and restored
    // afterwards.
    setText(busy ? QString() : m_text);
    m_spinner->setVisible(busy);
    // The button is disabled while busy, so a second click cannot start the same request again.
    setEnabled(!busy);
}

void styleAuthField(QLineEdit *edit)
{
    edit->setMinimumHeight(48);
    edit->setFont(AuthScreen::bodyFont());
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid %1; border-radius: 10px;"
                                       " padding: 0 12px; color: %2; }"
                                       "QLineEdit:focus { border: 2px solid %3; }")
                            .arg(Theme::grey300.name(), Theme::textDark.name(), Theme::brand.name()));
}

void AuthScreen::preparePictures()
{
    // Without a primary screen no logo is prepared. The cached logo matches that screen's ratio,
    // so a window on another ratio decodes its own.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        logoPixmap(screen->devicePixelRatio());
    Kit::CardShadow::tile(kCardShadow);
}

QFont AuthScreen::bodyFont()
{
    return Theme::font(14);
}
QFont AuthScreen::strongFont()
{
    return Theme::font(14, QFont::DemiBold);
}
QFont AuthScreen::smallStrongFont()
{
    return Theme::font(13, QFont::DemiBold);
}

AuthScreen::AuthScreen(QWidget *parent)
    : QWidget(parent)
{
    Keyboard::install();
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::background);
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("authScrollArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget makes the content follow the viewport's width, so the stretches can
    // centre the card, and a card taller than the window scrolls.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 24, 16, 24);
    auto *row = new QHBoxLayout;
    m_card = new QFrame;
    m_card->setObjectName(QStringLiteral("authCard"));
    m_card->setMaximumWidth(kCardMaxWidth);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_card->setStyleSheet(QStringLiteral("QFrame#authCard { background: white; border-radius: 16px; }"));
    // The spacers share what the card leaves once it is 480 wide, so it stays centred.
    row->addStretch(1);
    row->addWidget(m_card, 100);
    row->addStretch(1);
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    m_scroll->setWidget(content);
    Kit::CardShadow::attach(m_card, kCardShadow);

    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(28, 32, 28, 28);
    cardLayout->setSpacing(20);
    auto *logo = new QLabel;
    logo->setObjectName(QStringLiteral("logoLabel"));
    logo->setAlignment(Qt::AlignCenter);
    // Comes from the cache that preparePictures may already have filled for this ratio.
    const QPixmap pm = logoPixmap(devicePixelRatioF());
    if (!pm.isNull())
        logo->setPixmap(pm);
    // The fixed height keeps the card's layout the same whether or not the logo loaded.
    logo->setFixedHeight(kLogoHeight);
    cardLayout->addWidget(logo);
    m_body = new QVBoxLayout;
    m_body->setSpacing(16);
    cardLayout->addLayout(m_body);
    cardLayout->addWidget(new LanguageRow);
}

QLabel *AuthScreen::addIntro(const QString &text)
{
    auto *label = new Kit::WrappedLabel(text);
    label->setObjectName(QStringLiteral("introLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(bodyFont());
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::textGrey.name()));
    m_body->addWidget(label);
    return label;
}

QLineEdit *AuthScreen::addField(const QString &label, const QString &objectName, bool masked)
{
    auto *box = new QVBoxLayout;
    box->setSpacing(6);
    auto *caption = new QLabel(label);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(smallStrongFont());
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::textDark.name()));
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    styleAuthField(edit);
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    // Links the caption to its field as the field's buddy.
    caption->setBuddy(edit);
    box->addWidget(caption);
    box->addWidget(edit);
    m_body->addLayout(box);
    // Each field forwards its keys through the filter, because the line edit would otherwise take
    // Enter itself.
    watchKeys(edit);
    return edit;
}

void AuthScreen::addContent(QWidget *widget)
{
    m_body->addWidget(widget);
}
void AuthScreen::addContent(QLayout *layout)
{
    m_body->addLayout(layout);
}

AuthButton *AuthScreen::addMainButton(const QString &text, const QString &objectName)
{
    // setLoading drives only the last main button added here.
    m_main = new AuthButton(text, AuthButton::Tone::Green);
    m_main->setObjectName(objectName);
    m_body->addWidget(m_main);
    return m_main;
}

AuthButton *AuthScreen::addBlueButton(const QString &text, const QString &objectName)
{
    auto *button = new AuthButton(text, AuthButton::Tone::Blue);
    button->setObjectName(objectName);
    m_body->addWidget(button);
    return button;
}

AuthButton *AuthScreen::addBackToLoginButton()
{
    AuthButton *button =
        addBlueButton(QStringLiteral("Retournez sur la page de connexion"), QStringLiteral("backToLoginButton"));
    // Going back to login pushes a new LoginPage onto the stack rather than popping.
    connect(button, &QPushButton::clicked, this, [this] { NavigationStack::of(this)->push(new LoginPage); });
    return button;
}

void AuthScreen::watchKeys(QWidget *widget)
{
    widget->installEventFilter(this);
}

ClientModule *AuthScreen::clientModule()
{
    QString error;
    // After the first success, load returns the held module, so this error path repeats only while
    // loading keeps failing.
    ClientModule *module = ClientModule::load(&error);
    if (!module) {
        qWarning().noquote() << "mirvola_shell:" << error;
        showAppToast(QStringLiteral("Installation incomplète : ") + error, false);
    }
    return module;
}

QCoro::Task<bool> AuthScreen::runRecoveryStep(std::function<QCoro::Task<QString>(ClientModule &)> request,
                                              bool networkDetail)
{
    ClientModule *module = clientModule();
    if (!module)
        co_return false;
    setLoading(true);
    // The screen can be destroyed while the request is pending; after each resume, self is checked
    // before the widget is touched.
    QPointer self(this);
    std::optional<QString> failure;
    bool ok = false;
    try {
        const QString text = co_await request(*module);
        if (!self)
            co_return false;
        ok = true;
        showAppToast(text, true);
    } catch (const ApiError &error) {
        // A server answer with a status shows its own message. Any other ApiError, such as one
        // with status 0, and any std::exception count as a network failure.
        if (error.kind() == ApiError::Kind::Server && error.status() != 0) {
            if (self)
                showAppToast(error.message(), false);
        } else {
            failure = error.message();
        }
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return false;
    // With networkDetail the toast adds the error text after "Erreur réseau : "; without it, only
    // "Erreur réseau" is shown.
    if (failure)
        showAppToast(networkDetail ? QStringLiteral("Erreur réseau : ") + *failure : QStringLiteral("Erreur réseau"),
                     false);
    // Loading ends on success and on each caught failure alike.
    setLoading(false);
    // The result is true only when the request returned text and the screen still exists.
    co_return ok;
}

void AuthScreen::setLoading(bool loading)
{
    m_loading = loading;
    if (m_main)
        m_main->setBusy(loading);
}

bool AuthScreen::handleKey(QKeyEvent *event)
{
    // Only the main keyboard's Enter: the keypad's Enter is another key.
    const bool mainEnter = event->key() == Qt::Key_Return && !(event->modifiers() & Qt::KeypadModifier);
    // Auto-repeat is ignored, so holding Enter submits once.
    if (!mainEnter || event->isAutoRepeat())
        return false;
    // While loading, Enter is still reported as handled, so it is swallowed rather than passed on.
    if (!m_loading)
        onEnter();
    return true;
}

void AuthScreen::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AuthScreen::eventFilter(QObject *watched, QEvent *event)
{
    // For watched fields, returning true keeps Enter from reaching the line edit.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
