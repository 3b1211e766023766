// The checked hexadecimal conversion: accepted exactly when the text is
// whole pairs of hexadecimal digits, and then the bytes give the text back.
#include "link/commandtransport.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool isHexDigit(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

void check(const QString& text)
{
    // Only non-empty, even-length, all-hexadecimal text counts as pairs: "0A1f" is pairs, while
    // "abc" and "" are not.
    bool pairs = !text.isEmpty() && text.size() % 2 == 0;
    for (const QChar c : text)
        pairs = pairs && isHexDigit(c);
    // The output starts as a marker, so a refusal can be seen to leave it alone.
    const QByteArray untouched("untouched");
    QByteArray bytes = untouched;
    const bool accepted = hexStr2ByteArrayChecked(text, &bytes);
    // An accepted text must re-encode to itself in lower case: "0A1f" gives the bytes 0x0A 0x1F,
    // which give back "0a1f".
    const bool holds = accepted ? pairs && QString::fromLatin1(bytes.toHex()) == text.toLower()
                                : !pairs && bytes == untouched;
    if (holds)
        return;
    std::fprintf(stderr, "checked hex: %s for \"%s\"\n", accepted ? "accepted" : "refused", qPrintable(text));
    std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    // The same bytes are read as Latin-1 and as UTF-8, so non-ASCII characters reach the
    // conversion too.
    check(QString::fromLatin1(input));
    check(QString::fromUtf8(input));
    return 0;
}
