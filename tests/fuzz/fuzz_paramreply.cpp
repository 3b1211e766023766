// The parameter-reply decoder on arbitrary bytes in every layout, with the
// log lines for full and for empty option lists.
#include "protocols/configframe.h"
#include "protocols/paramreply.h"

#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>

static void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(installed);
    if (size < 1)
        return 0;
    // The first byte picks the layout; the rest is the reply. Sealing it too
    // lets the fuzzer reach the field decoding past the CRC.
    const ReplyLayout layouts[] = {ReplyLayout::Short22, ReplyLayout::Standard31, ReplyLayout::Sync32, ReplyLayout::Long110};
    const ReplyLayout layout = layouts[data[0] % 4];
    QByteArray reply(reinterpret_cast<const char*>(data + 1), int(size - 1));
    if ((data[0] & 0x04) && reply.size() >= 3 && reply.size() <= 255)
        reply = sealFrame(quint8(reply.at(1)), reply.mid(2, reply.size() - 3));

    ReplyOptionLists full;
    full.freqBand = QStringList{"315MHz", "433MHz", "470MHz", "868MHz", "915MHz"};
    full.rfPower = QStringList{"-7dBm", "-6dBm"};
    full.rfBaud = QStringList{"-", "-", "1220"};
    full.uartBaud = QStringList{"1200"};
    full.uartOutput = QStringList{"a", "b", "c"};
    full.protocolMode = QStringList{"p"};
    full.packetFormatCount = 3;

    if (const std::optional<ParamReply> values = decodeParamReply(reply, layout)) {
        paramReplyLogLines(*values, full);
        paramReplyLogLines(*values, ReplyOptionLists());
        encodeParamReply(*values);
    }
    return 0;
}
