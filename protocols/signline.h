#pragma once

// "$SIGN" lines of the traffic-countdown boards: "$SIGN,<address>,<type>,
// <colour>,<count>:<check>" CR LF, the check being the XOR of the
// characters from the first "," through the ":", in upper-case hexadecimal
// without leading zeros.

#include <QByteArray>
#include <QString>
#include <optional>

// Only the first bytes of a received frame are parsed, and at most this many
// lines of it.
constexpr int kSignParseBytes = 199;
constexpr int kSignParseLines = 15;

// 'P' (motor vehicles) or 'V' (pedestrians) for the type list's entries 0, 1.
std::optional<char> signTypeLetter(int entry);
// 'R', 'Y', 'G', 'W' for the colour list's entries 0..3.
std::optional<char> signColourLetter(int entry);

// XOR of the byte values of text.
quint8 signCheck(const QByteArray& text);

// One line, CR LF included, as Latin-1 bytes.
QByteArray buildSignLine(int address, char type, char colour, int count);

// The readable text of the frame's lines whose check is right: "\n", then
// "addr:%1  color:%2  type:%3  downCount:%4\n" per line. Nothing when the
// frame does not start with a complete line.
std::optional<QString> parseSignLines(const QByteArray& frame);
