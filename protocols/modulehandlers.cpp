/*
 * Turns one press on a module's form into device exchanges, with a per-model ModuleTraits record
 * choosing the keys, the reply layout and the form fields. moduleClick takes the command gate's
 * pass, matchedKeys picks the command keys the pressed widget's object name holds, and each key
 * goes either to the shared keyCommands table or to the traits' memberCommand. Table commands
 * build a frame, send it and wait for a reply, then report the outcome on the context's status
 * indicator; a parameter read decodes the reply and writes it into the form rows. The
 * configuration-mode flag lives in the context and is toggled or cleared here.
 */
#include "protocols/modulehandlers.h"

#include "link/commandtransport.h"
#include "protocols/commandgate.h"
#include "protocols/configframe.h"
#include "protocols/countdownhandler.h"
#include "protocols/handlercontext.h"
#include "protocols/handlerstatus.h"

#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Passed to sendCmdAndWait by sendAndWait, so every exchange in this file uses the same reply
// wait.
constexpr uint moduleReplyWaitMs = 1000;

const QString& textBadValue = handlerStatus::badValue;

// What a command key sends and which editor it reads.
enum class CommandKind { ConfigMode, Action, GetParams, SpinValue, ListPosition, Number32, Group };

// One row of the shared command table; commandOf finds it by its exact key. "set_moduleIndex"
// carries the same code as "set_rfDownChannel".
struct KeyCommand {
    const char* key;
    CommandKind kind;
    quint8 code; // the protocol row's code comes from the traits
};

// Every command key of the family, in the reference member's dispatch order.
const KeyCommand keyCommands[] = {
    {"config_mode", CommandKind::ConfigMode, CMD_CONFIG_MODE},
    {"resetFactory", CommandKind::Action, CMD_FACTORY_RESET},
    {"get_params", CommandKind::GetParams, CMD_GET_PARAMS},
    {"reset_device", CommandKind::Action, CMD_RESTART},
    {"test_carrywave", CommandKind::Action, CMD_CARRIER_TEST},
    {"set_channelStep", CommandKind::SpinValue, CMD_SET_CHANNEL_STEP},
    {"set_channel", CommandKind::SpinValue, CMD_SET_CHANNEL},
    {"set_rfDownChannel", CommandKind::SpinValue, CMD_SET_DOWN_CHANNEL},
    {"set_moduleIndex", CommandKind::SpinValue, CMD_SET_DOWN_CHANNEL},
    {"set_rfBaudrate", CommandKind::ListPosition, CMD_SET_RF_BAUDRATE},
    {"set_rfPower", CommandKind::ListPosition, CMD_SET_RF_POWER},
    {"set_rfFreqBand", CommandKind::ListPosition, CMD_SET_FREQ_BAND},
    {"set_rfProtocol", CommandKind::ListPosition, CMD_SET_RF_PROTOCOL},
    {"set_uartOutputMode", CommandKind::ListPosition, CMD_SET_UART_OUTPUT_MODE},
    {"set_uartBaudrate", CommandKind::ListPosition, CMD_SET_UART_BAUDRATE},
    {"set_deviceId", CommandKind::Number32, CMD_SET_DEVICE_ID},
    {"set_rollId", CommandKind::Number32, CMD_SET_ROLL_ID},
    {"set_targetId", CommandKind::Number32, CMD_SET_TARGET_ID},
    {"set_groupId", CommandKind::Group, CMD_SET_GROUP_ID},
};

// A linear search by exact, case-sensitive match, unlike matchedKeys, which tests substrings. The
// first row with the key wins. nullptr marks a key only a member's own command knows, such as
// RM1104_CD's "set_lightAddr", and runModuleCommands then hands it to memberCommand.
const KeyCommand* commandOf(const QString& key)
{
    for (const KeyCommand& command : keyCommands) {
        if (key == QLatin1String(command.key))
            return &command;
    }
    return nullptr;
}

// The row keys a parameter read fills, in the order they are tested.
struct FieldKey {
    ParamField field;
    const char* key;
};
// Order matters because fillForm matches row keys by substring. A row keyed "set_channelStep" also
// contains "set_channel", so it is first set to the channel and then overwritten with the channel
// step, which comes later in this list.
const FieldKey fieldKeys[] = {
    {ParamField::Channel, "set_channel"},
    {ParamField::DownChannel, "set_rfDownChannel"},
    {ParamField::ModuleIndex, "set_moduleIndex"},
    {ParamField::FreqBand, "set_rfFreqBand"},
    {ParamField::RfBaudrate, "set_rfBaudrate"},
    {ParamField::UartBaudrate, "set_uartBaudrate"},
    {ParamField::RfProtocol, "set_rfProtocol"},
    {ParamField::UartOutputMode, "set_uartOutputMode"},
    {ParamField::RfPower, "set_rfPower"},
    {ParamField::ChannelStep, "set_channelStep"},
    {ParamField::DeviceId, "set_deviceId"},
    {ParamField::TargetId, "set_targetId"},
    {ParamField::GroupId, "set_groupId"},
};

// The key list of every member built by member(), in the order matched keys run. It has no
// "set_moduleIndex", so that command runs only for traits whose own list has it, as RM1104_CD's
// does.
const QStringList referenceKeys = {
    QStringLiteral("config_mode"),
    QStringLiteral("resetFactory"),
    QStringLiteral("get_params"),
    QStringLiteral("reset_device"),
    QStringLiteral("test_carrywave"),
    QStringLiteral("set_channelStep"),
    QStringLiteral("set_channel"),
    QStringLiteral("set_rfDownChannel"),
    QStringLiteral("set_rfBaudrate"),
    QStringLiteral("set_rfPower"),
    QStringLiteral("set_rfFreqBand"),
    QStringLiteral("set_rfProtocol"),
    QStringLiteral("set_uartOutputMode"),
    QStringLiteral("set_uartBaudrate"),
    QStringLiteral("set_deviceId"),
    QStringLiteral("set_rollId"),
    QStringLiteral("set_targetId"),
    QStringLiteral("set_groupId"),
};

// RM1102's form keys; "set_deviceId" sends the family's device-ID frame.
const QStringList rm1102Keys = {
    QStringLiteral("config_mode"),
    QStringLiteral("resetFactory"),
    QStringLiteral("get_params"),
    QStringLiteral("reset_device"),
    QStringLiteral("test_carrywave"),
    QStringLiteral("set_channelStep"),
    QStringLiteral("set_channel"),
    QStringLiteral("set_rfBaudrate"),
    QStringLiteral("set_rfPower"),
    QStringLiteral("set_rfFreqBand"),
    QStringLiteral("set_rfProtocol"),
    QStringLiteral("set_uartBaudrate"),
    QStringLiteral("set_deviceId"),
};

// The fields member() gives every member. ModuleIndex is absent, so a parameter read never writes
// a module-index row for them.
const QList<ParamField> allFields = {ParamField::Channel, ParamField::DownChannel, ParamField::FreqBand,
    ParamField::RfBaudrate, ParamField::UartBaudrate, ParamField::RfProtocol, ParamField::UartOutputMode,
    ParamField::RfPower, ParamField::ChannelStep, ParamField::DeviceId, ParamField::TargetId, ParamField::GroupId};

// RM1102's Long110 reply has no target or group ID, so those fields are left out, along with the
// down channel and the output mode.
const QList<ParamField> rm1102Fields = {ParamField::Channel, ParamField::FreqBand, ParamField::RfBaudrate,
    ParamField::UartBaudrate, ParamField::RfProtocol, ParamField::RfPower, ParamField::ChannelStep,
    ParamField::DeviceId};

// RM1104_CD: the module index in place of the down channel, the
// light-address binding, the sensor read and the countdown-board tools.
const QStringList rm1104CdKeys = {
    QStringLiteral("config_mode"),
    QStringLiteral("resetFactory"),
    QStringLiteral("get_params"),
    QStringLiteral("get_sensorParams"),
    QStringLiteral("reset_device"),
    QStringLiteral("test_carrywave"),
    QStringLiteral("set_channelStep"),
    QStringLiteral("set_channel"),
    QStringLiteral("set_moduleIndex"),
    QStringLiteral("set_lightAddr"),
    QStringLiteral("set_rfBaudrate"),
    QStringLiteral("set_rfPower"),
    QStringLiteral("set_rfFreqBand"),
    QStringLiteral("set_rfProtocol"),
    QStringLiteral("set_uartOutputMode"),
    QStringLiteral("set_uartBaudrate"),
    QStringLiteral("set_rollId"),
    QStringLiteral("set_deviceId"),
    QStringLiteral("set_targetId"),
    QStringLiteral("set_groupId"),
    QStringLiteral("vis_send"),
    QStringLiteral("gat_send"),
    QStringLiteral("vis_recv"),
    QStringLiteral("gat_recv"),
};

// The same as allFields with ModuleIndex in place of DownChannel; both take the reply's byte 11.
const QList<ParamField> rm1104CdFields = {ParamField::Channel, ParamField::ModuleIndex, ParamField::FreqBand,
    ParamField::RfBaudrate, ParamField::UartBaudrate, ParamField::RfProtocol, ParamField::UartOutputMode,
    ParamField::RfPower, ParamField::ChannelStep, ParamField::DeviceId, ParamField::TargetId, ParamField::GroupId};

// Builds the common traits: the reference keys, CMD_SET_RF_PROTOCOL for the protocol row, both
// config-mode messages, all fields and no member command. Only the model, the layout and the two
// trace labels differ between members.
ModuleTraits member(const char* model, ReplyLayout layout, const char* protocolLabel, const char* outputLabel)
{
    return ModuleTraits{QString::fromLatin1(model), layout, referenceKeys, CMD_SET_RF_PROTOCOL, false, allFields,
        QString::fromLatin1(protocolLabel), QString::fromLatin1(outputLabel)};
}

// Sends the frame with its size cast to 16 bits. The reply, empty or not, is traced as spaced hex
// before anything judges it.
QByteArray sendAndWait(const QByteArray& frame)
{
    const QByteArray reply = sendCmdAndWait(frame.constData(), quint16(frame.size()), moduleReplyWaitMs);
    qDebug().noquote() << "getArray" << reply.toHex(' ');
    return reply;
}

// Logs the reason and shows the fail status with the bad-value text. The caller then returns no
// frame, so nothing is sent.
void refuseValue(HandlerContext& context, const QString& key, const QString& why)
{
    qDebug().noquote() << key << why << "- nothing sent";
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_FAIL, textBadValue);
}

void runConfigMode(HandlerContext& context, const ModuleTraits& traits)
{
    // The direction is chosen before the exchange from the believed state: in config mode the
    // frame carries 0x00 to leave, otherwise 0x01 to enter. The request is recorded first so a
    // later timeout text can name it.
    const bool leaving = context.inConfigMode();
    context.setConfigModeRequest(leaving ? CONFIG_MODE_LEAVE : CONFIG_MODE_ENTER);
    const ModuleVerdict verdict = moduleExchange(context, buildCommandFrame(CMD_CONFIG_MODE, leaving ? 0x00 : 0x01));
    // Any verdict other than Accepted, including no valid reply, clears the flag and shows the
    // failure, so the next press sends "enter" again.
    if (verdict != ModuleVerdict::Accepted) {
        context.setInConfigMode(false);
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_FAIL, handlerStatus::setFailed);
        return;
    }
    // Members with configModeReportsOnce set (RM1102) skip the generic success text and show only
    // the enter or leave text below.
    if (!traits.configModeReportsOnce)
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_OK, handlerStatus::setOk);
    // Toggles only after acceptance, then reads the new state back to pick the entered or left
    // text.
    context.setInConfigMode(!context.inConfigMode());
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_OK,
        context.inConfigMode() ? QStringLiteral("进入成功") : QStringLiteral("退出成功"));
}

// The shared head trace plus two member-specific labels. A member with an empty output label, as
// RM1102, does not trace the output mode.
void traceParamReply(const ModuleTraits& traits, const ParamReply& reply)
{
    traceParamReplyHead(reply);
    qDebug().noquote() << traits.protocolTraceLabel << reply.rfProtocol;
    if (!traits.outputTraceLabel.isEmpty())
        qDebug().noquote() << traits.outputTraceLabel << reply.uartOutputMode;
}

// Each setter skips a row that lacks its editor kind, so a field matched to a row with another
// editor is left alone.
void setSpin(const itemUnit_ts& row, quint8 value)
{
    if (row.spinBox)
        row.spinBox->setValue(value);
}

void setPosition(const itemUnit_ts& row, quint8 value)
{
    if (row.comboBox)
        row.comboBox->setCurrentIndex(value);
}

void setText(const itemUnit_ts& row, const QString& text)
{
    if (row.lineEdit)
        row.lineEdit->setText(text);
}

// DownChannel and ModuleIndex both read downChannel (byte 11). IDs go in as eight upper-case hex
// digits and the group as hex text.
void fillField(const itemUnit_ts& row, ParamField field, const ParamReply& reply)
{
    switch (field) {
    case ParamField::Channel:
        return setSpin(row, reply.channel);
    case ParamField::DownChannel:
    case ParamField::ModuleIndex:
        return setSpin(row, reply.downChannel);
    case ParamField::ChannelStep:
        return setSpin(row, reply.channelStep);
    case ParamField::FreqBand:
        return setPosition(row, reply.freqBand);
    case ParamField::RfBaudrate:
        return setPosition(row, reply.rfBaudrate);
    case ParamField::UartBaudrate:
        return setPosition(row, reply.uartBaudrate);
    case ParamField::RfProtocol:
        return setPosition(row, reply.rfProtocol);
    case ParamField::UartOutputMode:
        return setPosition(row, reply.uartOutputMode);
    case ParamField::RfPower:
        return setPosition(row, reply.rfPower);
    case ParamField::DeviceId:
        return setText(row, idFormText(reply.deviceId));
    case ParamField::TargetId:
        return setText(row, idFormText(reply.targetId));
    case ParamField::GroupId:
        return setText(row, groupFormText(reply.groupId));
    }
}

void fillForm(HandlerContext& context, const ModuleTraits& traits, QList<itemUnit_ts>* rows, const ParamReply& reply)
{
    // Every row is tested against every field key the member fills, by substring. With rows null,
    // the form is untouched.
    if (rows) {
        for (const itemUnit_ts& row : qAsConst(*rows)) {
            for (const FieldKey& fieldKey : fieldKeys) {
                if (traits.filled.contains(fieldKey.field) && row.key.contains(QLatin1String(fieldKey.key)))
                    fillField(row, fieldKey.field, reply);
            }
        }
    }
    // The version field is updated whether or not rows were given.
    context.showSoftVersion(softVersionText(reply.softVersion));
}

void runGetParams(HandlerContext& context, const ModuleTraits& traits, QList<itemUnit_ts>* rows)
{
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_SENT, QString());
    const QByteArray answer = sendAndWait(buildCommandFrame(CMD_GET_PARAMS, 0x01));
    const std::optional<ParamReply> reply = decodeParamReply(answer, traits.layout);
    // A reply that fails replyPassesCheck for the layout's length yields nothing, and the press
    // ends with only the sent status shown; no fail text is set here.
    if (!reply)
        return;
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_OK, QString());
    traceParamReply(traits, *reply);
    fillForm(context, traits, rows, *reply);
}

// The frame a setting row asks for, read from its editor; nothing when the
// press must send nothing (no editor, another editor, a value refused).
std::optional<QByteArray> settingFrame(HandlerContext& context, const ModuleTraits& traits, const KeyCommand& command,
    QWidget* arg)
{
    const QString key = QString::fromLatin1(command.key);
    // A null editor sends nothing and logs nothing.
    if (!arg)
        return std::nullopt;
    switch (command.kind) {
    case CommandKind::SpinValue: {
        auto* spin = qobject_cast<QSpinBox*>(arg);
        if (!spin)
            break;
        qDebug() << "params_item value" << spin->value();
        // Only the low byte is sent: a spin value of 300 goes out as 44 (0x12C & 0xFF).
        return buildCommandFrame(command.code, quint8(spin->value() & 0xFF));
    }
    case CommandKind::ListPosition: {
        auto* list = qobject_cast<QComboBox*>(arg);
        if (!list)
            break;
        qDebug() << "params_item currentData" << list->currentText();
        qDebug() << "params_item currentIndex" << list->currentIndex();
        // An empty combo reports index -1, which would go out as 0xFF, so it is refused instead.
        if (list->currentIndex() < 0) {
            refuseValue(context, key, QStringLiteral("has no selection"));
            return std::nullopt;
        }
        // Only the rf-protocol row takes its code from the traits: CMD_SET_UART_OUTPUT_MODE for
        // RM1102 and CMD_SET_RF_PROTOCOL for the others. The list position itself is the value
        // sent.
        const quint8 code = command.code == CMD_SET_RF_PROTOCOL ? traits.protocolCommand : command.code;
        return buildCommandFrame(code, quint8(list->currentIndex() & 0xFF));
    }
    case CommandKind::Number32:
    case CommandKind::Group: {
        auto* edit = qobject_cast<QLineEdit*>(arg);
        if (!edit)
            break;
        qDebug() << "params_item text" << edit->text();
        if (command.kind == CommandKind::Group) {
            // A group must parse as one hex value of 0 to F: "0F" gives 15, and "10" (16) is
            // refused.
            const std::optional<quint8> group = parseGroupText(edit->text());
            if (!group) {
                refuseValue(context, key, QStringLiteral("is not a group of 0 to F"));
                return std::nullopt;
            }
            return buildCommandFrame(command.code, *group);
        }
        // IDs are 1 to 8 hex digits, so "1A2B" becomes 0x1A2B before buildNumberFrame packs it.
        const std::optional<quint32> id = parseIdText(edit->text());
        if (!id) {
            refuseValue(context, key, QStringLiteral("is not 1 to 8 hexadecimal digits"));
            return std::nullopt;
        }
        return buildNumberFrame(command.code, *id);
    }
    // ConfigMode, Action and GetParams are handled in runCommand before this call, and they send
    // nothing if they arrive here.
    default:
        return std::nullopt;
    }
    // Reached by break when the editor is not the kind the command reads. Its class is logged and
    // nothing is sent.
    qDebug().noquote() << traits.model << key << "editor is a" << arg->metaObject()->className() << "- nothing sent";
    return std::nullopt;
}

void runCommand(HandlerContext& context, const ModuleTraits& traits, const KeyCommand& command,
    QList<itemUnit_ts>* rows, QWidget* arg)
{
    switch (command.kind) {
    case CommandKind::ConfigMode:
        return runConfigMode(context, traits);
    case CommandKind::GetParams:
        return runGetParams(context, traits, rows);
    case CommandKind::Action: {
        // An action sends the value 0x01. An accepted factory reset or restart clears the
        // config-mode flag, while an accepted carrier test keeps it.
        const bool accepted
            = reportModuleVerdict(context, moduleExchange(context, buildCommandFrame(command.code, 0x01)));
        if (accepted && command.code != CMD_CARRIER_TEST)
            context.setInConfigMode(false);
        return;
    }
    default:
        break;
    }
    // A setting reports only a real verdict. No frame means any refusal has already been shown.
    const std::optional<QByteArray> frame = settingFrame(context, traits, command, arg);
    if (frame)
        reportModuleVerdict(context, moduleExchange(context, *frame));
}

} // namespace

QStringList matchedKeys(const QStringList& keys, const QString& objectname)
{
    QStringList matched;
    for (const QString& key : keys) {
        if (!objectname.contains(key))
            continue;
        // With the object name "btn_set_channelStep", "set_channel" matches but is dropped,
        // because "set_channelStep" also contains it and matches. A name holding two unrelated
        // keys runs both, in list order.
        bool coveredByLonger = false;
        for (const QString& other : keys) {
            if (other != key && other.contains(key) && objectname.contains(other))
                coveredByLonger = true;
        }
        if (!coveredByLonger)
            matched << key;
    }
    return matched;
}

const ModuleTraits& moduleTraits(ModuleModel model)
{
    // The traits are function-local statics built on the first call, so the returned references
    // stay valid for the rest of the program. RM1102 and RM1104_CD are spelled out; the rest come
    // from member().
    static const ModuleTraits rm1102{QStringLiteral("RM1102"), ReplyLayout::Long110, rm1102Keys,
        CMD_SET_UART_OUTPUT_MODE, true, rm1102Fields, QStringLiteral("rfProtocol:"), QString()};
    static const ModuleTraits rm1102New = member("RM1102_NEW", ReplyLayout::Standard31, "rfProtocol:", "uartOutputMode:");
    static const ModuleTraits rm1104 = member("RM1104", ReplyLayout::Standard31, "set_rfProtocol:", "set_uartOutputMode:");
    static const ModuleTraits rm1104Cb = member("RM1104_CB", ReplyLayout::Standard31, "set_rfProtocol:", "set_uartOutputMode:");
    static const ModuleTraits rm1201 = member("RM1201", ReplyLayout::Standard31, "set_rfProtocol:", "set_uartOutputMode:");
    static const ModuleTraits rm0403 = member("RM0403", ReplyLayout::Standard31, "rfProtocol:", "uartOutputMode:");
    static const ModuleTraits rm0706New = member("RM0706_NEW", ReplyLayout::Sync32, "rfProtocol:", "uartOutputMode:");
    static const ModuleTraits rm0605 = member("RM0605", ReplyLayout::Sync32, "rfProtocol:", "uartOutputMode:");
    static const ModuleTraits rm1104Cd{QStringLiteral("RM1104_CD"), ReplyLayout::Standard31, rm1104CdKeys,
        CMD_SET_RF_PROTOCOL, false, rm1104CdFields, QStringLiteral("set_rfProtocol:"),
        QStringLiteral("set_uartOutputMode:"), countdownCommand};
    switch (model) {
    case ModuleModel::RM1102:
        return rm1102;
    case ModuleModel::RM1102_NEW:
        return rm1102New;
    case ModuleModel::RM1104:
        return rm1104;
    case ModuleModel::RM1104_CB:
        return rm1104Cb;
    case ModuleModel::RM1201:
        return rm1201;
    case ModuleModel::RM0403:
        return rm0403;
    case ModuleModel::RM0706_NEW:
        return rm0706New;
    case ModuleModel::RM0605:
        return rm0605;
    case ModuleModel::RM1104_CD:
        return rm1104Cd;
    }
    // Reached only for a value outside the enum; it falls back to RM1104's traits.
    return rm1104;
}

void runModuleCommands(HandlerContext& context, const ModuleTraits& traits, int index, QList<itemUnit_ts>* paramsList,
    const QString& objectname, QWidget* arg)
{
    qDebug().noquote() << traits.model + QStringLiteral(" index") << index;
    // Keys run in traits.keys order. The table wins over memberCommand for a key in both, and a
    // key with no table row and no member command is skipped silently. index is only traced.
    for (const QString& key : matchedKeys(traits.keys, objectname)) {
        if (const KeyCommand* command = commandOf(key))
            runCommand(context, traits, *command, paramsList, arg);
        else if (traits.memberCommand)
            traits.memberCommand(context, key, paramsList, arg);
    }
}

void moduleClick(HandlerContext& context, const ModuleTraits& traits, int index, QList<itemUnit_ts>* paramsList,
    const QString& objectname, QWidget* arg)
{
    // Without a pass the press is dropped outright. The pass stays in scope for the whole run.
    const CommandGate::Pass pass = commandGate().enter(traits.model, objectname);
    if (!pass)
        return;
    runModuleCommands(context, traits, index, paramsList, objectname, arg);
}

ModuleVerdict moduleExchange(HandlerContext& context, const QByteArray& frame)
{
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_SENT, QString());
    const QByteArray reply = sendAndWait(frame);
    // Byte 1 is read only after the check passes. REPLY_ACK there means accepted; any other code
    // means refused.
    if (!verdictReplyPassesCheck(reply))
        return ModuleVerdict::NoValidReply;
    return quint8(reply.at(1)) == REPLY_ACK ? ModuleVerdict::Accepted : ModuleVerdict::Refused;
}

bool reportModuleVerdict(HandlerContext& context, ModuleVerdict verdict)
{
    // NoValidReply shows nothing, leaving the sent status from moduleExchange in place.
    if (verdict == ModuleVerdict::Accepted)
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_OK, handlerStatus::setOk);
    else if (verdict == ModuleVerdict::Refused)
        context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_FAIL, handlerStatus::setFailed);
    return verdict == ModuleVerdict::Accepted;
}
