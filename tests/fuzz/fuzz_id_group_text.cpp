// The ID and group texts of the module forms: a text is taken only when it
// is 1 to 8 hexadecimal digits (a group at most F) and then means exactly
// that number; every text the form shows after a read is taken back as the
// value it shows.
#include "protocols/paramreply.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>

namespace {
std::optional<quint32> hexNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const int digit = u >= '0' && u <= '9' ? u - '0'
            : u >= 'a' && u <= 'f'             ? u - 'a' + 10
            : u >= 'A' && u <= 'F'             ? u - 'A' + 10
                                               : -1;
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | quint32(digit);
    }
    return value;
}

void checkText(const QString& text)
{
    const std::optional<quint32> expected = hexNumber(text);
    const std::optional<quint32> id = parseIdText(text);
    FUZZ_REQUIRE(id == expected);
    const std::optional<quint8> group = parseGroupText(text);
    FUZZ_REQUIRE(bool(group) == (expected && *expected <= 0xF));
    if (group)
        FUZZ_REQUIRE(*group == *expected);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzcheck::quiet();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    checkText(QString::fromUtf8(bytes));
    checkText(QString::fromLatin1(bytes));
    checkText(QString::fromUtf16(reinterpret_cast<const char16_t*>(data), int(size / 2)));

    if (size >= 4) {
        const quint32 value = quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24;
        const QString shown = idFormText(value);
        FUZZ_REQUIRE(shown.size() == 8 && shown == shown.toUpper());
        FUZZ_REQUIRE(parseIdText(shown) == value);
        const quint8 groupValue = quint8(value & 0x0F);
        const QString groupShown = groupFormText(groupValue);
        FUZZ_REQUIRE(groupShown.size() == 1 && groupShown == groupShown.toLower());
        FUZZ_REQUIRE(parseGroupText(groupShown) == groupValue);
    }
    return 0;
}
