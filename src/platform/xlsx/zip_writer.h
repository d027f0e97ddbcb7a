#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <initializer_list>
#include <memory>
#include <span>

// Raw deflate of data given piece by piece, so that a large entry is never
// held whole. Streams ended with `last = false` stop on a byte boundary and
// may be followed, in one entry, by any other stream. A stream made with
// `compress = false` keeps its data in stored blocks: no compressor to set up
// for a few bytes.
class DeflateStream
{
public:
    explicit DeflateStream(bool compress = true);
    ~DeflateStream();
    DeflateStream(const DeflateStream &) = delete;
    DeflateStream &operator=(const DeflateStream &) = delete;

    // Throws std::runtime_error when zlib fails or the data outgrows the archive.
    void write(QByteArrayView data);
    void end(bool last);

    const QByteArray &compressed() const { return m_out; }
    quint32 crc() const { return m_crc; }
    quint64 size() const { return m_size; }

private:
    void pump(int flush);
    void storeBlocks(bool last);

    struct Z;
    std::unique_ptr<Z> m_z;
    QByteArray m_out;
    QByteArray m_stored;
    quint32 m_crc = 0;
    quint64 m_size = 0;
    bool m_ended = false;
};

// A zip archive built in memory, enough for an XLSX package (no ZIP64: an
// archive that would pass 4 GiB is refused).
class ZipWriter
{
public:
    // Throws std::runtime_error when an entry cannot be compressed or the
    // archive would outgrow the format.
    // A small entry, stored as it is.
    void add(const char *name, QByteArrayView data);
    // An entry made of ended streams, in order; only the last one ended with `last`.
    void addDeflated(const char *name, std::span<const DeflateStream *const> parts);
    void addDeflated(const char *name, std::initializer_list<const DeflateStream *> parts)
    {
        addDeflated(name, std::span(parts.begin(), parts.size()));
    }
    QByteArray finish();

private:
    void entry(const char *name, quint16 method, quint32 crc, quint64 size, const QList<QByteArrayView> &data);

    QByteArray m_out;
    QByteArray m_directory;
    quint16 m_entries = 0;
};
