#include "platform/xlsx/zip_writer.h"

#include "platform/memory_trim.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>
#include <zlib.h>

namespace {

// Level 1 deflates an XML sheet about three times as fast as the default
// level, for a file about a fifth larger.
constexpr int kLevel = 1;
// 1980-01-01 00:00, the earliest time the format holds: the same bytes for the
// same rows.
constexpr quint16 kDosTime = 0;
constexpr quint16 kDosDate = (1 << 5) | 1;
constexpr quint64 kLimit = std::numeric_limits<quint32>::max();
constexpr qsizetype kChunk = 1 << 16;

void putLe16(QByteArray &out, quint16 v)
{
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    out.append(b, 2);
}

void putLe32(QByteArray &out, quint32 v)
{
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    out.append(b, 4);
}

[[noreturn]] void tooLarge()
{
    throw std::runtime_error("Classeur trop volumineux");
}

[[noreturn]] void failed()
{
    throw std::runtime_error("Compression impossible");
}

} // namespace

// The compressor's own buffers (some 270 KB at level 1) in one block large enough
// to get pages of its own: they go back to the system when the stream ends, whichever
// thread's arena would have held them.
struct DeflateStream::Z
{
    static constexpr size_t kBlock = size_t(MemoryTrim::kApartBytes) + 32 * 1024;

    z_stream s{};
    std::unique_ptr<char[]> block;
    size_t used = 0;

    static voidpf take(voidpf opaque, uInt items, uInt size)
    {
        auto *z = static_cast<Z *>(opaque);
        const size_t n = (size_t(items) * size + 63) & ~size_t(63);
        if (!z->block)
            z->block.reset(new (std::nothrow) char[kBlock]);
        if (z->block && z->used + n <= kBlock) {
            void *p = z->block.get() + z->used;
            z->used += n;
            return p;
        }
        return std::malloc(n);
    }

    static void give(voidpf opaque, voidpf p)
    {
        auto *z = static_cast<Z *>(opaque);
        const char *at = static_cast<const char *>(p);
        if (!z->block || at < z->block.get() || at >= z->block.get() + kBlock)
            std::free(p);
    }
};

DeflateStream::DeflateStream(bool compress)
{
    m_crc = quint32(crc32(0, nullptr, 0));
    if (!compress)
        return;
    m_z = std::make_unique<Z>();
    m_z->s.zalloc = &Z::take;
    m_z->s.zfree = &Z::give;
    m_z->s.opaque = m_z.get();
    if (deflateInit2(&m_z->s, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        m_z.reset();
        failed();
    }
    // Pages of its own from the start, as it grows too.
    m_out.reserve(qsizetype(MemoryTrim::kApartBytes));
}

DeflateStream::~DeflateStream()
{
    if (m_z)
        deflateEnd(&m_z->s);
}

void DeflateStream::storeBlocks(bool last)
{
    // Each block: its header bits on a byte of their own, then LEN, ~LEN and the bytes.
    qsizetype at = 0;
    do {
        const auto n = quint16(std::min<qsizetype>(m_stored.size() - at, 0xFFFF));
        const bool final = last && at + n == m_stored.size();
        const char head[5] = {char(final ? 1 : 0), char(n & 0xFF), char(n >> 8), char(~n & 0xFF),
                              char((~n >> 8) & 0xFF)};
        m_out.append(head, 5);
        m_out.append(m_stored.constData() + at, n);
        at += n;
    } while (at < m_stored.size());
    m_stored.clear();
}

void DeflateStream::pump(int flush)
{
    z_stream &z = m_z->s;
    for (;;) {
        const qsizetype at = m_out.size();
        m_out.resize(at + kChunk);
        z.next_out = reinterpret_cast<Bytef *>(m_out.data() + at);
        z.avail_out = uInt(kChunk);
        const int rc = deflate(&z, flush);
        m_out.resize(at + kChunk - qsizetype(z.avail_out));
        if (rc == Z_STREAM_ERROR)
            failed();
        if (quint64(m_out.size()) > kLimit)
            tooLarge();
        // Done when zlib left room: all input taken and, for a flush, all output given.
        if (z.avail_out != 0 && (flush != Z_FINISH || rc == Z_STREAM_END))
            return;
    }
}

void DeflateStream::write(QByteArrayView data)
{
    if (m_ended)
        failed();
    // zlib's crc32 of no buffer is the initial value, whatever came before.
    if (data.isEmpty())
        return;
    const auto *p = reinterpret_cast<const Bytef *>(data.data());
    qsizetype left = data.size();
    if (!m_z) {
        m_crc = quint32(crc32_z(m_crc, p, size_t(left)));
        m_size += quint64(left);
        if (m_size > kLimit)
            tooLarge();
        m_stored.append(data);
        return;
    }
    while (left > 0) {
        const auto n = uInt(std::min<qsizetype>(left, 1 << 30));
        m_crc = quint32(crc32(m_crc, p, n));
        m_size += n;
        if (m_size > kLimit)
            tooLarge();
        m_z->s.next_in = const_cast<Bytef *>(p);
        m_z->s.avail_in = n;
        pump(Z_NO_FLUSH);
        p += n;
        left -= n;
    }
}

void DeflateStream::end(bool last)
{
    if (m_ended)
        failed();
    m_ended = true;
    if (!m_z) {
        storeBlocks(last);
        return;
    }
    m_z->s.next_in = nullptr;
    m_z->s.avail_in = 0;
    // A sync flush ends on a byte boundary with no final block: another
    // stream's blocks may follow it.
    pump(last ? Z_FINISH : Z_SYNC_FLUSH);
}

void ZipWriter::add(const char *name, QByteArrayView data)
{
    entry(name, 0, quint32(crc32_z(0, reinterpret_cast<const Bytef *>(data.data()), size_t(data.size()))),
          quint64(data.size()), {data});
}

void ZipWriter::addDeflated(const char *name, std::span<const DeflateStream *const> parts)
{
    quint32 crc = quint32(crc32(0, nullptr, 0));
    quint64 size = 0;
    QList<QByteArrayView> data;
    for (const DeflateStream *part : parts) {
        if (part->size() > quint64(std::numeric_limits<qint32>::max())) // z_off_t may be 32 bits
            tooLarge();
        crc = quint32(crc32_combine(crc, part->crc(), z_off_t(part->size())));
        size += part->size();
        data.append(part->compressed());
    }
    entry(name, 8, crc, size, data);
}

void ZipWriter::entry(const char *name, quint16 method, quint32 crc, quint64 size, const QList<QByteArrayView> &data)
{
    const auto nameLength = static_cast<quint16>(std::strlen(name));
    const qsizetype header = m_out.size();
    if (m_entries == std::numeric_limits<quint16>::max())
        tooLarge();
    quint64 compressed = 0;
    for (QByteArrayView d : data)
        compressed += quint64(d.size());
    if (size > kLimit || compressed > kLimit || quint64(header) + compressed + 30 + nameLength > kLimit)
        tooLarge();

    const auto fields = [&](QByteArray &out) {
        putLe16(out, 20);      // version needed: deflate
        putLe16(out, 1 << 11); // names in UTF-8
        putLe16(out, method);
        putLe16(out, kDosTime);
        putLe16(out, kDosDate);
        putLe32(out, crc);
        putLe32(out, quint32(compressed));
        putLe32(out, quint32(size));
        putLe16(out, nameLength);
        putLe16(out, 0); // extra
    };
    // The rest of the archive, its directory included, in one allocation: the sheet's
    // entry is most of it.
    if (compressed > 4096)
        m_out.reserve(m_out.size() + 30 + nameLength + qsizetype(compressed) + 4096);
    putLe32(m_out, 0x04034b50);
    fields(m_out);
    m_out.append(name, nameLength);
    for (QByteArrayView d : data)
        m_out.append(d);

    putLe32(m_directory, 0x02014b50);
    putLe16(m_directory, 20); // made by: MS-DOS attributes
    fields(m_directory);
    putLe16(m_directory, 0); // comment
    putLe16(m_directory, 0); // disk
    putLe16(m_directory, 0); // internal attributes
    putLe32(m_directory, 0); // external attributes
    putLe32(m_directory, quint32(header));
    m_directory.append(name, nameLength);
    ++m_entries;
}

QByteArray ZipWriter::finish()
{
    const qsizetype directoryAt = m_out.size();
    if (quint64(directoryAt) + quint64(m_directory.size()) + 22 > kLimit)
        tooLarge();
    m_out.append(m_directory);
    putLe32(m_out, 0x06054b50);
    putLe16(m_out, 0);
    putLe16(m_out, 0);
    putLe16(m_out, m_entries);
    putLe16(m_out, m_entries);
    putLe32(m_out, quint32(m_directory.size()));
    putLe32(m_out, quint32(directoryAt));
    putLe16(m_out, 0);
    m_directory.clear();
    m_entries = 0;
    return std::exchange(m_out, QByteArray());
}
