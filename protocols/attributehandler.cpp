/*
 * Drives the RM0302 form: each press passes the shared command gate, then attributeClick runs
 * every action whose key the object name holds. All device traffic goes through exchange, which
 * sends one frame, waits, and hands back the reply only when its sum checks, so callers read an
 * empty result as failure. Setting and reading map between the five form rows and the
 * four-parameter frame. Outcomes are posted through the context's status on the shared countdown.
 */
#include "protocols/attributehandler.h"

#include "common/findparamsitem.h"
#include "common/logdisplay.h"
#include "link/commandtransport.h"
#include "protocols/attributeframe.h"
#include "protocols/commandgate.h"
#include "protocols/handlercontext.h"
#include "protocols/handlerstatus.h"

#include <QComboBox>
#include <QDebug>
#include <QSpinBox>

namespace {

// Milliseconds each frame waits for its reply.
constexpr uint attrReplyWaitMs = 1500;

QByteArray exchange(const char* who, const QByteArray& frame)
{
    qDebug().noquote() << who << frame.toHex(' ');
    const QByteArray reply = sendCmdAndWait(frame.constData(), quint16(frame.size()), attrReplyWaitMs);
    qDebug().noquote() << who << "reply" << reply.toHex(' ');
    // The sum trace prints only when byte 6 exists to read.
    if (reply.size() >= kAttrFrameLength)
        qDebug() << "sum" << attrSum(reply) << "reply sum" << quint8(reply.at(6));
    return attrReplyAccepted(reply) ? reply : QByteArray();
}

// The five parameter rows by key; the form always has them all.
struct ParamRows {
    itemUnit_ts* rfBaud = nullptr;
    itemUnit_ts* channel = nullptr;
    itemUnit_ts* uartBaud = nullptr;
    itemUnit_ts* parity = nullptr;
    itemUnit_ts* rfPower = nullptr;

    // Each row must exist with the editor it is read through: a spin box for the channel and a
    // combo box for the rest.
    bool complete() const
    {
        return rfBaud && rfBaud->comboBox && channel && channel->spinBox && uartBaud && uartBaud->comboBox && parity
            && parity->comboBox && rfPower && rfPower->comboBox;
    }
};

ParamRows paramRows(QList<itemUnit_ts>* rows)
{
    // A missing list gives all-null rows, which complete() rejects and the read path skips row by
    // row.
    if (!rows)
        return {};
    return {findParamsItem(rows, QStringLiteral("set_rfBaudrate")), findParamsItem(rows, QStringLiteral("set_channel")),
        findParamsItem(rows, QStringLiteral("set_uartBaudrate")), findParamsItem(rows, QStringLiteral("set_uartCheck")),
        findParamsItem(rows, QStringLiteral("set_rfPower"))};
}

void runSetParams(HandlerContext& context, QList<itemUnit_ts>* rows)
{
    const ParamRows form = paramRows(rows);
    QByteArray reply;
    if (form.complete()) {
        // The setting frame has no place for the parity: say so rather than drop it silently.
        if (form.parity->comboBox->currentIndex() != 0 && logDisplay_ui) {
            logDisplay_ui->set(QStringLiteral("校验“%1”未发送：模块的设置帧不带校验位")
                                   .arg(form.parity->comboBox->currentText()));
        }
        // Each value is cut to its low 8 bits; the parity is passed but attrParams_sendUartCommand
        // discards it.
        reply = attrParams_sendUartCommand(true, form.rfBaud->comboBox->currentIndex() & 0xFF,
            form.channel->spinBox->value() & 0xFF, uint(form.uartBaud->comboBox->currentIndex()) & 0xFF,
            form.parity->comboBox->currentIndex() & 0xFF, form.rfPower->comboBox->currentIndex() & 0xFF);
    } else {
        qDebug() << "RM0302 form lacks a parameter row - nothing sent";
    }
    // A missing row and a rejected reply both land here: config mode is cleared and the setting
    // fails.
    if (reply.isEmpty()) {
        context.setInConfigMode(false);
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_FAIL, handlerStatus::setFailed);
        return;
    }
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_OK, handlerStatus::setOk);
    // An accepted setting flips config mode, and a second status reports entry or exit according
    // to the new state.
    context.setInConfigMode(!context.inConfigMode());
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_OK,
        context.inConfigMode() ? QStringLiteral("进入成功") : QStringLiteral("退出成功"));
}

void runGetParams(HandlerContext& context, QList<itemUnit_ts>* rows)
{
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_SENT, QString());
    const std::optional<AttrReply> reply = decodeAttrReply(attrParams_sendUartCommand(false, 0, 0, 0, 0, 0));
    if (!reply) {
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_FAIL, handlerStatus::setFailed);
        return;
    }
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_OK, QString());
    // Rows are looked up again and each present one is filled on its own, so a form missing rows
    // still takes what it has.
    const ParamRows form = paramRows(rows);
    if (form.rfBaud && form.rfBaud->comboBox)
        form.rfBaud->comboBox->setCurrentIndex(reply->rfBaudIndex);
    if (form.channel && form.channel->spinBox)
        form.channel->spinBox->setValue(reply->channel);
    if (form.uartBaud && form.uartBaud->comboBox)
        form.uartBaud->comboBox->setCurrentIndex(reply->uartBaudIndex);
    if (form.parity && form.parity->comboBox)
        form.parity->comboBox->setCurrentIndex(reply->parityIndex);
    if (form.rfPower && form.rfPower->comboBox)
        form.rfPower->comboBox->setCurrentIndex(reply->rfPowerIndex);
}

// Factory reset, restart and carrier test: one frame, one verdict.
bool runAction(HandlerContext& context, QByteArray (*send)())
{
    // The frame and the wait run inside send; a non-empty result means the reply's sum checked.
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_SENT, QString());
    const bool accepted = !send().isEmpty();
    if (accepted)
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_OK, handlerStatus::setOk);
    else
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_FAIL, handlerStatus::setFailed);
    // The verdict is returned so the restart press can also clear config mode.
    return accepted;
}

} // namespace

QByteArray attrParams_sendUartCommand(bool set, int rfBaudIdx, int channel, uint uartBaudIdx, int uartCheckIdx,
    int rfPowerIdx)
{
    // A read request ignores every value argument; a setting frame uses all of them except the
    // parity.
    Q_UNUSED(uartCheckIdx) // the setting frame carries no parity
    const QByteArray frame = set ? buildAttrSetting({rfBaudIdx, channel, int(uartBaudIdx), rfPowerIdx})
                                 : buildAttrRequest(ATTR_CMD_PARAMS);
    return exchange("attrParams_sendUartCommand", frame);
}

QByteArray attrParams_sendUartCommand_reset()
{
    return exchange("attrParams_sendUartCommand_reset", buildAttrRequest(ATTR_CMD_RESET));
}

QByteArray attrParams_sendUartCommand_factory()
{
    return exchange("attrParams_sendUartCommand_factory", buildAttrRequest(ATTR_CMD_FACTORY));
}

QByteArray attrParams_sendUartCommand_carrieWave()
{
    return exchange("attrParams_sendUartCommand_carrieWave", buildAttrRequest(ATTR_CMD_CARRIER));
}

// The pass holds the gate until return; the tests are independent, so a name with several keys
// runs each action in this order.
void attributeClick(HandlerContext& context, int index, QList<itemUnit_ts>* paramsList, const QString& objectname)
{
    qDebug().noquote() << "RM0302 index" << index << objectname;
    const CommandGate::Pass pass = commandGate().enter(QStringLiteral("RM0302"), objectname);
    if (!pass)
        return;
    if (objectname.contains(QLatin1String("set_params")))
        runSetParams(context, paramsList);
    if (objectname.contains(QLatin1String("set_factory")))
        runAction(context, attrParams_sendUartCommand_factory);
    if (objectname.contains(QLatin1String("get_params")))
        runGetParams(context, paramsList);
    // runAction runs first, and config mode is cleared only when the restart reply is accepted.
    if (objectname.contains(QLatin1String("reset_device")) && runAction(context, attrParams_sendUartCommand_reset))
        context.setInConfigMode(false);
    if (objectname.contains(QLatin1String("test_carrywave")))
        runAction(context, attrParams_sendUartCommand_carrieWave);
}
