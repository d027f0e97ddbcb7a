#include "core/widgets/topbar.h"

#include "core/format.h"
#include "core/http.h"
#include "core/infoetablissement.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/theme.h"
#include "services/session_requests.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

TopBar::TopBar(QWidget *parent)
    : QWidget(parent)
    , m_menuButton(new QToolButton(this))
    , m_title(new ElidedLabel(QString(), this))
{
    setObjectName(QStringLiteral("topBar"));
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);

    m_menuButton->setObjectName(QStringLiteral("menuButton"));
    m_menuButton->setIcon(Icons::icon(Icons::Icon::Menu, Theme::textDark, 24));
    m_menuButton->setIconSize(QSize(24, 24));
    m_menuButton->setFixedSize(44, 44);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setCursor(Qt::PointingHandCursor);
    m_menuButton->setToolTip(QStringLiteral("Menu"));
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 22px; }"
                                               "QToolButton:hover { background: #F1F5F9; }"));
    m_menuButton->hide();
    connect(m_menuButton, &QToolButton::clicked, this, &TopBar::menuRequested);
    row->addWidget(m_menuButton);

    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("titleBox"));
    box->setFixedHeight(48);
    box->setStyleSheet(
        QStringLiteral("QFrame#titleBox { background: white; border: 1px solid #E5E7EB; border-radius: 12px; }"));
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(14, 0, 14, 0);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setFont(Theme::font(25, QFont::Bold, Theme::titleFamily()));
    m_title->setTextColor(Theme::deepGreen);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFixedHeight(40);
    boxRow->addWidget(m_title);
    row->addWidget(box, 1);

    // A save on the settings page changes the name at once, not at the next sign-in.
    connect(&SessionEvents::instance(), &SessionEvents::pharmacyUpdated, this, [this](const QJsonObject &saved) {
        const qint64 id = saved.value(QLatin1String("id")).toInteger();
        if (m_pharmacie && m_pharmacie->contains(QLatin1String("id")) &&
            m_pharmacie->value(QLatin1String("id")).toInteger() != id)
            return;
        QJsonObject record = m_pharmacie.value_or(QJsonObject());
        for (auto it = saved.begin(); it != saved.end(); ++it)
            record.insert(it.key(), it.value());
        m_pharmacie = record;
        refresh();
    });

    // A failed read is not final: once the server answers a page, it is asked again,
    // once for that page.
    connect(&RequestEvents::instance(), &RequestEvents::answered, this, [this] {
        if (m_failed && !m_loading && m_retryThisPage) {
            m_retryThisPage = false;
            chargerPharmacie();
        }
    });

    refresh();
    chargerPharmacie();
}

void TopBar::setMenuButtonVisible(bool visible)
{
    m_menuButton->setVisible(visible);
}

QString TopBar::titleText() const
{
    return m_title->text();
}

void TopBar::refresh()
{
    QString nom = m_pharmacie ? Format::text(m_pharmacie->value(QLatin1String("nom"))) : QString();
    // Once the load is over without a name, the name stored at sign-in stands in,
    // else the failure: never a loading word for ever.
    if (nom.isEmpty() && m_loaded) {
        // The shell does not read the stored user itself: read it here.
        if (UserManager::instance().nom().isEmpty()) {
            try {
                UserManager::instance().loadUserNow();
            } catch (const ApiError &) {
                // An unreadable stored user: no name to stand in.
            }
        }
        nom = UserManager::instance().nom();
    }
    if (nom.isEmpty())
        nom = m_loaded ? Kit::loadFailedText() : QStringLiteral("Chargement...");
    m_title->setText(nom.toUpper());
    m_title->update();
}

void TopBar::pageShown()
{
    m_retryThisPage = true;
}

QCoro::Task<> TopBar::chargerPharmacie()
{
    QPointer<TopBar> self(this);
    m_loading = true;
    m_failed = false;
    co_await loadPharmacie();
    if (!self)
        co_return;
    m_loading = false;
    refresh();
}

QCoro::Task<> TopBar::loadPharmacie()
{
    QPointer<TopBar> self(this);
    try {
        const SessionRequests::Pharmacy reply = co_await SessionRequests::pharmacy(this);
        if (!self)
            co_return;
        m_loaded = true;
        switch (reply.kind) {
        case SessionRequests::Pharmacy::Kind::Refused:
            m_failed = true;
            qDebug().noquote() << "Erreur ma-pharmacies:" << reply.refusal;
            co_return;
        case SessionRequests::Pharmacy::Kind::None:
            // No readable pharmacy (null, junk, a record without its id or name) is
            // not a pharmacy read: the last readable name stands in, and the next
            // page reads it again.
            m_failed = true;
            break;
        case SessionRequests::Pharmacy::Kind::Record:
            m_pharmacie = reply.record;
            break;
        }
        refresh();
    } catch (const ApiError &e) {
        if (self) {
            m_loaded = true;
            m_failed = true;
            qDebug().noquote() << "Erreur ma-pharmacies:" << e.message();
        }
    } catch (const std::exception &e) {
        if (self) {
            m_loaded = true;
            m_failed = true;
            qDebug() << "Erreur ma-pharmacies:" << e.what();
        }
    }
}

void TopBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(0xE5, 0xE7, 0xEB));
}
