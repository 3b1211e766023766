/*
 * Builds and reads the "$SIGN" countdown lines. buildSignLine writes one line with its XOR check.
 * parseSignLines walks a received frame line by line: it re-matches each line with the private
 * matcher, recomputes the check over the same span the builder checks, and reports only the lines
 * whose check agrees. The letter tables map the form's list entries to the type and colour
 * characters placed in a line.
 */
#include "protocols/signline.h"

#include "protocols/textscanner.h"

namespace {

// One matched line; check is the value read from at most two hexadecimal digits after the colon.
struct SignLine {
    qint32 address = 0;
    char type = 0;
    char colour = 0;
    qint32 count = 0;
    quint32 check = 0;
};

// The pattern "$SIGN,%d,%c,%c,%d:%02x" at the start of [begin, end).
std::optional<SignLine> matchSignLine(const char* begin, const char* end)
{
    // Each field must follow the one before it directly. The decimal fields may carry leading
    // white space and a sign, and type and colour take any single byte. Nothing after the check is
    // examined.
    TextScanner scan(begin, end);
    if (!scan.literal("$SIGN,"))
        return std::nullopt;
    const auto address = scan.decimal();
    if (!address || !scan.literal(","))
        return std::nullopt;
    const auto type = scan.anyByte();
    if (!type || !scan.literal(","))
        return std::nullopt;
    const auto colour = scan.anyByte();
    if (!colour || !scan.literal(","))
        return std::nullopt;
    const auto count = scan.decimal();
    if (!count || !scan.literal(":"))
        return std::nullopt;
    const auto check = scan.hexadecimal(2);
    if (!check)
        return std::nullopt;
    return SignLine{*address, *type, *colour, *count, *check};
}

} // namespace

std::optional<char> signTypeLetter(int entry)
{
    static const char letters[] = {'P', 'V'};
    // sizeof gives the element count because the array holds plain chars without a terminator.
    if (entry < 0 || entry >= int(sizeof letters))
        return std::nullopt;
    return letters[entry];
}

std::optional<char> signColourLetter(int entry)
{
    static const char letters[] = {'R', 'Y', 'G', 'W'};
    if (entry < 0 || entry >= int(sizeof letters))
        return std::nullopt;
    return letters[entry];
}

quint8 signCheck(const QByteArray& text)
{
    quint8 check = 0;
    for (const char c : text)
        check ^= quint8(c);
    return check;
}

// Example: address 12, type 'P', colour 'R', count 30 give the checked text ",12,P,R,30:". The
// four commas cancel in the XOR, which leaves 0x38, so the line is "$SIGN,12,P,R,30:38" CR LF.
QByteArray buildSignLine(int address, char type, char colour, int count)
{
    QByteArray checked = "," + QByteArray::number(address) + ',' + type + ',' + colour + ','
        + QByteArray::number(count) + ':';
    return "$SIGN" + checked + QByteArray::number(signCheck(checked), 16).toUpper() + "\r\n";
}

std::optional<QString> parseSignLines(const QByteArray& frame)
{
    // Bytes after a NUL or past the byte limit are dropped, so a line cut by the limit fails to
    // match and ends the walk.
    const QByteArray text = textBeforeNul(frame).left(kSignParseBytes);
    const char* const begin = text.constData();
    const char* const end = begin + text.size();
    if (!matchSignLine(begin, end))
        return std::nullopt;

    QString result = QStringLiteral("\n");
    const char* pos = begin;
    for (int lineNo = 0; lineNo < kSignParseLines; ++lineNo) {
        // A tail of 11 bytes or fewer is not tried as a line.
        if (end - pos <= 11)
            break;
        const std::optional<SignLine> line = matchSignLine(pos, end);
        if (!line)
            break;
        // The line matched, so its first comma is right after "$SIGN"; the
        // checked text runs from there to the first ':' after it.
        const int comma = text.indexOf(',', int(pos - begin));
        const int colon = text.indexOf(':', comma + 1);
        // A line whose check disagrees is skipped without ending the walk. When the first line
        // matches but every check fails, the result is just "\n".
        if (colon >= 0 && signCheck(text.mid(comma, colon - comma + 1)) == line->check) {
            result += QStringLiteral("addr:%1  color:%2  type:%3  downCount:%4\n")
                          .arg(QString::number(line->address), QString(QChar::fromLatin1(line->colour)),
                              QString(QChar::fromLatin1(line->type)), QString::number(line->count));
        }
        const int lineEnd = text.indexOf("\r\n", int(pos - begin));
        // A final line without CR LF has already been reported above; it only ends the walk.
        if (lineEnd < 0)
            break;
        pos = begin + lineEnd + 2;
    }
    return result;
}
