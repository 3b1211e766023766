/*
 * Implements an INI format for QSettings: encode turns a settings map into sections of escaped
 * key=value lines, decode parses text back into a map, and format registers both once through
 * readSettings and writeSettings. On writing, keys go through appendKey and values through
 * variantText and appendString, with typed values in an "@Type(...)" form. On reading, sectionsOf
 * splits the text into sections and nextLine splits those into logical lines. Keys and values are
 * then unescaped before variantOf restores their types. Key case sensitivity and line ends follow
 * the platform.
 */
#include "platform/settingsformat.h"

#include <QDataStream>
#include <QDateTime>
#include <QFileDevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <cstring>

namespace settingsFormat {
namespace {

#ifdef Q_OS_WIN
const char lineEnd[] = "\r\n";
// On Windows QSettings compares keys of this format without case; elsewhere it compares them with
// case.
const Qt::CaseSensitivity keyCase = Qt::CaseInsensitive;
#else
const char lineEnd[] = "\n";
const Qt::CaseSensitivity keyCase = Qt::CaseSensitive;
#endif

const char hexDigits[] = "0123456789ABCDEF";

// Takes a UTF-16 code unit, so characters above 0xFF are never hex digits.
bool isHexDigit(uint c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// ---- writing ----

// Every byte, NULs included.
QString latin1Text(const QByteArray& bytes)
{
    // fromLatin1 maps each byte to the code point of the same value, so any byte sequence survives
    // and toLatin1 on reading gives the same bytes back.
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

// Letters, digits, "_", "-" and "." stand as they are, "/" becomes "\",
// every other character "%XX" or "%UXXXX".
void appendKey(const QString& key, QByteArray& out)
{
    for (const QChar c : key) {
        const uint ch = c.unicode();
        // Example: the key "a b/c" is written as "a%20b\c".
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
            || ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += hexDigits[ch / 16];
            out += hexDigits[ch % 16];
        } else {
            // Example: code 0x20AC is written "%U20AC", with the four nibbles taken from the top
            // down.
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hexDigits[(ch >> shift) & 0xF];
        }
    }
}

// Characters outside printable ASCII as "\x" and their code in hex; quoted
// when the text holds ";", "," or "=", or begins or ends with a blank.
void appendString(const QString& text, QByteArray& out)
{
    const int start = out.size();
    // Records where this value begins, so that quotes can be inserted around its escaped text
    // only.
    bool quote = false;
    // After "\0" or "\xhh" a hex digit would be read as part of the escape.
    bool escapeHexDigit = false;
    for (const QChar c : text) {
        const uint ch = c.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            quote = true;
        // Example: a NUL followed by "1" is written "\0\x31", because "\01" would read back as one
        // octal escape.
        if (escapeHexDigit && isHexDigit(ch)) {
            // escapeHexDigit stays set, because this new "\x" escape would also swallow a hex
            // digit that follows it.
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeHexDigit = false;
        switch (ch) {
        case '\0':
            out += "\\0";
            escapeHexDigit = true;
            break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F || ch >= 0x7F) {
                // QByteArray::number gives lowercase digits without padding; for example, 0x7F
                // becomes "\x7f" and 0x20AC becomes "\x20ac".
                out += "\\x" + QByteArray::number(ch, 16);
                escapeHexDigit = true;
            } else {
                out += char(ch);
            }
        }
    }
    // Only a space is checked at the ends, because tabs and line ends were already escaped above.
    // Example: " a" is written "\" a\"".
    if (quote || (out.size() > start && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

QString variantText(const QVariant& value)
{
    // userType chooses the written form. Strings, numbers, bools and key sequences are written as
    // plain text; byte arrays, rects, sizes and points use "@Type(...)". Anything else becomes a
    // QDataStream dump.
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray:
        return QStringLiteral("@ByteArray(") + latin1Text(value.toByteArray()) + QLatin1Char(')');
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QKeySequence: {
        const QString text = value.toString();
        // Text holding a NUL is wrapped in "@String(...)", which variantOf unwraps back to the
        // plain string.
        if (text.contains(QChar::Null))
            return QStringLiteral("@String(") + text + QLatin1Char(')');
        // A leading "@" is doubled so that reading does not take the text for a typed value; "@x"
        // is written "@@x" and read back as "@x".
        return text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    default: {
        const bool dateTime = value.userType() == QMetaType::QDateTime;
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            // QDateTime values use stream version Qt_5_6 and all other variants use Qt_4_0.
            // variantOf reads with the same pair, so the two places must change together.
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << value;
        }
        // The raw stream bytes become Latin-1 characters here; appendString later escapes the
        // bytes that are not printable.
        return QLatin1String(dateTime ? "@DateTime(" : "@Variant(") + latin1Text(bytes) + QLatin1Char(')');
    }
    }
}

void appendValue(const QVariant& value, QByteArray& out)
{
    // A one-item list of variants is stored whole; a one-item string list
    // as its item.
    const bool list = value.userType() == QMetaType::QStringList
        || (value.userType() == QMetaType::QVariantList && value.toList().size() != 1);
    if (!list) {
        appendString(variantText(value), out);
        return;
    }
    // A one-item QVariantList never reaches this point; it takes the single path above and is
    // written as one "@Variant(...)" dump.
    const QVariantList items = value.toList();
    // An empty list is kept apart from a list holding one empty string.
    if (items.isEmpty())
        out += "@Invalid()";
    // Items are joined with ", " and each is escaped and quoted on its own. An item holding a
    // comma is therefore quoted and does not split when read back.
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ", ";
        appendString(variantText(items.at(i)), out);
    }
}

// ---- reading ----

// One logical line of the text from pos on: blanks and comment lines are
// skipped, a quoted part or an escaped line end does not end it, an
// unquoted ";" does. Moves pos past it; false at the end of the text.
struct Line {
    // Offsets into the text that nextLine scanned; start points past the leading blanks, and the
    // line ends at a line end or an unquoted ";".
    int start = 0;
    int length = 0;
    int equals = -1; // the first unquoted "=", or -1
};

bool nextLine(const QByteArray& text, int& pos, Line& line)
{
    const int size = text.size();
    int start = pos;
    // Leading blanks, empty lines included, are skipped before the line begins.
    while (start < size && isBlank(text.at(start)))
        ++start;
    bool inQuotes = false;
    line.equals = -1;
    int i = start;
    while (i < size) {
        const char ch = text.at(i++);
        if (ch == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            // A line-end byte in the first position only moves the start forward; inside quotes a
            // line end stays part of the line.
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                // Stepping back leaves pos on the line end, which the next call skips as a blank.
                --i;
                break;
            }
        } else if (ch == '\\') {
            // The byte after a backslash never ends the line or toggles the quotes, and an escaped
            // "\r\n" or "\n\r" pair is passed over as one.
            if (i < size) {
                const char escaped = text.at(i++);
                if (i < size) {
                    const char next = text.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';') {
            // A ";" in the first position starts a comment: the rest of its line and the blanks
            // after it are skipped, and the line begins again after them.
            if (i == start + 1) {
                while (i < size && text.at(i) != '\n' && text.at(i) != '\r')
                    ++i;
                while (i < size && isBlank(text.at(i)))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                // A later unquoted ";" ends the line with pos left on it, so the next call reads
                // it as the start of a comment.
                --i;
                break;
            }
        }
    }
    pos = i;
    line.start = start;
    line.length = i - start;
    // The length is zero only when the text is used up, so false means the end of the text.
    return line.length > 0;
}

// "\" stands for "/", "%XX" and "%UXXXX" for the character of that code.
QString unescapedKey(const QByteArray& text, int from, int to)
{
    QString key;
    int i = from;
    while (i < to) {
        const char ch = text.at(i);
        if (ch == '\\') {
            key += QLatin1Char('/');
            ++i;
            continue;
        }
        // A "%" as the last byte of the key is kept as it is.
        if (ch != '%' || i == to - 1) {
            key += QLatin1Char(ch);
            ++i;
            continue;
        }
        // Example: "%20" gives a space and "%U20AC" gives code 0x20AC. After "%U", exactly four
        // hex digits are taken.
        const bool wide = text.at(i + 1) == 'U';
        const int digitsAt = wide ? i + 2 : i + 1;
        const int digits = wide ? 4 : 2;
        bool ok = false;
        // When too few bytes remain or the digits are not hex, ok stays false; the "%" is then
        // kept as text and scanning goes on with the byte after it.
        const int code = digitsAt + digits <= to ? text.mid(digitsAt, digits).toInt(&ok, 16) : 0;
        if (!ok) {
            key += QLatin1Char('%');
            ++i;
            continue;
        }
        key += QChar(ushort(code));
        i = digitsAt + digits;
    }
    return key;
}

void chopTrailingBlanks(QString& text, int limit)
{
    // Drops trailing spaces and tabs but never shortens the text below limit, so blanks that came
    // from escapes or quotes before limit stay.
    int end = text.size();
    while (end > limit && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QLatin1Char('\t')))
        --end;
    text.truncate(end);
}

// The value text between from and to: escapes resolved, quotes removed,
// blanks around unquoted parts dropped. Unquoted commas make it a list.
// Bytes outside escapes are UTF-8 or Latin-1.
bool unescapedValue(const QByteArray& text, int from, int to, bool utf8, QString& single, QStringList& list)
{
    bool isList = false;
    bool inQuotes = false;
    bool partQuoted = false;
    int i = from;
    // Blanks before this length of single were escaped or quoted: they stay.
    int keepUpTo = 0;
    // A value ending inside an escape keeps its trailing blanks.
    bool chopAtEnd = true;
    const auto skipBlanks = [&] {
        while (i < to && (text.at(i) == ' ' || text.at(i) == '\t'))
            ++i;
    };
    // The digits of an escape such as "\x4e" or "\012", as many as follow.
    const auto appendEscaped = [&](uint value, uint base) {
        while (i < to) {
            const char c = text.at(i);
            uint digit = base;
            // (c | 0x20) lowercases a hex letter, so "A" and "a" both give 10.
            if (base == 16 && isHexDigit(uchar(c)))
                digit = c <= '9' ? uint(c - '0') : uint((c | 0x20) - 'a' + 10);
            else if (base == 8 && c >= '0' && c <= '7')
                digit = uint(c - '0');
            if (digit >= base)
                break;
            // The digit count has no limit and the value is stored as 16 bits; for example,
            // "\x10041" gives code 0x0041.
            value = value * base + digit;
            ++i;
        }
        single += QChar(ushort(value));
    };

    skipBlanks();
    keepUpTo = single.size();
    while (i < to) {
        const char ch = text.at(i);
        if (ch == '\\') {
            ++i;
            // A backslash as the value's last byte ends the value, and the trailing blanks are
            // then kept.
            if (i >= to) {
                chopAtEnd = false;
                break;
            }
            const char code = text.at(i++);
            switch (code) {
            case 'a': single += QLatin1Char('\a'); break;
            case 'b': single += QLatin1Char('\b'); break;
            case 'f': single += QLatin1Char('\f'); break;
            case 'n': single += QLatin1Char('\n'); break;
            case 'r': single += QLatin1Char('\r'); break;
            case 't': single += QLatin1Char('\t'); break;
            case 'v': single += QLatin1Char('\v'); break;
            case '"':
            case '?':
            case '\'':
            case '\\':
                single += QLatin1Char(code);
                break;
            case 'x':
                // "\x" with nothing after it also keeps the trailing blanks; "\x" followed by a
                // byte that is not hex adds nothing.
                if (i >= to)
                    chopAtEnd = false;
                else if (isHexDigit(uchar(text.at(i))))
                    appendEscaped(0, 16);
                break;
            default:
                // Example: "\101" gives "A" (octal 101 is 65), and "\0" gives a NUL. An escape
                // that is not listed here, such as "\q", adds nothing.
                if (code >= '0' && code <= '7')
                    appendEscaped(uint(code - '0'), 8);
            }
            if (code == '\n' || code == '\r') {
                // An escaped line end continues the line.
                if (i < to) {
                    const char next = text.at(i);
                    if ((next == '\n' || next == '\r') && next != code)
                        ++i;
                }
            }
            // Everything up to this point came from an escape, so trimming must not reach back
            // into it.
            keepUpTo = single.size();
            continue;
        }
        if (ch == '"') {
            ++i;
            partQuoted = true;
            inQuotes = !inQuotes;
            // After a closing quote, the blanks up to the next part are skipped and the quoted
            // text is shielded from trimming.
            if (!inQuotes) {
                skipBlanks();
                keepUpTo = single.size();
            }
            continue;
        }
        if (ch == ',' && !inQuotes) {
            // Example: "a , b" gives the list "a", "b". An item with any quoted part is not
            // trimmed at all.
            if (!partQuoted)
                chopTrailingBlanks(single, keepUpTo);
            if (!isList) {
                isList = true;
                list.clear();
            }
            list.append(single);
            single.clear();
            partQuoted = false;
            ++i;
            skipBlanks();
            // After a comma, blanks are skipped and trimming may again reach the start of the new
            // item.
            keepUpTo = 0;
            continue;
        }
        int j = i + 1;
        // An unquoted run up to the next backslash, quote or comma is decoded in one piece. Inside
        // quotes a comma still starts a new run, but it falls through to here and is kept as text.
        while (j < to && text.at(j) != '\\' && text.at(j) != '"' && text.at(j) != ',')
            ++j;
        // Run by run, as Qt reads it: a byte-order mark at a run's start is dropped.
        if (utf8)
            single += QString::fromUtf8(text.constData() + i, j - i);
        else
            single += QString::fromLatin1(text.constData() + i, j - i);
        i = j;
    }
    // Trims the last item, or the whole value when there was no comma.
    if (!partQuoted && chopAtEnd)
        chopTrailingBlanks(single, keepUpTo);
    // The last item joins the list only after at least one comma; otherwise single holds the whole
    // value.
    if (isList)
        list.append(single);
    return isList;
}

// "@Rect(1 2 3 4)" from the opening parenthesis at open: "1", "2", "3", "4".
QStringList arguments(const QString& text, int open)
{
    QStringList result;
    QString item;
    // Splits on single spaces up to the first ")"; for example, "@Size(10 20)" from position 5
    // gives "10" and "20". Without a ")", the last item is not added, so the caller's size check
    // fails.
    for (int i = open + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(')')) {
            result.append(item);
            break;
        }
        if (c == QLatin1Char(' ')) {
            result.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    return result;
}

QVariant variantOf(const QString& text)
{
    // Typed forms are tried only when the text starts with "@" and ends with ")". Anything else,
    // and any typed form whose arguments do not fit, comes back as a plain string.
    if (text.startsWith(QLatin1Char('@')) && text.endsWith(QLatin1Char(')'))) {
        if (text.startsWith(QLatin1String("@ByteArray(")))
            return QVariant(text.mid(11, text.size() - 12).toLatin1());
        if (text.startsWith(QLatin1String("@String(")))
            return QVariant(text.mid(8, text.size() - 9));
        const bool dateTime = text.startsWith(QLatin1String("@DateTime("));
        if (dateTime || text.startsWith(QLatin1String("@Variant("))) {
            // The closing ")" stays in the bytes; the stream reads only the variant before it.
            const QByteArray bytes = text.mid(dateTime ? 10 : 9).toLatin1();
            QDataStream stream(bytes);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant value;
            stream >> value;
            return value;
        }
        if (text.startsWith(QLatin1String("@Rect("))) {
            const QStringList a = arguments(text, 5);
            if (a.size() == 4)
                return QVariant(QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt()));
        } else if (text.startsWith(QLatin1String("@Size("))) {
            const QStringList a = arguments(text, 5);
            if (a.size() == 2)
                return QVariant(QSize(a.at(0).toInt(), a.at(1).toInt()));
        } else if (text.startsWith(QLatin1String("@Point("))) {
            const QStringList a = arguments(text, 6);
            if (a.size() == 2)
                return QVariant(QPoint(a.at(0).toInt(), a.at(1).toInt()));
        } else if (text == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    // Undoes the "@" doubling from writing: "@@x" gives "@x".
    if (text.startsWith(QLatin1String("@@")))
        return QVariant(text.mid(1));
    return QVariant(text);
}

QVariant variantOf(const QStringList& items)
{
    QStringList strings = items;
    for (QString& item : strings) {
        // Items that do not start with "@" stay as text.
        if (!item.startsWith(QLatin1Char('@')))
            continue;
        if (!item.startsWith(QLatin1String("@@"))) {
            // A typed item makes the whole value a list of variants.
            QVariantList variants;
            for (const QString& each : items)
                variants.append(variantOf(each));
            // Each original item is converted with the single-value variantOf, so a "@@x" item
            // also becomes "@x" here.
            return variants;
        }
        item.remove(0, 1);
    }
    // With only plain or "@@" items, the result is a QStringList in which each "@@" is reduced to
    // "@".
    return strings;
}

const char byteOrderMark[] = "\xEF\xBB\xBF";

// The sections of the text by name ("" for [General], else the name and
// "/"), each with its lines; a name given twice gathers both parts. A
// byte-order mark hides no section line but stays in the lines before it.
QMap<QString, QByteArray> sectionsOf(const QByteArray& text)
{
    QMap<QString, QByteArray> sections;
    QString current;
    int currentFrom = 0;
    // pos skips the three mark bytes, but currentFrom stays at 0, so the first section's text
    // still begins with them.
    int pos = text.startsWith(byteOrderMark) ? int(sizeof byteOrderMark - 1) : 0;
    Line line;
    const auto closeSection = [&](int end) {
        // operator[] creates the section on first use; a later part with the same name is appended
        // after a "\n".
        QByteArray& lines = sections[current];
        if (!lines.isEmpty())
            lines += '\n';
        lines += text.mid(currentFrom, end - currentFrom);
    };
    while (nextLine(text, pos, line)) {
        // Only lines that begin with "[" matter here; all other lines are collected by byte range
        // in closeSection.
        if (text.at(line.start) != '[')
            continue;
        // The previous section ends just before this header line.
        closeSection(line.start);
        // Within the line: unclosed section lines must not each scan the rest of the text.
        const char* from = text.constData() + line.start;
        const auto* close = static_cast<const char*>(std::memchr(from, ']', size_t(line.length)));
        // Without a "]", the rest of the logical line is the name; for example, "[abc" gives
        // "abc".
        const QByteArray name = close ? text.mid(line.start + 1, int(close - from) - 1).trimmed()
                                      : text.mid(line.start + 1, line.length - 1).trimmed();
        if (name.compare("general", Qt::CaseInsensitive) == 0) {
            current.clear();
        } else {
            // encode writes "%General" for a section named general in any letter case. Here that
            // "%" is dropped rather than unescaped; all other names are unescaped like keys.
            current = name.compare("%general", Qt::CaseInsensitive) == 0 ? QString::fromLatin1(name.mid(1))
                                                                         : unescapedKey(name, 0, name.size());
            current += QLatin1Char('/');
        }
        // The new section's lines begin where nextLine stopped, just after the header line.
        currentFrom = pos;
    }
    closeSection(text.size());
    return sections;
}

bool readSettings(QIODevice& device, QSettings::SettingsMap& settings)
{
    // decode has no failure case, so reading always reports success; malformed lines are skipped
    // or read as text.
    settings = decode(device.readAll());
    return true;
}

// Fails when the file takes less than the whole text, before QSettings
// would let the new file replace the old one.
bool writeSettings(QIODevice& device, const QSettings::SettingsMap& settings)
{
    const QByteArray text = encode(settings);
    // A short write fails the whole save.
    if (device.write(text) != text.size())
        return false;
    // A buffered write only meets the file system here.
    auto* file = qobject_cast<QFileDevice*>(&device);
    return !file || file->flush();
}
}

QSettings::Format format()
{
    // The static makes registration happen once; every later call returns the same format value.
    static const QSettings::Format registered =
        QSettings::registerFormat(QStringLiteral("ini"), readSettings, writeSettings, keyCase);
    return registered;
}

QByteArray encode(const QSettings::SettingsMap& settings)
{
    // Sections in name order, [General] (keys without "/") first.
    QMap<QString, QSettings::SettingsMap> sections;
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
        // Only the first "/" splits the key: "a/b/c" goes to section "a" with key "b/c", which
        // appendKey writes as "b\c".
        const int slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            sections[QString()].insert(it.key(), it.value());
        else
            sections[it.key().left(slash)].insert(it.key().mid(slash + 1), it.value());
    }
    QByteArray text;
    for (auto section = sections.constBegin(); section != sections.constEnd(); ++section) {
        // A blank line separates consecutive sections.
        if (section != sections.constBegin())
            text += lineEnd;
        QByteArray header;
        appendKey(section.key(), header);
        // Example: the keys "x" and "net/port" give "[General]" with "x=...", then a blank line,
        // then "[net]" with "port=...".
        if (header.isEmpty())
            header = "General";
        else if (header.compare("general", Qt::CaseInsensitive) == 0)
            header = "%General";
        text += '[' + header + ']' + lineEnd;
        for (auto it = section->constBegin(); it != section->constEnd(); ++it) {
            appendKey(it.key(), text);
            text += '=';
            appendValue(it.value(), text);
            text += lineEnd;
        }
    }
    return text;
}

QSettings::SettingsMap decode(const QByteArray& text)
{
    QSettings::SettingsMap settings;
    // As in Qt, a byte-order mark makes values UTF-8 but not keys or section names.
    const bool utf8 = text.startsWith(byteOrderMark);
    const QMap<QString, QByteArray> sections = sectionsOf(text);
    for (auto section = sections.constBegin(); section != sections.constEnd(); ++section) {
        const QByteArray& lines = section.value();
        int pos = 0;
        Line line;
        while (nextLine(lines, pos, line)) {
            // Lines without "=" are ignored.
            if (line.equals < 0)
                continue;
            int keyEnd = line.equals;
            // Blanks before the "=" are dropped from the key; nextLine has already skipped those
            // at the start.
            while (keyEnd > line.start && (lines.at(keyEnd - 1) == ' ' || lines.at(keyEnd - 1) == '\t'))
                --keyEnd;
            // The section name already ends in "/", or is empty for [General], so the result is a
            // full key such as "net/port".
            const QString key = section.key() + unescapedKey(lines, line.start, keyEnd);
            QString single;
            QStringList list;
            // The value runs from after the first unquoted "=" to the end of the line, so "a=b=c"
            // gives key "a" and value "b=c".
            const bool isList = unescapedValue(lines, line.equals + 1, line.start + line.length, utf8, single, list);
            // A repeated key keeps the value read last, because QMap::insert replaces an existing
            // entry.
            settings.insert(key, isList ? variantOf(list) : variantOf(single));
        }
    }
    return settings;
}

}
