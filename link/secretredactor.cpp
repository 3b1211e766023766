/*
 * Masks, for display, the value of every JSON member whose name is secretName. redactSecrets first
 * asks findJsonMembers, which lets QJsonDocument judge the whole text and then walks the bytes.
 * The walk tracks open brackets and whether the next string is a member name, decoding each name
 * the way the parser does so that escaped spellings match too. The String and Number value spans
 * it returns are replaced by mask, and every other byte is copied unchanged. Text the parser
 * refuses falls back to a byte search for the quoted name followed by a colon.
 */
#include "link/secretredactor.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {
const QString secretName = QStringLiteral("mlp");
const QByteArray secretMember = QByteArrayLiteral("\"mlp\"");
const QByteArray mask = QByteArrayLiteral("\"***\"");

bool isBlank(char c)
{
    // These four are the only whitespace bytes JSON allows between tokens.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// End (exclusive) of the JSON value starting at from, or -1 when none starts there.
int valueEnd(const QByteArray& bytes, int from)
{
    const int n = bytes.size();
    if (from >= n)
        return -1;
    // A backslash skips the byte after it, so an escaped quote does not end the string.
    if (bytes.at(from) == '"') {
        for (int i = from + 1; i < n; ++i) {
            if (bytes.at(i) == '\\')
                ++i;
            else if (bytes.at(i) == '"')
                return i + 1;
        }
        return n; // an unterminated text is masked to its end
    }
    int i = from;
    while (i < n && !isBlank(bytes.at(i)) && bytes.at(i) != ',' && bytes.at(i) != '}' && bytes.at(i) != ']')
        ++i;
    // An empty run, such as a comma right after the colon, gives -1 and the occurrence is left
    // unmasked.
    return i > from ? i : -1;
}

// For text that is no JSON document: the name as it is spelt on the wire.
QByteArray redactByLiteralName(const QByteArray& bytes)
{
    int at = bytes.indexOf(secretMember);
    if (at < 0)
        return bytes;
    QByteArray out;
    int copied = 0;
    while (at >= 0) {
        int i = at + secretMember.size();
        while (i < bytes.size() && isBlank(bytes.at(i)))
            ++i;
        // Only a quoted name followed by a colon is masked; "mlp" used as a value, as in
        // "a":"mlp", is kept.
        if (i < bytes.size() && bytes.at(i) == ':') {
            ++i;
            while (i < bytes.size() && isBlank(bytes.at(i)))
                ++i;
            const int end = valueEnd(bytes, i);
            if (end > 0) {
                out.append(bytes.constData() + copied, i - copied);
                out.append(mask);
                copied = end;
                // The search goes on after the masked value, so bytes inside it are never read as
                // a name.
                at = bytes.indexOf(secretMember, end);
                continue;
            }
        }
        at = bytes.indexOf(secretMember, at + secretMember.size());
    }
    out.append(bytes.constData() + copied, bytes.size() - copied);
    return out;
}

// Bytes that end a number or a literal in a document QJsonDocument accepted.
bool endsScalar(char c)
{
    return isBlank(c) || c == ',' || c == ':' || c == '{' || c == '}' || c == '[' || c == ']' || c == '"';
}

// One past the closing quote of the string opening at from, or -1.
int stringEnd(const QByteArray& json, int from)
{
    // The loop starts one past the opening quote; -1 means the closing quote was never found.
    for (int i = from + 1; i < json.size(); ++i) {
        if (json.at(i) == '\\')
            ++i;
        else if (json.at(i) == '"')
            return i + 1;
    }
    return -1;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A string's content (between its quotes) decoded as QJsonDocument decodes
// it: \uXXXX gives one UTF-16 unit, and a backslash before any byte other
// than b, f, n, r, t or u stands for that byte itself.
QString decodedString(const char* p, const char* end)
{
    QString text;
    const char* run = p;
    while (p < end) {
        if (*p != '\\') {
            ++p;
            continue;
        }
        // The plain run before the backslash is added as UTF-8 before the escaped character.
        text += QString::fromUtf8(run, int(p - run));
        // A lone trailing backslash ends the decoding with the text read so far.
        if (++p >= end)
            return text;
        const char escaped = *p++;
        switch (escaped) {
        case 'b': text += QChar(0x08); break;
        case 'f': text += QChar(0x0C); break;
        case 'n': text += QChar(0x0A); break;
        case 'r': text += QChar(0x0D); break;
        case 't': text += QChar(0x09); break;
        case 'u': {
            ushort unit = 0;
            for (int k = 0; k < 4 && p < end; ++k, ++p)
                unit = ushort(unit << 4 | qMax(0, hexDigit(*p)));
            text += QChar(unit);
            break;
        }
        // For example, \" gives '"' and \/ gives '/'.
        default: text += QChar(uchar(escaped)); break;
        }
        run = p;
    }
    text += QString::fromUtf8(run, int(p - run));
    return text;
}
}

std::optional<QVector<JsonMemberSpan>> findJsonMembers(const QByteArray& json, const QString& name)
{
    QJsonParseError error;
    // Only the parse verdict is used; the document itself is discarded.
    QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;

    // The walk below trusts the parser's verdict: it only tells names from
    // values and keeps byte offsets.
    struct Open {
        char bracket;
        int member; // the found member this container is the value of, or -1
    };
    QVector<Open> open;
    QVector<JsonMemberSpan> found;
    // nameNext is true when the next string in an object is a member name. awaitingValue is the
    // index in found of a matched name whose value has not been seen yet.
    bool nameNext = false;
    int awaitingValue = -1;
    // Fills in the value span of the pending member, if any, then clears it so that later values
    // are not attributed to that member.
    const auto valueAt = [&](int begin, int end, JsonValueKind kind) {
        const int member = awaitingValue;
        awaitingValue = -1;
        if (member >= 0) {
            found[member].valueBegin = begin;
            found[member].valueEnd = end;
            found[member].valueKind = kind;
        }
        return member;
    };

    const int n = json.size();
    // A three-byte prefix is skipped, and offsets still count from the start of json.
    int i = n > 3 && json.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < n) {
        const char c = json.at(i);
        if (isBlank(c)) {
            ++i;
            continue;
        }
        switch (c) {
        case '{':
        case '[':
            open.append({c, valueAt(i, i + 1, JsonValueKind::Container)});
            nameNext = c == '{';
            ++i;
            break;
        case '}':
        case ']': {
            if (open.isEmpty())
                return std::nullopt;
            const Open closed = open.takeLast();
            if (closed.member >= 0)
                found[closed.member].valueEnd = i + 1;
            nameNext = false;
            ++i;
            break;
        }
        case ',':
            // After a comma inside an object, the next string is a name; inside an array, it is a
            // value.
            nameNext = !open.isEmpty() && open.last().bracket == '{';
            ++i;
            break;
        case ':':
            ++i;
            break;
        case '"': {
            const int end = stringEnd(json, i);
            if (end < 0)
                return std::nullopt;
            if (nameNext) {
                nameNext = false;
                awaitingValue = -1;
                if (decodedString(json.constData() + i + 1, json.constData() + end - 1) == name) {
                    // The value fields start at the name's end with kind Literal until the value
                    // is seen. Duplicate names each get their own entry.
                    found.append({i, end, end, end, JsonValueKind::Literal});
                    awaitingValue = found.size() - 1;
                }
            } else {
                valueAt(i, end, JsonValueKind::String);
            }
            i = end;
            break;
        }
        default: {
            int end = i + 1;
            while (end < n && !endsScalar(json.at(end)))
                ++end;
            // The first byte decides the kind: t, f or n gives a literal (true, false, null);
            // anything else gives a number.
            const bool literal = c == 't' || c == 'f' || c == 'n';
            valueAt(i, end, literal ? JsonValueKind::Literal : JsonValueKind::Number);
            i = end;
            break;
        }
        }
    }
    if (!open.isEmpty())
        return std::nullopt;
    return found;
}

QByteArray redactSecrets(const QByteArray& bytes)
{
    // A name decoding to "mlp" is spelt either literally or with escapes.
    if (!bytes.contains("mlp") && !bytes.contains('\\'))
        return bytes;
    const std::optional<QVector<JsonMemberSpan>> members = findJsonMembers(bytes, secretName);
    if (!members)
        return redactByLiteralName(bytes);
    QByteArray out;
    int copied = 0;
    for (const JsonMemberSpan& member : *members) {
        // Literals and containers stay visible. For example, {"mlp":"x","mlp":5} becomes
        // {"mlp":"***","mlp":***}.
        if (member.valueKind != JsonValueKind::String && member.valueKind != JsonValueKind::Number)
            continue;
        out.append(bytes.constData() + copied, member.valueBegin - copied);
        out.append(mask);
        copied = member.valueEnd;
    }
    // copied stays 0 only when nothing was masked, because a value always starts after its name.
    if (copied == 0)
        return bytes;
    out.append(bytes.constData() + copied, bytes.size() - copied);
    return out;
}

QString redactSecrets(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray shown = redactSecrets(utf8);
    // The caller's own text is returned when nothing was masked.
    return shown == utf8 ? text : QString::fromUtf8(shown);
}
