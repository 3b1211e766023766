/*
 * Holds the table of TTM value commands and the text handling around it. A form row key selects a
 * command, buildTtmSetting fills in the value, and a query reply is checked against the command's
 * prefix and then read according to its value kind. The power helpers translate between the power
 * list's positions and dBm values in both directions. ttmOptionEntry finds a list entry from a
 * number read back.
 */
#include "protocols/ttmtext.h"

#include "protocols/textscanner.h"

namespace {

// Power in dBm by list position: entry 0 is +10, entry 5 is -20.
const qint32 kPowerDbm[] = {10, 6, 0, -6, -10, -20};
constexpr int kPowerEntries = int(sizeof kPowerDbm / sizeof kPowerDbm[0]);

// At most kTtmTextLimit bytes, never ending inside a UTF-8 sequence.
QString limitedText(const char* begin, const char* end)
{
    int length = int(end - begin);
    if (length > kTtmTextLimit) {
        length = kTtmTextLimit;
        // Moves the cut back over UTF-8 continuation bytes so that it lands on a lead byte. If
        // byte 49 continues a character that starts at byte 48, only bytes 0 to 47 are kept. Texts
        // of at most 49 bytes are not checked.
        while (length > 0 && (quint8(begin[length]) & 0xC0) == 0x80)
            --length;
    }
    return QString::fromUtf8(begin, length);
}

} // namespace

const QVector<TtmCommand>& ttmCommands()
{
    using K = TtmValueKind;
    // deviceName is set with REN but read with NAM. For TPL and adp the prefix includes "(", so
    // the number starts right after it and the closing ")" is never read. CIT's setting adds "ms"
    // after the value.
    static const QVector<TtmCommand> commands = {
        // row key       setting                  query             reply prefix  value
        {"uartBaudrate", "TTM:BPS-%1\r\n",   "TTM:BPS-?\r\n", "TTM:BPS-",  K::Number},
        {"TPL",          "TTM:TPL-(%1)\r\n", "TTM:TPL-?\r\n", "TTM:TPL-(", K::Number},
        {"adp",          "TTM:ADP-(%1)\r\n", "TTM:ADP-?\r\n", "TTM:ADP-(", K::Number},
        {"CIT",          "TTM:CIT-%1ms\r\n", "TTM:CIT-?\r\n", "TTM:CIT-",  K::Number},
        {"deviceName",   "TTM:REN-%1\r\n",   "TTM:NAM-?\r\n", "TTM:NAM-",  K::LineToEnd},
        {"MAC",          "TTM:MAC-%1\r\n",   "TTM:MAC-?\r\n", "TTM:MAC-",  K::Word},
    };
    return commands;
}

const TtmCommand* findTtmCommand(const QString& rowKey)
{
    // Linear search; the first command whose key matches exactly is returned, and its address
    // stays valid because the table is static.
    for (const TtmCommand& command : ttmCommands()) {
        if (command.rowKey == rowKey)
            return &command;
    }
    return nullptr;
}

std::optional<QString> buildTtmSetting(const TtmCommand& command, const QString& value)
{
    for (const QChar c : value) {
        // QChar::Other_Control covers CR, LF, tab and the other C0 and C1 control characters.
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    // The value goes in as given, with no trimming or length check.
    return command.settingFormat.arg(value);
}

QString ttmRestartCommand()
{
    return QStringLiteral("TTM:RST-SYSTEMRESET\r\n");
}

bool ttmSettingAccepted(const QByteArray& reply)
{
    // Bytes after a NUL do not matter. Any other difference, such as an added blank before the
    // NUL, rejects the reply.
    return textBeforeNul(reply) == "TTM:OK\r\n";
}

std::optional<TtmQueryValue> readTtmQueryReply(const TtmCommand& command, const QByteArray& reply)
{
    const QByteArray text = textBeforeNul(reply);
    const char* const end = text.constData() + text.size();
    TextScanner scan(text.constData(), end);
    if (!scan.literal(command.replyPrefix.constData()))
        return std::nullopt;
    TtmQueryValue value;
    switch (command.kind) {
    // decimal skips white space and accepts a sign, so " -6" after the prefix reads as -6.
    case TtmValueKind::Number: {
        const std::optional<qint32> number = scan.decimal();
        if (!number)
            return std::nullopt;
        value.number = *number;
        break;
    }
    case TtmValueKind::Word: {
        // A Word may be empty: when nothing but white space follows the prefix, the text is empty
        // and the reply still counts.
        scan.skipSpace();
        const char* const begin = scan.position();
        const char* p = begin;
        while (p < end && !isCSpace(*p))
            ++p;
        value.text = limitedText(begin, p);
        break;
    }
    case TtmValueKind::LineToEnd: {
        // Unlike Word, LineToEnd keeps any blanks right after the prefix.
        const char* const begin = scan.position();
        const char* p = begin;
        while (p < end && *p != '\r' && *p != '\n')
            ++p;
        value.text = limitedText(begin, p);
        break;
    }
    }
    return value;
}

std::optional<QString> ttmPowerText(int entry)
{
    if (entry < 0 || entry >= kPowerEntries)
        return std::nullopt;
    const qint32 dbm = kPowerDbm[entry];
    // Positive values gain "+"; zero shows as "0" without a sign.
    return dbm > 0 ? QStringLiteral("+%1").arg(dbm) : QString::number(dbm);
}

std::optional<int> ttmPowerEntry(qint32 dbm)
{
    // Only exact values from the table match; a power between two entries gives nothing.
    for (int entry = 0; entry < kPowerEntries; ++entry) {
        if (kPowerDbm[entry] == dbm)
            return entry;
    }
    return std::nullopt;
}

std::optional<int> ttmOptionEntry(const QStringList& options, qint32 value)
{
    // Example: options "20", "30", "50" and value 50 give entry 2. An option with leading zeros or
    // a unit never matches.
    const int entry = options.indexOf(QString::number(value));
    if (entry < 0)
        return std::nullopt;
    return entry;
}
