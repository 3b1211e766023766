/*
 * Implements TextScanner's readers over a fixed [begin, end) range, plus the white-space and NUL
 * helpers. Each reader either consumes its field and advances the cursor, or fails and leaves the
 * cursor where it was. Callers can therefore chain readers and stop at the first failure.
 */
#include "protocols/textscanner.h"

#include <cstring>

bool isCSpace(char c)
{
    // The same six characters as C's isspace in the "C" locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

QByteArray textBeforeNul(const QByteArray& bytes)
{
    const int nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

bool TextScanner::literal(const char* text)
{
    // An empty text always matches and consumes nothing.
    const size_t length = std::strlen(text);
    if (size_t(m_end - m_pos) < length || std::memcmp(m_pos, text, length) != 0)
        return false;
    m_pos += length;
    return true;
}

void TextScanner::skipSpace()
{
    while (m_pos < m_end && isCSpace(*m_pos))
        ++m_pos;
}

std::optional<qint32> TextScanner::decimal()
{
    const char* p = m_pos;
    while (p < m_end && isCSpace(*p))
        ++p;
    bool negative = false;
    if (p < m_end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    qint64 magnitude = 0;
    bool overflow = false;
    for (; p < m_end && *p >= '0' && *p <= '9'; ++p) {
        if (!overflow) {
            magnitude = magnitude * 10 + (*p - '0');
            // Accumulation stops once the magnitude passes 2^31, but the remaining digits are
            // still passed over. 2^31 itself is kept, so "-2147483648" fits while "2147483648" is
            // refused below.
            overflow = magnitude > qint64(1) << 31;
        }
    }
    if (p == digits)
        return std::nullopt;
    const qint64 value = negative ? -magnitude : magnitude;
    if (overflow || value > qint64(INT32_MAX) || value < qint64(INT32_MIN))
        return std::nullopt;
    // The cursor moves only on success, past any white space, the sign and all the digits.
    m_pos = p;
    return qint32(value);
}

std::optional<char> TextScanner::anyByte()
{
    if (m_pos >= m_end)
        return std::nullopt;
    return *m_pos++;
}

std::optional<quint32> TextScanner::hexadecimal(int maxDigits)
{
    const char* p = m_pos;
    while (p < m_end && isCSpace(*p))
        ++p;
    quint32 value = 0;
    int count = 0;
    // Reading stops at maxDigits even when more digits follow. For example, maxDigits 2 on "3F7"
    // yields 0x3F and leaves the cursor on "7".
    for (; p < m_end && count < maxDigits; ++p, ++count) {
        const char c = *p;
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value * 16 + quint32(digit);
    }
    if (count == 0)
        return std::nullopt;
    m_pos = p;
    return value;
}
