// The board-serial file's text as the countdown receive loop takes it: a
// serial is a non-empty, trimmed part of the text before its first NUL, read
// the same from its own text, and names the host in the re-publish topic as
// one whole topic level or not at all.
#include "platform/boardserial.h"
#include "protocols/gatframe.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzcheck::quiet();
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const std::optional<QString> serial = boardSerial::fromText(text);
    if (!serial)
        return 0;
    const int nul = text.indexOf('\0');
    const QString beforeNul = QString::fromUtf8(nul < 0 ? text : text.left(nul));
    FUZZ_REQUIRE(!serial->isEmpty());
    FUZZ_REQUIRE(*serial == serial->trimmed());
    FUZZ_REQUIRE(!serial->contains(QChar(0)));
    FUZZ_REQUIRE(beforeNul.contains(*serial));
    FUZZ_REQUIRE(boardSerial::fromText(serial->toUtf8()) == serial);

    if (const std::optional<QString> topic = gatRepublishTopic(*serial)) {
        FUZZ_REQUIRE(topic->split(QLatin1Char('/'))
            == (QStringList{QStringLiteral("thing"), *serial, QStringLiteral("sv"), QStringLiteral("property"),
                QStringLiteral("push")}));
    } else {
        FUZZ_REQUIRE(serial->contains(QLatin1Char('/')) || serial->contains(QLatin1Char('+'))
            || serial->contains(QLatin1Char('#')));
    }
    return 0;
}
