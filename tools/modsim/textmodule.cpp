/*
 * Implements the simulated module's answers to both kinds of request it can receive. frames()
 * splits the incoming bytes: input that starts like the "TTM:" tag is cut at its CR LF, and
 * anything else goes to the length-byte framer. play() strips the tag and line end from text lines
 * and hands the body to answerText, which answers queries from m_settings and writes set commands
 * into it. Other requests go to answerFrame, which accepts only two configuration commands.
 */
#include "tools/modsim/textmodule.h"

#include "protocols/configframe.h"
#include "tools/modsim/modulesimulator.h"

namespace modsim {

namespace {

const QByteArray lineEnd("\r\n");
const QByteArray textTag("TTM:");
const QByteArray ok("TTM:OK\r\n");
const QByteArray error("TTM:ERR\r\n");

// A whole decimal number between prefix and suffix, as the module reads it.
std::optional<qint32> numberBetween(const QByteArray& body, const char* prefix, const char* suffix)
{
    if (!body.startsWith(prefix) || !body.endsWith(suffix))
        return std::nullopt;
    const int start = int(qstrlen(prefix));
    const QByteArray digits = body.mid(start, body.size() - start - int(qstrlen(suffix)));
    bool number = false;
    const qint32 value = digits.toInt(&number);
    // The digits must parse as a whole number and must not start with a space, so "BPS- 9600" and
    // "BPS-" both give ERR. For prefix "TPL-(" and suffix ")", "TPL-(-4)" yields -4.
    if (!number || digits.startsWith(' '))
        return std::nullopt;
    return value;
}

}

PtyModule::Framer TextModule::frames()
{
    const PtyModule::Framer byLength = PtyModule::lengthByteFrames();
    return [byLength](QByteArray& pending) -> std::optional<QByteArray> {
        if (pending.isEmpty())
            return std::nullopt;
        // Comparing only as many bytes as have arrived keeps partial input such as "TT" waiting
        // for a text line. The first byte that differs from the tag hands the buffer to length
        // framing.
        if (!textTag.startsWith(pending.left(textTag.size())))
            return byLength(pending);
        const int end = pending.indexOf(lineEnd);
        if (end < 0)
            return std::nullopt;
        // The returned line keeps its CR LF, which play() requires before it treats a request as
        // text.
        const QByteArray line = pending.left(end + lineEnd.size());
        pending.remove(0, line.size());
        return line;
    };
}

QByteArray TextModule::play(const QByteArray& request)
{
    if (request.startsWith(textTag) && request.endsWith(lineEnd))
        return answerText(request.mid(textTag.size(), request.size() - textTag.size() - lineEnd.size()));
    return answerFrame(request);
}

QByteArray TextModule::answerText(const QByteArray& body)
{
    Settings& s = m_settings;
    if (body == "BPS-?")
        return "TTM:BPS-" + QByteArray::number(s.uartBaud) + lineEnd;
    if (body == "TPL-?")
        return "TTM:TPL-(" + QByteArray::number(s.powerDbm) + ")" + lineEnd;
    if (body == "ADP-?")
        return "TTM:ADP-(" + QByteArray::number(s.advertisingPeriod) + ")" + lineEnd;
    if (body == "CIT-?")
        return "TTM:CIT-" + QByteArray::number(s.connectionIntervalMs) + "ms" + lineEnd;
    if (body == "NAM-?")
        return "TTM:NAM-" + s.name + lineEnd;
    if (body == "MAC-?")
        return "TTM:MAC-" + s.mac + lineEnd;
    // Each reset only increments the counter; the settings are left as they are.
    if (body == "RST-SYSTEMRESET") {
        ++m_restarts;
        return ok;
    }
    // The exact "NAM-?" and "MAC-?" queries are matched above, so "MAC-?" is never stored as an
    // address.
    if (body.startsWith("REN-")) {
        s.name = body.mid(4);
        return ok;
    }
    if (body.startsWith("MAC-")) {
        s.mac = body.mid(4);
        return ok;
    }
    struct NumberSetting {
        const char* prefix;
        const char* suffix;
        qint32* value;
    };
    // The suffix "" matches any body, so "BPS-" needs only digits after it.
    const NumberSetting numbers[] = {
        {"BPS-", "", &s.uartBaud},
        {"TPL-(", ")", &s.powerDbm},
        {"ADP-(", ")", &s.advertisingPeriod},
        {"CIT-", "ms", &s.connectionIntervalMs},
    };
    for (const NumberSetting& setting : numbers) {
        if (const std::optional<qint32> value = numberBetween(body, setting.prefix, setting.suffix)) {
            *setting.value = *value;
            return ok;
        }
    }
    return error;
}

QByteArray TextModule::answerFrame(const QByteArray& frame) const
{
    // Frames shorter than four bytes, or failing the check, get no reply at all.
    if (frame.size() < 4 || !replyPassesCheck(frame, quint8(frame.size())))
        return QByteArray();
    const quint8 command = quint8(frame.at(1));
    // Any other valid command is refused rather than ignored.
    return command == CMD_CARRIER_TEST || command == CMD_GET_PARAMS ? ModuleSimulator::ackFrame()
                                                                     : ModuleSimulator::refusalFrame();
}

}
