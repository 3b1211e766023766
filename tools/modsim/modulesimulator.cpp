/*
 * Holds the playable module profiles and the simulated module itself. answer() checks a frame and
 * records it, then goes through silence, forced refusal and the configuration-mode gate. After
 * that it either encodes the current settings or lets apply() change them and returns an
 * acknowledgment or a refusal. applyFault() spoils the final reply according to the fault mode.
 * Settings live in m_settings, and factorySettings() rebuilds them on construction and on a
 * factory reset while keeping the version byte.
 */
#include "tools/modsim/modulesimulator.h"

#include "protocols/configframe.h"

namespace modsim {

namespace {
const QList<ModelProfile>& profiles()
{
    static const QList<ModelProfile> table = {
        {QStringLiteral("RM1102"), ReplyLayout::Long110, true, 0},
        {QStringLiteral("RM1102_NEW"), ReplyLayout::Standard31, false},
        {QStringLiteral("RM1104"), ReplyLayout::Standard31, false},
        {QStringLiteral("RM1104_CB"), ReplyLayout::Standard31, false},
        {QStringLiteral("RM1201"), ReplyLayout::Standard31, false},
        {QStringLiteral("RM0403"), ReplyLayout::Standard31, false},
        {QStringLiteral("RM0706_NEW"), ReplyLayout::Sync32, false},
        {QStringLiteral("RM0605"), ReplyLayout::Sync32, false},
        {QStringLiteral("RM1104_CD"), ReplyLayout::Standard31, false},
    };
    return table;
}

// Reads four bytes little-endian from offset: bytes 78 56 34 12 give 0x12345678. Callers pass
// offset 2 on a 7-byte frame, so bytes 2 to 5 are read.
quint32 numberAt(const QByteArray& frame, int offset)
{
    quint32 value = 0;
    for (int k = 3; k >= 0; --k)
        value = (value << 8) | quint8(frame.at(offset + k));
    return value;
}
}

std::optional<ModelProfile> profileFor(const QString& modelCode)
{
    for (const ModelProfile& profile : profiles()) {
        if (profile.code == modelCode)
            return profile;
    }
    return std::nullopt;
}

QStringList modelCodes()
{
    QStringList codes;
    for (const ModelProfile& profile : profiles())
        codes << profile.code;
    return codes;
}

std::optional<Fault> faultFromName(const QString& name)
{
    if (name == QLatin1String("none"))
        return Fault::None;
    if (name == QLatin1String("no-reply"))
        return Fault::NoReply;
    if (name == QLatin1String("wrong-crc"))
        return Fault::WrongCrc;
    if (name == QLatin1String("wrong-length"))
        return Fault::WrongLength;
    if (name == QLatin1String("refuse"))
        return Fault::Refuse;
    return std::nullopt;
}

ModuleSimulator::ModuleSimulator(const ModelProfile& profile)
    : m_profile(profile)
{
    // factorySettings() keeps the version byte of m_settings, which must exist first.
    m_settings = factorySettings();
}

ParamReply ModuleSimulator::factorySettings() const
{
    ParamReply values;
    values.layout = m_profile.layout;
    values.code = REPLY_PARAMS;
    // A zero version falls back to 0x10. Any other version, set with setSoftVersion(), survives a
    // factory reset.
    values.softVersion = m_settings.softVersion ? m_settings.softVersion : 0x10;
    values.rfChip = {0x12, 0x62, 0x00, 0x01};
    values.mcuChip = {0x32, 0xF0, 0x30, 0x02};
    values.channel = 0;
    values.freqBand = 1;
    values.rfPower = 9;
    values.rfBaudrate = 2;
    values.uartBaudrate = 6;
    values.uartOutputMode = 0;
    values.rfProtocol = m_profile.factoryProtocol;
    values.channelStep = 100;
    values.syncWord = 0x12;
    return values;
}

QByteArray ModuleSimulator::ackFrame()
{
    return sealFrame(REPLY_ACK, QByteArray(1, '\x01'));
}

QByteArray ModuleSimulator::refusalFrame()
{
    return sealFrame(REPLY_NACK, QByteArray(1, '\x00'));
}

QByteArray ModuleSimulator::verdict(bool accepted) const
{
    return accepted ? ackFrame() : refusalFrame();
}

QByteArray ModuleSimulator::applyFault(QByteArray reply) const
{
    // Silence stays silence, since there is no byte to spoil.
    if (reply.isEmpty())
        return reply;
    switch (m_fault) {
    case Fault::WrongCrc:
        // The increment wraps, so a last byte of 0xFF becomes 0x00.
        reply[reply.size() - 1] = char(quint8(reply.at(reply.size() - 1)) + 1);
        break;
    case Fault::WrongLength:
        // The first byte is the length byte, so a reader expects one more byte than arrives.
        reply[0] = char(quint8(reply.at(0)) + 1);
        break;
    default:
        break;
    }
    return reply;
}

bool ModuleSimulator::apply(quint8 command, const QByteArray& request)
{
    // A short frame is length, command, argument and check byte (4 bytes). A number frame carries
    // a 4-byte value in place of the argument (7 bytes).
    const bool shortFrame = request.size() == 4;
    const bool numberFrame = request.size() == 7;
    // Safe to read because answer() drops any frame shorter than 4 bytes.
    const quint8 argument = quint8(request.at(2));
    ParamReply& s = m_settings;
    switch (command) {
    case CMD_CONFIG_MODE:
        // Only arguments 0 (leave) and 1 (enter) are accepted, and only in a short frame.
        if (!shortFrame || argument > 1)
            return false;
        m_inConfigMode = argument == 1;
        return true;
    case CMD_FACTORY_RESET:
        // A factory reset also clears the roll ID and leaves configuration mode.
        s = factorySettings();
        m_rollId = 0;
        m_inConfigMode = false;
        return shortFrame;
    case CMD_RESTART:
        m_inConfigMode = false;
        return shortFrame;
    case CMD_CARRIER_TEST:
        return shortFrame;
    // For the single-byte settings, only a 4-byte frame earns an acknowledgment.
    case CMD_SET_CHANNEL:
        s.channel = argument;
        return shortFrame;
    case CMD_SET_DOWN_CHANNEL:
        s.downChannel = argument;
        return shortFrame;
    case CMD_SET_FREQ_BAND:
        s.freqBand = argument;
        return shortFrame;
    case CMD_SET_RF_POWER:
        s.rfPower = argument;
        return shortFrame;
    case CMD_SET_RF_BAUDRATE:
        s.rfBaudrate = argument;
        return shortFrame;
    case CMD_SET_UART_BAUDRATE:
        s.uartBaudrate = argument;
        return shortFrame;
    case CMD_SET_UART_OUTPUT_MODE:
        // On profiles that take the protocol on this command, the output mode is never changed by
        // it.
        if (m_profile.protocolOnOutputCommand)
            s.rfProtocol = argument;
        else
            s.uartOutputMode = argument;
        return shortFrame;
    case CMD_SET_RF_PROTOCOL:
        // Those same profiles refuse the dedicated protocol command.
        if (m_profile.protocolOnOutputCommand)
            return false;
        s.rfProtocol = argument;
        return shortFrame;
    case CMD_SET_CHANNEL_STEP:
        s.channelStep = argument;
        return shortFrame;
    case CMD_SET_GROUP_ID:
        // The group ID must fit in four bits (0 to 15), and the reply layout must carry target and
        // group fields.
        if (!shortFrame || argument > 0x0F || !layoutHasTargetAndGroup(m_profile.layout))
            return false;
        s.groupId = argument;
        return true;
    case CMD_SET_DEVICE_ID:
        if (!numberFrame)
            return false;
        s.deviceId = numberAt(request, 2);
        return true;
    case CMD_SET_TARGET_ID:
        if (!numberFrame || !layoutHasTargetAndGroup(m_profile.layout))
            return false;
        s.targetId = numberAt(request, 2);
        return true;
    case CMD_SET_ROLL_ID:
        if (!numberFrame)
            return false;
        m_rollId = numberAt(request, 2);
        return true;
    // Any command not listed here, including unknown bytes, is refused.
    default:
        return false;
    }
}

QByteArray ModuleSimulator::answer(const QByteArray& request)
{
    // Frames that are too short or fail the check byte are dropped silently and are not recorded,
    // so requests() holds only well-formed frames.
    if (request.size() < 4 || !replyPassesCheck(request, quint8(request.size())))
        return QByteArray();
    m_requests << request;
    if (m_fault == Fault::NoReply)
        return QByteArray();
    const quint8 command = quint8(request.at(1));
    // A refusal, whether from the fault mode or from the refused set, wins over the
    // configuration-mode gate.
    if (m_fault == Fault::Refuse || m_refused.contains(command))
        return applyFault(refusalFrame());
    // These three commands are answered even outside configuration mode, so a client can enter the
    // mode, read, or restart.
    const bool modeCommand = command == CMD_CONFIG_MODE || command == CMD_GET_PARAMS || command == CMD_RESTART;
    if (m_requireConfigMode && !m_inConfigMode && !modeCommand)
        return QByteArray();
    if (command == CMD_GET_PARAMS) {
        ParamReply values = m_settings;
        // The settings copy carries the override layout when one is set; the stored settings keep
        // the model's own layout.
        values.layout = m_layoutOverride.value_or(m_profile.layout);
        return applyFault(encodeParamReply(values));
    }
    return applyFault(verdict(apply(command, request)));
}


}
