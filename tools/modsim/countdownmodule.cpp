/*
 * Plays a countdown model on top of a ModuleSimulator. answer() drops short or failing requests,
 * records the rest, and hands every command except the sensor read and light-address set to the
 * wrapped module. Those two are answered from the local address table, honouring the wrapped
 * module's NoReply and Refuse faults. boardTraffic() separately turns a text command into the
 * bytes a board would send unasked.
 */
#include "tools/modsim/countdownmodule.h"

#include "protocols/configframe.h"
#include "protocols/gatframe.h"
#include "protocols/signline.h"

#include <QStringList>
#include <QtEndian>

namespace modsim {

namespace {
std::optional<int> numberArg(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
}

ModelProfile countdownProfile()
{
    return *profileFor(QStringLiteral("RM1104_CD"));
}

CountdownModule::CountdownModule(ModuleSimulator& module)
    : m_module(module)
{
}

QByteArray CountdownModule::sensorReply() const
{
    QByteArray payload = sensorParamsPayload(m_addresses);
    return sealFrame(CMD_GET_SENSOR_PARAMS, payload);
}

QByteArray CountdownModule::answer(const QByteArray& request)
{
    // Requests shorter than 4 bytes or failing the check are neither recorded nor answered.
    if (request.size() < 4 || !replyPassesCheck(request, quint8(request.size())))
        return QByteArray();
    m_requests << request;
    const quint8 command = quint8(request.at(1));
    if (command != CMD_GET_SENSOR_PARAMS && command != CMD_SET_LIGHT_ADDR)
        return m_module.answer(request);
    if (m_module.fault() == Fault::NoReply)
        return QByteArray();
    if (m_module.fault() == Fault::Refuse)
        return ModuleSimulator::refusalFrame();
    if (command == CMD_GET_SENSOR_PARAMS) {
        if (request.size() != 4)
            return ModuleSimulator::refusalFrame();
        const QByteArray reply = sensorReply();
        // A set length truncates the reply; 10 returns its first 10 bytes.
        return m_sensorReplyLength ? reply.left(*m_sensorReplyLength) : reply;
    }
    // The module index names the slot the light address goes into.
    const quint8 slot = quint8(request.at(2));
    if (request.size() != 8 || slot >= kSensorAddressCount)
        return ModuleSimulator::refusalFrame();
    // Bytes 3 to 6 form a little-endian address, so 01 00 00 00 stores 1.
    m_addresses[slot] = qFromLittleEndian<quint32>(request.constData() + 3);
    return ModuleSimulator::ackFrame();
}

std::optional<QByteArray> boardTraffic(const QString& command)
{
    // simplified() and SkipEmptyParts let repeated or surrounding spaces pass.
    const QStringList words = command.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    const QString verb = words.first();
    if (verb == QLatin1String("raw") && words.size() >= 2) {
        // The hex words are joined first, so "raw 0a 0b" equals "raw 0a0b". An empty result gives
        // nothing.
        const QByteArray bytes = QByteArray::fromHex(words.mid(1).join(QString()).toLatin1());
        return bytes.isEmpty() ? std::nullopt : std::optional<QByteArray>(bytes);
    }
    // A sign command needs exactly five words, with one-character third and fourth words; the
    // address and count must both parse as integers.
    if (verb == QLatin1String("sign") && words.size() == 5 && words.at(2).size() == 1 && words.at(3).size() == 1) {
        const std::optional<int> address = numberArg(words.at(1));
        const std::optional<int> count = numberArg(words.at(4));
        if (!address || !count)
            return std::nullopt;
        return buildSignLine(*address, words.at(2).at(0).toLatin1(), words.at(3).at(0).toLatin1(), *count);
    }
    if (verb == QLatin1String("gat") && words.size() == 6) {
        int values[5];
        // All five values must parse; the first one that fails ends the command with nothing.
        for (int i = 0; i < 5; ++i) {
            const std::optional<int> value = numberArg(words.at(i + 1));
            if (!value)
                return std::nullopt;
            values[i] = *value;
        }
        return buildGatFrame(values[0], values[1], values[2], values[3], values[4]);
    }
    return std::nullopt;
}

}
