/*
 * Turns a press on the RM0124B form into device traffic: text settings and queries built from the
 * TTM command table, plus two binary configuration frames. advertisingClick takes the shared
 * command gate, then runCommands matches the object name against fixed keys and against each table
 * entry's row key, so one press can run several commands in turn. Settings read their value from
 * the pressed editor and report through reportSetting. Queries parse the reply and write it into
 * matching form rows. Statuses go through the context on the shared countdown, and a successful
 * setting or query also leaves config mode.
 */
#include "protocols/advertisinghandler.h"

#include "link/commandtransport.h"
#include "protocols/commandgate.h"
#include "protocols/configframe.h"
#include "protocols/handlercontext.h"
#include "protocols/handlerstatus.h"
#include "protocols/ttmtext.h"

#include <QComboBox>
#include <QDebug>
#include <QLineEdit>

#include <optional>

namespace {

// The wait in milliseconds for every reply here, text and frame alike.
constexpr uint textReplyWaitMs = 1000;

// Only an accepted setting clears config mode; a refused one leaves the mode unchanged.
void reportSetting(HandlerContext& context, bool accepted)
{
    if (accepted) {
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_OK, handlerStatus::setOk);
        context.setInConfigMode(false);
    } else {
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_FAIL, handlerStatus::setFailed);
    }
}

// A setting text goes out only when it is one line: a refused value gets its
// failure at once, without a started status.
void sendSetting(HandlerContext& context, const std::optional<QString>& command)
{
    if (!command) {
        qDebug() << "RM0124B value refused - nothing sent";
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_FAIL, handlerStatus::setFailed);
        return;
    }
    // Sent is posted before the blocking wait; ttmSettingAccepted then judges the raw reply.
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_SENT, QString());
    reportSetting(context, ttmSettingAccepted(sendCmdStringAndWait(*command, textReplyWaitMs)));
}

// The value a setting sends, read from the pressed row's editor; the power
// row sends the code of its position, not its caption.
std::optional<QString> settingValue(const TtmCommand& command, QWidget* arg)
{
    // Number rows need a combo box and text rows a line edit; a widget of the other kind gives
    // nothing, which runSetting reports as a failure.
    if (command.kind == TtmValueKind::Number) {
        auto* list = qobject_cast<QComboBox*>(arg);
        if (!list)
            return std::nullopt;
        if (command.rowKey == QLatin1String("TPL"))
            return ttmPowerText(list->currentIndex());
        return list->currentText();
    }
    auto* edit = qobject_cast<QLineEdit*>(arg);
    if (!edit)
        return std::nullopt;
    return edit->text();
}

// Fails without sending when no value can be read; after that, buildTtmSetting may still refuse
// the value, which sendSetting reports.
void runSetting(HandlerContext& context, const TtmCommand& command, QWidget* arg)
{
    const std::optional<QString> value = settingValue(command, arg);
    if (!value) {
        qDebug().noquote() << "RM0124B" << command.rowKey << "has no value to send";
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_FAIL, handlerStatus::setFailed);
        return;
    }
    sendSetting(context, buildTtmSetting(command, *value));
}

// The power row maps the device number to a list position and rejects a position past the list's
// end; other rows search the list's captions with ttmOptionEntry.
std::optional<int> optionFor(const TtmCommand& command, const QComboBox& list, qint32 number)
{
    if (command.rowKey == QLatin1String("TPL")) {
        const std::optional<int> entry = ttmPowerEntry(number);
        if (entry && *entry < list.count())
            return entry;
        return std::nullopt;
    }
    QStringList options;
    for (int i = 0; i < list.count(); ++i)
        options << list.itemText(i);
    return ttmOptionEntry(options, number);
}

// Writes a query's value into every row whose key holds the command's key;
// false, with nothing written, when a drop-down row has no such option.
bool fillRows(const TtmCommand& command, QList<itemUnit_ts>* rows, const TtmQueryValue& value)
{
    if (!rows)
        return true;
    // Changes are gathered first and applied after the loop, so a row without a matching option
    // returns false before any editor has changed.
    QList<QPair<QComboBox*, int>> selections;
    QList<QLineEdit*> edits;
    // Rows match by substring, so several rows can take the same value; a row whose editor kind
    // does not fit the command is skipped.
    for (const itemUnit_ts& row : qAsConst(*rows)) {
        if (!row.key.contains(command.rowKey))
            continue;
        if (command.kind == TtmValueKind::Number && row.comboBox) {
            const std::optional<int> entry = optionFor(command, *row.comboBox, value.number);
            if (!entry) {
                qDebug().noquote() << "RM0124B" << row.key << "has no option for" << value.number;
                return false;
            }
            selections.append({row.comboBox, *entry});
        } else if (command.kind != TtmValueKind::Number && row.lineEdit) {
            edits << row.lineEdit;
        }
    }
    for (const auto& selection : qAsConst(selections))
        selection.first->setCurrentIndex(selection.second);
    for (QLineEdit* edit : qAsConst(edits))
        edit->setText(value.text);
    return true;
}

// A reply that does not parse, or a value that no drop-down offers, gives a read failure; only
// full success leaves config mode.
void runQuery(HandlerContext& context, const TtmCommand& command, QList<itemUnit_ts>* rows)
{
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_SENT, QString());
    const QByteArray reply = sendCmdStringAndWait(command.query, textReplyWaitMs);
    const std::optional<TtmQueryValue> value = readTtmQueryReply(command, reply);
    if (!value || !fillRows(command, rows, *value)) {
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_FAIL, handlerStatus::readFailed);
        return;
    }
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_OK, handlerStatus::readOk);
    context.setInConfigMode(false);
}

// Builds the frame with argument 0x01 and hands back the reply unjudged, for the caller to decide.
QByteArray sendFrame(HandlerContext& context, quint8 command)
{
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_SENT, QString());
    const QByteArray frame = buildCommandFrame(command, 0x01);
    return sendCmdAndWait(frame.constData(), quint16(frame.size()), textReplyWaitMs);
}

// The reply is not judged: the countdown ends the operation.
void runParameterRead(HandlerContext& context)
{
    sendFrame(context, CMD_GET_PARAMS);
}

// A reply that fails the frame check is left to the countdown.
void runCarrierTest(HandlerContext& context)
{
    const QByteArray reply = sendFrame(context, CMD_CARRIER_TEST);
    // Byte 1 is read only after verdictReplyPassesCheck accepts the reply; REPLY_ACK there means
    // success, and any other value means failure.
    if (!verdictReplyPassesCheck(reply))
        return;
    if (quint8(reply.at(1)) == REPLY_ACK)
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_OK, handlerStatus::setOk);
    else
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_FAIL, handlerStatus::setFailed);
}

// Each test is independent, so an object name holding several keys runs each matching command in
// this order.
void runCommands(HandlerContext& context, QList<itemUnit_ts>* rows, const QString& objectname, QWidget* arg)
{
    // Factory reset and restart both restart the module.
    if (objectname.contains(QLatin1String("resetFactory")))
        sendSetting(context, ttmRestartCommand());
    if (objectname.contains(QLatin1String("params")))
        runParameterRead(context);
    if (objectname.contains(QLatin1String("reset_device")))
        sendSetting(context, ttmRestartCommand());
    if (objectname.contains(QLatin1String("test_carrywave")))
        runCarrierTest(context);
    // Table commands need the pressed editor; without one, only the fixed commands above can run.
    if (!arg)
        return;
    // An object name containing get_ makes every matched table command a query; otherwise each one
    // is a setting.
    const bool query = objectname.contains(QLatin1String("get_"));
    // Every table entry whose row key appears in the name runs, not only the first.
    for (const TtmCommand& command : ttmCommands()) {
        if (!objectname.contains(command.rowKey))
            continue;
        if (query)
            runQuery(context, command, rows);
        else
            runSetting(context, command, arg);
    }
}

} // namespace

void advertisingClick(HandlerContext& context, int index, QList<itemUnit_ts>* paramsList, const QString& objectname,
    QWidget* arg)
{
    qDebug().noquote() << "RM0124B index" << index << objectname;
    // The pass is held until this function returns, so the gate drops any press that arrives
    // during the blocking waits.
    const CommandGate::Pass pass = commandGate().enter(QStringLiteral("RM0124B"), objectname);
    if (!pass)
        return;
    runCommands(context, paramsList, objectname, arg);
}
