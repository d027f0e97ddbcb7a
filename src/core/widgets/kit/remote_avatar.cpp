/*
 * Loads round avatar pictures from web addresses and paints them in a circle.
 * RemoteAvatar::setSource passes its address to AvatarLoader, which answers at once from a
 * session-wide cache of decoded images or adds the avatar to one shared fetch per address. When
 * the reply finishes, each waiting avatar that still exists gets received(), which keeps the image
 * only if that address is still the one it shows. The state set through setState (placeholder,
 * loading, failed, image) chooses what paintEvent draws, and a valid ring colour adds a ring on
 * top in every state.
 */
#include "core/widgets/kit/remote_avatar.h"

#include "core/http.h"
#include "core/widgets/icons.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace Kit {

// The session's pictures and the fetches under way, by address.
class AvatarLoader
{
public:
    static void request(RemoteAvatar *who, const QString &url)
    {
        auto &cache = images();
        if (const auto it = cache.constFind(url); it != cache.constEnd()) {
            who->received(url, *it);
            return;
        }
        auto &waiting = pending();
        // A request for an address already being fetched only joins the waiting list, so one
        // address costs one download however many rows show it.
        const bool started = waiting.contains(url);
        waiting[url].append(who);
        if (started)
            return;
        QNetworkRequest req{QUrl::fromEncoded(url.toUtf8())};
        QNetworkReply *reply = Http::manager()->get(req);
        // Aborting past kMaxBytes ends the reply with an error, so finished hands the waiters a
        // null image and they show the failed state.
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            if (received > RemoteAvatar::kMaxBytes)
                reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, url] {
            // deleteLater, not delete, because the reply is still emitting finished.
            reply->deleteLater();
            QImage image;
            if (reply->error() == QNetworkReply::NoError)
                image = decode(reply->readAll());
            if (!image.isNull()) {
                // A bounded keep: a hostile list of endless distinct addresses must not grow it for ever.
                if (images().size() >= 256)
                    images().clear();
                images().insert(url, image);
            }
            // The list is taken out before the callbacks run, and the QPointer skips avatars
            // destroyed while the fetch was under way.
            const QList<QPointer<RemoteAvatar>> who = pending().take(url);
            for (const QPointer<RemoteAvatar> &w : who)
                if (w)
                    w->received(url, image);
        });
    }

private:
    static QHash<QString, QImage> &images()
    {
        static QHash<QString, QImage> map;
        return map;
    }
    static QHash<QString, QList<QPointer<RemoteAvatar>>> &pending()
    {
        static QHash<QString, QList<QPointer<RemoteAvatar>>> map;
        return map;
    }

    // Kept at the size it is drawn at (twice, for sharp screens).
    static QImage decode(const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The reader gives the size from the header, so a picture past kMaxSide is refused before
        // its pixels are decoded.
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > RemoteAvatar::kMaxSide || size.height() > RemoteAvatar::kMaxSide)
            return QImage();
        QImage image = reader.read();
        if (image.isNull())
            return image;
        // Expanding fills 96×96 with the shorter side: a 200×100 picture becomes 192×96.
        return image.scaled(96, 96, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
};

RemoteAvatar::RemoteAvatar(const Look &look, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    setFixedSize(look.size, look.size);
    setProperty("avatarState", QStringLiteral("placeholder"));
}

void RemoteAvatar::setSource(const std::optional<QString> &url)
{
    // The earlier picture goes first, because a cached answer arrives synchronously inside
    // request() and sets the new one.
    m_image = QImage();
    m_url = url.value_or(QString());
    setProperty("avatarUrl", m_url);
    if (!url) {
        setState(QStringLiteral("placeholder"));
        return;
    }
    setState(QStringLiteral("loading"));
    AvatarLoader::request(this, m_url);
}

void RemoteAvatar::received(const QString &url, const QImage &image)
{
    // An answer for an address this avatar no longer shows.
    if (url != m_url)
        return;
    m_image = image;
    setState(image.isNull() ? QStringLiteral("failed") : QStringLiteral("image"));
}

void RemoteAvatar::setState(const QString &state)
{
    setProperty("avatarState", state);
    update();
}

void RemoteAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF picture =
        QRectF(rect()).adjusted(m_look.pictureInset, m_look.pictureInset, -m_look.pictureInset, -m_look.pictureInset);
    const QString s = state();
    if (s == QLatin1String("image")) {
        QPainterPath clip;
        clip.addEllipse(picture);
        p.setClipPath(clip);
        // The image covers the circle: a 192×96 image in a 40×40 circle scales to 80×40, centred,
        // and the clip trims 20 pixels on each side.
        const QSizeF size = QSizeF(m_image.size()).scaled(picture.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(picture.center().x() - size.width() / 2, picture.center().y() - size.height() / 2,
                            size.width(), size.height());
        p.drawImage(target, m_image);
        p.setClipping(false);
    } else if (s == QLatin1String("placeholder") || m_look.placeholderUntilShown) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_look.fill);
        p.drawEllipse(picture);
        const qreal i = m_look.iconInset;
        if (m_look.icon.isValid())
            Icons::paint(p, Icons::Icon::Person, picture.adjusted(i, i, -i, -i), m_look.icon);
    }
    if (m_look.ring.isValid()) {
        // The stroke's centre sits half the pen width plus a quarter pixel inside the edge, so the
        // whole ring stays inside the widget.
        const qreal half = m_look.ringWidth / 2 + 0.25;
        p.setPen(QPen(m_look.ring, m_look.ringWidth));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(half, half, -half, -half));
    }
}

} // namespace Kit
