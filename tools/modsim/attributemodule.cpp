/*
 * Simulates a module that answers fixed-length attribute frames. frames() cuts the incoming byte
 * stream into requests, and play() checks each request, updates the kept settings or the restart
 * count, and returns the reply. A NoReply fault silences play() completely, while WrongCrc raises
 * byte 6 of every reply by one.
 */
#include "tools/modsim/attributemodule.h"

#include "protocols/attributeframe.h"

namespace modsim {

PtyModule::Framer AttributeModule::frames()
{
    // Returns nothing until a whole frame has arrived; surplus bytes stay in pending for the next
    // call.
    return [](QByteArray& pending) -> std::optional<QByteArray> {
        if (pending.size() < kAttrFrameLength)
            return std::nullopt;
        const QByteArray frame = pending.left(kAttrFrameLength);
        pending.remove(0, kAttrFrameLength);
        return frame;
    };
}

QByteArray AttributeModule::parameterReply() const
{
    QByteArray reply;
    reply.append(char(kAttrHeader)).append(char(ATTR_CMD_PARAMS));
    reply.append(char(m_settings.rfBaudIndex)).append(char(m_settings.channel));
    // Parity goes in the high nibble and the UART index in the low one; the defaults of 0 and 3
    // give 0x03.
    reply.append(char((m_settings.parityIndex << 4) | (m_settings.uartBaudIndex & 0x0F)));
    reply.append(char(m_settings.rfPowerIndex));
    reply.append(char(attrSum(reply)));
    return reply;
}

QByteArray AttributeModule::play(const QByteArray& request)
{
    if (m_fault == Fault::NoReply || quint8(request.at(0)) != kAttrHeader || !attrReplyAccepted(request))
        return QByteArray();
    QByteArray reply = request;
    switch (quint8(request.at(1))) {
    case ATTR_CMD_PARAMS:
        // Four zero parameter bytes are a read, which leaves the settings alone. Otherwise each
        // value is decoded, mostly by adding 0x80 modulo 256; for the UART index the low 7 bits
        // minus 8, so 0x0B becomes 3.
        if (request.mid(2, 4) != QByteArray(4, '\0')) {
            m_settings.rfBaudIndex = quint8(quint8(request.at(2)) + 0x80);
            m_settings.channel = quint8(quint8(request.at(3)) + 0x80);
            m_settings.uartBaudIndex = quint8((quint8(request.at(4)) & 0x7F) - 8);
            m_settings.rfPowerIndex = quint8(quint8(request.at(5)) + 0x80);
        }
        reply = parameterReply();
        break;
    case ATTR_CMD_FACTORY:
        m_settings = Settings();
        break;
    case ATTR_CMD_RESET:
        ++m_restarts;
        break;
    case ATTR_CMD_CARRIER:
        break;
    default:
        return QByteArray();
    }
    if (m_fault == Fault::WrongCrc)
        reply[6] = char(quint8(reply.at(6)) + 1);
    return reply;
}

}
