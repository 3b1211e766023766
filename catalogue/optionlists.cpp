/*
 * Defines the shared option lists and fills a descriptor's reply-decoder fields. The optionLists
 * functions return fresh lists, some built on others: rfBaudrates adds "62500" to the short list,
 * and sevenBands adds two bands to fiveBands. setReplyLists copies one ReplyLists bundle into the
 * model's list and index fields and sets both reserved values. Each of the three setOptionLists
 * functions passes the bundle its models share.
 */
#include "catalogue/optionlists.h"

namespace optionLists {
QStringList uartBaudrates()
{
    return {"1200", "2400", "4800", "9600", "38400", "57600", "115200"};
}

QStringList rfBaudrates()
{
    return rfBaudratesShort() << QStringLiteral("62500");
}

QStringList rfBaudratesShort()
{
    return {"-", "-", "1220", "2440", "5000", "12500", "37500"};
}

QStringList fiveBands()
{
    return {"315", "433", "490", "868", "915"};
}

QStringList sevenBands()
{
    return fiveBands() << QStringLiteral("160") << QStringLiteral("615");
}

QStringList protocolModes()
{
    return {"数据包透传", "预留", "地址(4Byte)+数据包", "地址(4Byte)+信道(1Byte)+数据包", "数据包协议", "点对点"};
}

QStringList uartOutputModes()
{
    return {"数据包", "数据包+信号强度", "数据包+信号强度+地址"};
}

QStringList numberSteps(int first, int last, int step, const QString& suffix)
{
    QStringList texts;
    const int direction = first <= last ? 1 : -1;
    // direction lets the step stay positive either way. numberSteps(22, -2, 2, "dBm") gives
    // "22dBm", "20dBm" … "-2dBm", 13 entries; first == last gives one entry.
    for (int n = first; direction * n <= direction * last; n += direction * step)
        texts << QString::number(n) + suffix;
    return texts;
}
}

namespace {
struct ReplyLists {
    QStringList uartBaud;
    int uartBaudIndex;
    QStringList rfBaud;
    int rfBaudIndex;
    QStringList rfPower;
    int rfPowerIndex;
    QStringList uartOutput;
    int uartOutputIndex;
    QStringList protocolMode;
    int protocolModeIndex;
};

void setReplyLists(deviceModel_ts& model, const ReplyLists& lists)
{
    model.uartBaudList = lists.uartBaud;
    model.uartBaudIndex = lists.uartBaudIndex;
    model.rfBaudList = lists.rfBaud;
    model.rfBaudIndex = lists.rfBaudIndex;
    model.rfPowerList = lists.rfPower;
    model.rfPowerIndex = lists.rfPowerIndex;
    model.uartOutputList = lists.uartOutput;
    model.uartOutputIndex = lists.uartOutputIndex;
    model.protocolModeList = lists.protocolMode;
    model.protocolModeIndex = lists.protocolModeIndex;
    // Fixed for every bundle: 100 and 0.
    model.reservedValue1 = 100;
    model.reservedValue2 = 0;
}

QStringList replyProtocolModes()
{
    // The first five protocol modes, dropping "点对点".
    return optionLists::protocolModes().mid(0, 5);
}
}

void setOptionListsRM0201(deviceModel_ts& model)
{
    using namespace optionLists;
    // Index 6 is "115200", index 2 of the short air-rate list is "1220", and index 31 of -9..22 is
    // "22dBm".
    setReplyLists(model, {uartBaudrates(), 6, rfBaudratesShort(), 2, numberSteps(-9, 22, 1, "dBm"), 31,
                             uartOutputModes(), 0, replyProtocolModes(), 0});
}

void setOptionListsRM0706_CA(deviceModel_ts& model)
{
    using namespace optionLists;
    // Power index 12 of -7..20 is "5dBm"; protocol index 4 is "数据包协议" in the full six-mode list.
    setReplyLists(model, {uartBaudrates(), 6, rfBaudratesShort(), 2, numberSteps(-7, 20, 1, "dBm"), 12,
                             uartOutputModes(), 0, protocolModes(), 4});
}

void setOptionListsRM1104_CC(deviceModel_ts& model)
{
    using namespace optionLists;
    // mid(2) drops both "-" placeholders, so index 0 is "1220". The power list runs downward, so
    // index 0 is "22dBm". The output and protocol lists stay empty.
    setReplyLists(model, {uartBaudrates(), 6, rfBaudratesShort().mid(2), 0, numberSteps(22, -2, 2, "dBm"), 0,
                             {}, 0, {}, 0});
}
