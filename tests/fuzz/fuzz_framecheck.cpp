// The frame check on arbitrary replies: every length the handlers and the
// decoder pass, never reading past the reply.
#include "protocols/configframe.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

static void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(installed);
    const QByteArray reply(reinterpret_cast<const char*>(data), int(size));
    verdictReplyPassesCheck(reply);
    for (quint8 layout : {quint8(4), quint8(7), quint8(22), quint8(31), quint8(32), quint8(110), quint8(141)})
        replyPassesCheck(reply, layout);
    if (size > 0 && size <= 255) {
        // Sealing and checking agree on every frame the tool can send.
        QByteArray frame = reply;
        if (frame.size() >= 2 && (quint8(frame.at(1)) & FRAME_FLAG_NOCRC) == 0) {
            crc8FrameFill(reinterpret_cast<quint8*>(frame.data()), quint8(frame.size()));
            if (!replyPassesCheck(frame, quint8(frame.size())))
                __builtin_trap();
        }
    }
    return 0;
}
