#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <initializer_list>
#include <memory>

// Raw deflate of data given piece by piece, so that a large entry is never
// held whole. Streams ended with `last = false` stop on a byte boundary and
// may be followed, in one entry, by any other stream.
class DeflateStream
{
public:
    DeflateStream();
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

    struct Z;
    std::unique_ptr<Z> m_z;
    QByteArray m_out;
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
    void add(const char *name, std::initializer_list<QByteArrayView> pieces);
    // An entry made of ended streams, in order; only the last one ended with `last`.
    void addDeflated(const char *name, std::initializer_list<const DeflateStream *> parts);
    QByteArray finish();

private:
    QByteArray m_out;
    QByteArray m_directory;
    quint16 m_entries = 0;
};
