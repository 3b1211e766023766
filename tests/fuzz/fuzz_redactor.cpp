// The "mlp" redactor against the JSON parser that fills the form: for every
// text the parser accepts, each member it would name "mlp" (escaped
// spellings and duplicates included) is masked, and nothing else changes.
// Each input is tried as it is and as the seed of a generated document.
#include "link/secretredactor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// A failed rule prints the input as hex and aborts, so libFuzzer keeps that input.
void require(bool holds, const char* what, const QByteArray& input)
{
    if (holds)
        return;
    std::fprintf(stderr, "redactor: %s\ninput: %s\n", what, input.toHex().constData());
    std::abort();
}

// Only string and number values are masked; objects, arrays, booleans and null keep their bytes.
bool isMasked(JsonValueKind kind)
{
    return kind == JsonValueKind::String || kind == JsonValueKind::Number;
}

// The document with the value of every member whose name passes named()
// replaced by the mask, when that value is a string or a number.
QJsonValue maskedValue(const QJsonValue& value, const std::function<bool(const QString&)>& named)
{
    // Arrays carry no names, so they are only rebuilt with each element masked in turn.
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& element : value.toArray())
            array.append(maskedValue(element, named));
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A matching member whose value is an object or array is not masked but searched, so
        // members nested inside it are still masked. A QJsonObject keeps one value per key, so
        // this sees only what the parser kept.
        if (named(it.key()) && (it.value().isString() || it.value().isDouble()))
            it.value() = QStringLiteral("***");
        else
            it.value() = maskedValue(it.value(), named);
    }
    return object;
}

// A document that fromJson accepted here is an array or an object.
QJsonValue rootOf(const QJsonDocument& doc)
{
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Compared as serialised text: equal strings held in different encodings
// do not compare equal inside containers.
bool sameValue(const QJsonValue& a, const QJsonValue& b)
{
    // Wrapping each value in a one-element array lets scalars be written as a document too.
    return QJsonDocument(QJsonArray{a}).toJson(QJsonDocument::Compact)
        == QJsonDocument(QJsonArray{b}).toJson(QJsonDocument::Compact);
}

// True when an object at any depth, inside arrays included, has a key equal to name.
bool holdsMemberNamed(const QJsonValue& value, const QString& name)
{
    if (value.isArray()) {
        for (const QJsonValue& element : value.toArray()) {
            if (holdsMemberNamed(element, name))
                return true;
        }
        return false;
    }
    if (!value.isObject())
        return false;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == name || holdsMemberNamed(it.value(), name))
            return true;
    }
    return false;
}

// One JSON value parsed on its own.
QJsonValue tokenValue(const QByteArray& token)
{
    // Brackets let a bare scalar parse; a token holding anything but exactly one value gives
    // Undefined, so "1,2" is refused.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + token + "]");
    return doc.isArray() && doc.array().size() == 1 ? doc.array().at(0) : QJsonValue(QJsonValue::Undefined);
}

// Names no input is likely to hold: a control character and a lone surrogate.
const QString renamedPrefix = QString(QChar(0x01)) + QChar(0xDFFF) + QStringLiteral("found-");

// The escaped JSON spelling of renamedPrefix followed by k; the index keeps every found member
// distinct, so even duplicates survive the parser.
QByteArray renamedName(int k)
{
    return "\"\\u0001\\udfff" "found-" + QByteArray::number(k) + "\"";
}

void checkRedaction(const QByteArray& in)
{
    // The redactor runs before the parse check, so input the parser refuses still goes through it.
    const QByteArray out = redactSecrets(in);

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(in, &error);
    if (error.error != QJsonParseError::NoError)
        return;

    // Every document the parser accepts must be walked for members spelled as "mlp".
    const std::optional<QVector<JsonMemberSpan>> members = findJsonMembers(in, QStringLiteral("mlp"));
    require(bool(members), "a document the parser accepts was not walked", in);

    // The output is the input with the masked values replaced, nothing else;
    // the same input with every found name renamed shows which were found.
    QByteArray expected;
    QByteArray renamedIn;
    QByteArray renamedOut;
    // copied is the offset in the input up to which bytes are already in the three outputs.
    int copied = 0;
    // previousEnd is the earliest offset where the next found name may begin.
    int previousEnd = 0;
    for (int k = 0; k < members->size(); ++k) {
        const JsonMemberSpan& m = members->at(k);
        // Spans must be non-empty, in order and inside the input, and no name may start inside an
        // earlier masked value. An object or array value may still hold later names, which is why
        // previousEnd stops at its start.
        require(m.nameBegin >= previousEnd && m.nameBegin < m.nameEnd && m.nameEnd <= m.valueBegin
                && m.valueBegin < m.valueEnd && m.valueEnd <= in.size(),
            "spans out of order", in);
        // The name token decodes to "mlp" whatever escape spelling it uses.
        require(sameValue(tokenValue(in.mid(m.nameBegin, m.nameEnd - m.nameBegin)), QStringLiteral("mlp")),
            "a found name is not mlp", in);
        const QJsonValue value = tokenValue(in.mid(m.valueBegin, m.valueEnd - m.valueBegin));
        require(value.type() != QJsonValue::Undefined, "a found value is no whole value", in);
        // The kind the walker reports must agree with the parser on whether the value is a string
        // or a number.
        require(isMasked(m.valueKind) == (value.isString() || value.isDouble()), "value kind wrong", in);

        const QByteArray between = in.mid(copied, m.nameBegin - copied);
        // Expected output keeps the name, the blanks and the colon; the value bytes follow only if
        // they are not masked.
        expected += between + in.mid(m.nameBegin, m.valueBegin - m.nameBegin);
        // renamedIn keeps each found value as it was, while renamedOut masks it the way out
        // should.
        renamedIn += between + renamedName(k) + in.mid(m.nameEnd, m.valueBegin - m.nameEnd);
        renamedOut += between + renamedName(k) + in.mid(m.nameEnd, m.valueBegin - m.nameEnd);
        // An unmasked value is copied later from its start, so names nested inside it are handled
        // by later entries.
        copied = m.valueBegin;
        if (isMasked(m.valueKind)) {
            expected += "\"***\"";
            renamedIn += in.mid(m.valueBegin, m.valueEnd - m.valueBegin);
            renamedOut += "\"***\"";
            copied = m.valueEnd;
            previousEnd = m.valueEnd;
        } else {
            previousEnd = m.valueBegin;
        }
    }
    // Bytes after the last masked value are copied unchanged.
    expected += in.mid(copied);
    renamedIn += in.mid(copied);
    renamedOut += in.mid(copied);
    require(out == expected, "bytes outside the masked values changed", in);

    const QJsonDocument shown = QJsonDocument::fromJson(out);
    require(!shown.isNull(), "the output does not parse", in);
    const auto isSecret = [](const QString& key) { return key == QLatin1String("mlp"); };
    // Checked against what the parser sees: with duplicate names only the one it keeps shows here.
    require(sameValue(rootOf(shown), maskedValue(rootOf(doc), isSecret)), "a password the parser sees is not masked", in);

    // Earlier duplicates are invisible to the parser until renamed apart.
    const QJsonDocument foundIn = QJsonDocument::fromJson(renamedIn);
    const QJsonDocument foundOut = QJsonDocument::fromJson(renamedOut);
    require(!foundIn.isNull() && !foundOut.isNull(), "a found name was no name", in);
    // With every found name renamed, any "mlp" still left anywhere was never found.
    require(!holdsMemberNamed(rootOf(foundIn), QStringLiteral("mlp")), "a member named mlp was missed", in);
    const auto isFound = [](const QString& key) { return key.startsWith(renamedPrefix); };
    // Each renamed member must be masked in renamedOut exactly when its value is a string or a
    // number, and nothing else may differ.
    require(sameValue(rootOf(foundOut), maskedValue(rootOf(foundIn), isFound)), "a found member is not masked", in);
}

// Turns the fuzzer's bytes into a JSON document rich in spellings of "mlp".
class Generator {
public:
    explicit Generator(const QByteArray& seed)
        : m_seed(seed)
    {
    }

    QByteArray document()
    {
        // One seed in eight starts the document with a UTF-8 byte order mark.
        if (choose(8) == 0)
            m_out += "\xEF\xBB\xBF";
        blank();
        // The root is an object or an array, the two forms the parser accepts.
        if (choose(2) == 0)
            object(0);
        else
            array(0);
        blank();
        return m_out;
    }

private:
    // A used-up seed gives 0 for every choice. That picks the first entry of each table and zero
    // members, so the document always closes.
    int choose(int n)
    {
        if (m_at >= m_seed.size())
            return 0;
        return uchar(m_seed.at(m_at++)) % n;
    }

    template <size_t N>
    void pick(const char* const (&table)[N])
    {
        // table[choose(N)] is always inside the table, since choose returns 0 to N-1.
        m_out += table[choose(int(N))];
    }

    void blank()
    {
        static const char* const blanks[] = {"", " ", "\t", "\r\n", "  \n "};
        pick(blanks);
    }

    void name()
    {
        static const char* const names[] = {"\"mlp\"", "\"\\u006dlp\"", "\"\\u006Dlp\"", "\"m\\u006cp\"",
            "\"ml\\u0070\"", "\"\\m\\l\\p\"", "\"\\u006d\\u006c\\u0070\"", "\"mla\"", "\"MLP\"", "\"mlpx\"",
            "\"ml\\/p\"", "\"\"", "\"mlp\\u0000\"", "\"\\\"mlp\\\"\"", "\"server\"", "\"\\ud83d\\ude00\""};
        // One name in six is made from the seed's own bytes.
        if (choose(6) == 0)
            return rawString();
        pick(names);
    }

    // A string of the seed's own bytes, quotes and backslashes kept apart.
    void rawString()
    {
        m_out += '"';
        // Up to seven seed bytes, fewer if the seed runs out, with each quote escaped. The result
        // may not be valid JSON, and checkRedaction then only runs the redactor on it.
        for (int n = choose(8); n > 0 && m_at < m_seed.size(); --n) {
            const char c = m_seed.at(m_at++);
            if (c == '"')
                m_out += "\\\"";
            else
                m_out += c;
        }
        m_out += '"';
    }

    void value(int depth)
    {
        static const char* const strings[] = {"\"secret\"", "\"\"", "\"a\\\"b,c}\"", "\"\\\\\"", "\"\\/\"",
            "\"\\u00e9\"", "\"\\ud83d\\ude00\"", "\"\\ud800\"", "\"\xC3\xA9\"", "\"\xF0\x9F\x98\x80\"",
            "\"\\\"mlp\\\":\\\"x\\\"\"", "\"***\"", "\"\\n\\t\\q\"", "\"\x01\"", "\"\\\xC3\"", "\"mlp\""};
        static const char* const scalars[] = {"0", "-1.5e3", "123456", "true", "false", "null", "1E+2", ".5"};
        // After 300 values only scalars are written, which bounds the document's size.
        if (++m_values > 300)
            return pick(scalars);
        // From depth 6 only cases 0 to 2 can be chosen, so nesting stops there.
        switch (choose(depth >= 6 ? 3 : 5)) {
        case 0: pick(strings); break;
        case 1: pick(scalars); break;
        case 2: rawString(); break;
        case 3: object(depth + 1); break;
        default: array(depth + 1); break;
        }
    }

    void object(int depth)
    {
        m_out += '{';
        blank();
        // Zero to four members, each a name, a colon and a value.
        for (int k = 0, n = choose(5); k < n; ++k) {
            if (k > 0) {
                m_out += ',';
                blank();
            }
            name();
            blank();
            m_out += ':';
            blank();
            value(depth);
            blank();
        }
        m_out += '}';
    }

    void array(int depth)
    {
        m_out += '[';
        blank();
        // Zero to three elements.
        for (int k = 0, n = choose(4); k < n; ++k) {
            if (k > 0)
                m_out += ',';
            blank();
            value(depth);
            blank();
        }
        m_out += ']';
    }

    // A reference: the seed must outlive the generator, as the input does in the call below.
    const QByteArray& m_seed;
    // Offset of the next seed byte to use.
    int m_at = 0;
    // Values written so far across the whole document.
    int m_values = 0;
    QByteArray m_out;
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    checkRedaction(input);
    // Each input is checked as it is and as the seed of a generated document.
    checkRedaction(Generator(input).document());
    return 0;
}
