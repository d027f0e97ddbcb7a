/*
 * Percent-encodes UTF-8 text as either a URI query component or a path segment; the two differ
 * only in whether a space becomes "+" or "%20". QueryBuilder appends encoded name=value pairs to
 * one byte buffer, joining them with "&".
 */
#include "core/query.h"

namespace {
// Bytes of 0x80 and above never match, so each byte of a non-ASCII character is escaped on its
// own.
bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

QByteArray percentEncode(const QString &text, bool spaceAsPlus)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // In the worst case every byte becomes three characters ("%XX"), so the buffer never grows
    // during the loop.
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else if (c == ' ' && spaceAsPlus) {
            out += '+';
        } else {
            out += '%';
            // The high nibble is written first, then the low one: "é" is UTF-8 C3 A9 and becomes
            // "%C3%A9".
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}
} // namespace

QByteArray encodeQueryComponent(const QString &text)
{
    return percentEncode(text, true);
}
QByteArray encodePathSegment(const QString &text)
{
    return percentEncode(text, false);
}

QueryBuilder &QueryBuilder::add(const QString &name, const QString &value)
{
    // Only pairs after the first are preceded by "&", so "a=1&b=2" has no leading or trailing
    // separator.
    if (!m_text.isEmpty())
        m_text += '&';
    m_text += encodeQueryComponent(name) + '=' + encodeQueryComponent(value);
    return *this;
}
