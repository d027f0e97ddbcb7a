#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>

namespace Kit {

// A round picture fetched from an address (a user's avatar). Pictures are kept by
// address for the session and one address is fetched once at a time, so a table
// whose rows show the same few people asks for each picture once.
// The "avatarState" property says what shows: placeholder, loading, image, failed.
class RemoteAvatar : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        int size = 42;
        qreal pictureInset = 3.5; // the picture's circle inside the widget
        qreal iconInset = 6;      // the placeholder's person inside the picture's circle
        QColor fill = QColor(0xF1, 0xF3, 0xF5);
        QColor icon = QColor(0x9C, 0xA3, 0xAF); // invalid: a plain disc, no person
        QColor ring;                            // invalid: no ring
        qreal ringWidth = 1.5;
        bool placeholderUntilShown = false; // the person also while loading and after a failure
    };

    explicit RemoteAvatar(const Look &look, QWidget *parent = nullptr);
    // No address: the placeholder.
    void setSource(const std::optional<QString> &url);
    QString state() const { return property("avatarState").toString(); }

    // Pictures larger than this (in pixels, or in bytes on the wire) are refused.
    static constexpr int kMaxSide = 4096;
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class AvatarLoader;
    void setState(const QString &state);
    void received(const QString &url, const QImage &image);

    Look m_look;
    QString m_url;
    QImage m_image;
};

} // namespace Kit
