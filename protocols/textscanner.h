#pragma once

// A cursor over received text that reads fields the way the devices' own
// C scanning formats do, without ever reading past the data.

#include <QByteArray>
#include <QtGlobal>
#include <optional>

class TextScanner {
public:
    TextScanner(const char* begin, const char* end)
        : m_pos(begin)
        , m_end(end)
    {
    }

    const char* position() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_end; }

    // Consumes text when the data continues with it exactly.
    bool literal(const char* text);
    // C white space (blank, tab, line end, vertical tab, form feed).
    void skipSpace();
    // Optional white space, optional sign, at least one digit; nothing when
    // no digit follows or the number does not fit 32 bits.
    std::optional<qint32> decimal();
    // Exactly one byte, whatever it is.
    std::optional<char> anyByte();
    // Optional white space, then 1 to maxDigits hexadecimal digits.
    std::optional<quint32> hexadecimal(int maxDigits);

private:
    const char* m_pos;
    const char* m_end;
};

bool isCSpace(char c);
// The bytes before the first NUL (all of them when there is none).
QByteArray textBeforeNul(const QByteArray& bytes);
