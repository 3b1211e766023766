/*
 * Turns one press of a gateway form into a list of steps and runs each step as a JSON request and
 * reply. gatewayClick asks gatewaySteps for the steps. That function first reroutes Read buttons,
 * and otherwise tests the model's key list against the object name. Only with a non-empty list
 * does gatewayClick take the command gate's pass and hand each step to one GatewayExchange. The
 * exchange reads editor values from the form rows and builds payloads from the model's field
 * tables. It sends the request and waits, writes read replies back into the rows, and reports each
 * outcome through the context's status call.
 */
#include "protocols/gatewayhandler.h"

#include "common/findparamsitem.h"
#include "common/logdisplay.h"
#include "link/commandtransport.h"
#include "link/secretredactor.h"
#include "protocols/commandgate.h"
#include "protocols/gatewayenvelope.h"
#include "protocols/gatewaywhitelist.h"
#include "protocols/handlercontext.h"
#include "protocols/handlerstatus.h"
#include "protocols/textscanner.h"

#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QMap>
#include <QSpinBox>

#include <optional>

namespace {

// Each request waits up to five seconds for its reply, so a press with several steps can wait that
// long once per step.
constexpr uint gatewayReplyWaitMs = 5000;

const QString textReadOk = QStringLiteral("获取成功");
const QString& textBadValue = handlerStatus::badValue;

using C = GatewayCommand;

// The command keys of each form, in the order they are tested.
const QStringList d48Order = {"set_rollId", "resetFactory", "reset_device", "get_params_base", "clientNumb",
    "set_params_base", "get_params_uart", "set_params_uart", "get_params_rf", "set_params_rf", "get_params_netData",
    "set_params_netData", "get_params_netClientConfig", "set_params_netClientConfig", "set_params_intNetData",
    "get_params_intNetData", "get_params_netMainConfig", "set_params_netMainConfig"};
// Only this list holds the whitelist keys and intNet_dia, so the own commands are reached only for
// GW_D48B. A name containing several keys yields one step per key, in this list's order.
const QStringList d48bOrder = {"get_whiteListId", "set_whiteListId", "clientNumb", "remove_whiteListId",
    "clear_whiteListId", "set_rollId", "resetFactory", "reset_device", "get_params_base", "set_params_base",
    "get_params_uart", "set_params_uart", "get_params_rf", "set_params_rf", "get_params_netData", "set_params_netData",
    "get_params_netClientConfig", "set_params_netClientConfig", "get_params_netMainConfig", "set_params_netMainConfig",
    "set_params_intNetData", "intNet_dia", "get_params_intNetData"};

// The keys that name no settings group.
const QMap<QString, GatewayCommand> ownCommands = {
    {"get_whiteListId", C::WhitelistRead},
    {"set_whiteListId", C::WhitelistAdd},
    {"remove_whiteListId", C::WhitelistRemove},
    {"clear_whiteListId", C::WhitelistClear},
    {"intNet_dia", C::PingConsole},
};

// Classifies a key by precedence: first a group's read or setting command, then the client-code
// command, then a plain setting, then the own commands. A key none of them know gives nothing, and
// gatewaySteps drops it.
std::optional<GatewayCommand> commandOf(const GatewayModelTraits& traits, const QString& key)
{
    // findGatewayGroup matches both of a group's commands, so equality with readCommand decides
    // which of the two the key is.
    if (const GatewayGroup* group = findGatewayGroup(traits, key))
        return key == group->readCommand ? C::GroupRead : C::GroupSetting;
    if (key == traits.clientCodeCommand)
        return C::ClientCode;
    for (const GatewayPlainSetting& plain : traits.plainSettings) {
        if (plain.command == key)
            return C::PlainSetting;
    }
    if (ownCommands.contains(key))
        return ownCommands.value(key);
    return std::nullopt;
}

const QString readPrefix = QStringLiteral("get_");
// Whitelist Read buttons all reroute to this key. The whitelist read also fills the combo box of
// the row with this key.
const QString whitelistReadKey = QStringLiteral("get_whiteListId");
const QStringList whitelistSettingKeys = {
    QStringLiteral("set_whiteListId"), QStringLiteral("remove_whiteListId"), QStringLiteral("clear_whiteListId")};
// The ping row's line edit text is handed to the ping console. The row key is the same text as the
// PingConsole command key.
const QString pingRowKey = QStringLiteral("intNet_dia");

// The steps a Read button of a setting row runs instead of the setting;
// nothing when objectname is no such button.
std::optional<QList<GatewayStep>> readButtonSteps(const GatewayModelTraits& traits, const QString& objectname)
{
    // Only names starting with get_ are Read buttons, and the rest is a setting key:
    // get_set_whiteListId gives set_whiteListId.
    if (!objectname.startsWith(readPrefix))
        return std::nullopt;
    const QString key = objectname.mid(readPrefix.size());
    // The whitelist reroute applies only to models with a whitelist; for other models the key
    // falls through to the later tests.
    if (traits.hasWhitelist && whitelistSettingKeys.contains(key))
        return QList<GatewayStep>{{C::WhitelistRead, whitelistReadKey}};
    // The client code's Read button reads the whole group that clientCodeGroup names. With no
    // group of that name, the key falls through to the plain settings.
    if (key == traits.clientCodeCommand) {
        for (const GatewayGroup& group : traits.groups) {
            if (group.name == traits.clientCodeGroup)
                return QList<GatewayStep>{{C::GroupRead, group.readCommand}};
        }
    }
    for (const GatewayPlainSetting& plain : traits.plainSettings) {
        // Plain settings without a row send the number 1 and get no reroute. Those with a row map
        // to NoReadCommand, which only logs.
        if (!plain.rowKey.isEmpty() && key == plain.command)
            return QList<GatewayStep>{{C::NoReadCommand, plain.command}};
    }
    // Nothing lets gatewaySteps fall back to the key walk, so get_params_base still reaches its
    // GroupRead there.
    return std::nullopt;
}

// ---- rows ----

std::optional<GatewayRowValue> rowValue(QList<itemUnit_ts>* rows, const QString& key)
{
    // A null row list behaves like a form without the row. Only the editors the row has are read,
    // so a row without a combo box keeps comboIndex -1.
    const itemUnit_ts* row = rows ? findParamsItem(rows, key) : nullptr;
    if (!row)
        return std::nullopt;
    GatewayRowValue value;
    if (row->comboBox) {
        value.comboIndex = row->comboBox->currentIndex();
        value.comboText = row->comboBox->currentText();
    }
    if (row->spinBox)
        value.spinValue = row->spinBox->value();
    if (row->lineEdit)
        value.lineText = row->lineEdit->text();
    return value;
}

QString lineText(QList<itemUnit_ts>* rows, const QString& key)
{
    // Gives empty text both for a missing row and for a row without a line edit; callers that must
    // tell these apart call hasRow first.
    const itemUnit_ts* row = rows ? findParamsItem(rows, key) : nullptr;
    return row && row->lineEdit ? row->lineEdit->text() : QString();
}

bool hasRow(QList<itemUnit_ts>* rows, const QString& key)
{
    return rows && findParamsItem(rows, key);
}

void writeRow(
    HandlerContext& context, QList<itemUnit_ts>* rows, const GatewayField& field, const GatewayRowWrite& write)
{
    // The software-version label lives outside the rows, so this write needs no row and an empty
    // rowKey does no harm.
    if (write.kind == GatewayReadKind::LabelText) {
        context.showSoftVersion(write.text);
        return;
    }
    itemUnit_ts* row = rows ? findParamsItem(rows, field.rowKey) : nullptr;
    // Reply values for rows this form lacks are dropped without a report.
    if (!row)
        return;
    switch (write.kind) {
    case GatewayReadKind::ComboIndex:
        // An index beyond the list leaves the box without a current item.
        if (row->comboBox)
            row->comboBox->setCurrentIndex(write.number);
        break;
    case GatewayReadKind::ComboText:
        if (row->comboBox) {
            // A reply value that is not in the list leaves the previous choice in place rather
            // than clearing the box.
            const int found = row->comboBox->findText(write.text, Qt::MatchExactly);
            if (found >= 0)
                row->comboBox->setCurrentIndex(found);
        }
        break;
    case GatewayReadKind::SpinValue:
        if (row->spinBox)
            row->spinBox->setValue(write.number);
        break;
    case GatewayReadKind::LineText:
    case GatewayReadKind::NumberAsLineText:
        if (row->lineEdit)
            row->lineEdit->setText(write.text);
        break;
    case GatewayReadKind::LabelText:
    case GatewayReadKind::Never:
        break;
    }
}

// ---- the exchange ----

class GatewayExchange {
public:
    GatewayExchange(HandlerContext& context, const GatewayModelTraits& traits, QList<itemUnit_ts>* rows)
        : m_context(context)
        , m_traits(traits)
        , m_rows(rows)
    {
    }

    void run(const GatewayStep& step);

private:
    // Every outcome goes through the context's status call with 0 as its first argument and, by
    // default, no text.
    void report(quint8 status, const QString& text = QString()) { m_context.proccessStatus(0, status, text); }

    // A refusal is logged with the model code and key and reported as a failure; no request goes
    // out.
    void refuse(const QString& key, const char* why, const QString& text)
    {
        qDebug().noquote() << m_traits.modelCode << key << why << "- nothing sent";
        report(PROCESS_STATUS_FAIL, text);
    }

    QString linkKind() const { return gatewayLinkKind(m_context.netDeviceChecked()); }

    // Sends the request; nothing when it could not be sent or no reply came
    // (both already reported).
    std::optional<QByteArray> exchange(GatewayDirection direction, const QJsonObject& payload)
    {
        // The payload is wrapped for the link kind that the network-device check selects. Nothing
        // means the request exceeded kGatewayRequestLimit, which is logged and reported as a
        // failure.
        const std::optional<QByteArray> request = buildGatewayRequest(direction, linkKind(), payload);
        if (!request) {
            if (logDisplay_ui)
                logDisplay_ui->set(QStringLiteral("请求超过%1字节，未发送").arg(kGatewayRequestLimit));
            report(PROCESS_STATUS_FAIL);
            return std::nullopt;
        }
        // SENT is reported before the blocking wait. An empty reply counts as no reply and is
        // reported as a timeout.
        report(PROCESS_STATUS_SENT);
        const QByteArray reply = sendCmdAndWait(request->constData(), quint16(request->size()), gatewayReplyWaitMs);
        if (reply.isEmpty()) {
            report(PROCESS_STATUS_TIMEOUT);
            return std::nullopt;
        }
        return reply;
    }

    static QString shownText(const QByteArray& reply)
    {
        // Shown text stops at the first NUL and has its secrets redacted before UTF-8 decoding.
        return QString::fromUtf8(redactSecrets(textBeforeNul(reply)));
    }

    // A read: the reply's group, or nothing (reported).
    std::optional<QJsonObject> read(const QJsonObject& payload, const QString& replyGroup)
    {
        const std::optional<QByteArray> reply = exchange(GatewayDirection::Read, payload);
        if (!reply)
            return std::nullopt;
        // The log and the display both get the redacted reply. A reply lacking the expected group
        // is reported as a failure after it has been shown.
        qDebug() << "getUartBuffer:" << redactSecrets(*reply);
        if (logDisplay_ui)
            logDisplay_ui->set(shownText(*reply));
        std::optional<QJsonObject> group = extractGatewayGroup(*reply, replyGroup);
        if (!group)
            report(PROCESS_STATUS_FAIL);
        return group;
    }

    void set(const QJsonObject& payload)
    {
        const std::optional<QByteArray> reply = exchange(GatewayDirection::Setting, payload);
        if (!reply)
            return;
        // The reply's content is not examined: any non-empty reply is reported as a successful
        // setting and shown in the console.
        report(PROCESS_STATUS_OK, handlerStatus::setOk);
        m_context.displayConsole(shownText(*reply));
    }

    // The radio group's channel; nothing when its box has no current item.
    std::optional<int> channel(const GatewayGroup& group)
    {
        // Groups that are not per channel use channel 0, and so does a form without the channel
        // row. Only a present row with no current item, comboIndex -1, stops the request.
        if (!group.perChannel)
            return 0;
        const std::optional<GatewayRowValue> row = rowValue(m_rows, gatewayChannelRowKey());
        if (!row)
            return 0;
        if (row->comboIndex < 0)
            return std::nullopt;
        return row->comboIndex;
    }

    void groupRead(const GatewayGroup& group)
    {
        // The request names the group as name plus channel, while the reply is searched as
        // replyPrefix plus channel. Fields are written in table order, and a missing or mistyped
        // member leaves its row untouched.
        const std::optional<int> n = channel(group);
        if (!n)
            return refuse(group.readCommand, "has no channel selected", textBadValue);
        const std::optional<QJsonObject> values
            = read(gatewayReadPayload(gatewayRequestGroupName(group, *n)), gatewayReplyGroupName(group, *n));
        if (!values)
            return;
        for (const GatewayField& field : group.fields) {
            if (const std::optional<GatewayRowWrite> write = gatewayReadBack(field, values->value(field.json)))
                writeRow(m_context, m_rows, field, *write);
        }
        // The read reports success even when some fields had nothing to write.
        report(PROCESS_STATUS_OK, textReadOk);
    }

    void groupSetting(const QString& key, const QString& groupName, const QVector<GatewayField>& fields)
    {
        // Missing rows drop their fields. A present row with an unusable value refuses the whole
        // setting rather than sending part of it.
        const std::optional<QJsonObject> values
            = gatewaySettingFields(fields, [this](const QString& rowKey) { return rowValue(m_rows, rowKey); });
        if (!values)
            return refuse(key, "holds a value its field cannot take", textBadValue);
        set(gatewaySettingPayload(groupName, *values));
    }

    void plainSetting(const GatewayPlainSetting& plain)
    {
        QJsonObject payload;
        // A rowless plain setting sends its member as 1, a present row sends its line text, and a
        // form without the row sends an empty object.
        if (plain.rowKey.isEmpty())
            payload.insert(plain.member, 1);
        else if (hasRow(m_rows, plain.rowKey))
            payload.insert(plain.member, lineText(m_rows, plain.rowKey));
        set(payload);
    }

    void whitelistRead()
    {
        const std::optional<QJsonObject> group = read(whitelistReadPayload(), whitelistGroup());
        if (!group)
            return;
        // A list that is missing or not an array leaves the combo box as it was; an empty array
        // clears it. Success is reported either way once the group was found.
        const std::optional<QStringList> ids = decodeWhitelist(*group);
        itemUnit_ts* row = m_rows ? findParamsItem(m_rows, whitelistReadKey) : nullptr;
        if (ids && row && row->comboBox) {
            row->comboBox->clear();
            row->comboBox->addItems(*ids);
        }
        report(PROCESS_STATUS_OK, textReadOk);
    }

    // The add or remove payload; empty when the form lacks the row.
    QJsonObject whitelistIdPayload(const QString& rowKey, QJsonObject (*payload)(const QString&))
    {
        // Without the row, run still sends the empty object.
        return hasRow(m_rows, rowKey) ? payload(lineText(m_rows, rowKey)) : QJsonObject();
    }

    HandlerContext& m_context;
    const GatewayModelTraits& m_traits;
    QList<itemUnit_ts>* m_rows;
};

void GatewayExchange::run(const GatewayStep& step)
{
    // A step's key is looked up again in the traits; a group key not found there returns without
    // sending or reporting.
    switch (step.command) {
    case C::GroupRead:
    case C::GroupSetting:
        if (const GatewayGroup* group = findGatewayGroup(m_traits, step.key)) {
            if (step.command == C::GroupRead)
                return groupRead(*group);
            // A radio-group setting goes under the request name of the channel the box currently
            // shows.
            const std::optional<int> n = channel(*group);
            if (!n)
                return refuse(step.key, "has no channel selected", textBadValue);
            return groupSetting(step.key, gatewayRequestGroupName(*group, *n), group->fields);
        }
        return;
    case C::ClientCode:
        // The client code is sent alone as a one-field group under clientCodeGroup, without any
        // channel.
        return groupSetting(step.key, m_traits.clientCodeGroup, {m_traits.clientCodeField});
    case C::PlainSetting:
        for (const GatewayPlainSetting& plain : m_traits.plainSettings) {
            if (plain.command == step.key)
                return plainSetting(plain);
        }
        return;
    case C::WhitelistRead:
        return whitelistRead();
    case C::WhitelistAdd:
        // The add and remove rows are keyed by their own command keys, so the ID is that row's
        // line text.
        return set(whitelistIdPayload(step.key, &whitelistAddPayload));
    case C::WhitelistRemove:
        return set(whitelistIdPayload(step.key, &whitelistRemovePayload));
    case C::WhitelistClear:
        return set(whitelistClearPayload());
    case C::PingConsole:
        // The ping console opens without any request, and a missing row passes empty text.
        return m_context.openPingConsole(lineText(m_rows, pingRowKey));
    case C::NoReadCommand:
        // Only logged; no status is reported.
        if (logDisplay_ui)
            logDisplay_ui->set(QStringLiteral("%1 没有读取命令，未发送").arg(step.key));
        return;
    }
}

} // namespace

QList<GatewayStep> gatewaySteps(GatewayModel model, const QString& objectname)
{
    const GatewayModelTraits& traits = gatewayModelTraits(model);
    // A Read-button reroute wins outright. Otherwise each key of the model's list contained in the
    // name becomes a step if commandOf knows it.
    if (std::optional<QList<GatewayStep>> rerouted = readButtonSteps(traits, objectname))
        return *rerouted;
    QList<GatewayStep> steps;
    for (const QString& key : model == GatewayModel::GW_D48B ? d48bOrder : d48Order) {
        if (!objectname.contains(key))
            continue;
        if (const std::optional<GatewayCommand> command = commandOf(traits, key))
            steps << GatewayStep{*command, key};
    }
    return steps;
}

void gatewayClick(HandlerContext& context, GatewayModel model, int index, QList<itemUnit_ts>* paramsList,
    const QString& objectname)
{
    const GatewayModelTraits& traits = gatewayModelTraits(model);
    // The index is only logged.
    qDebug().noquote() << traits.modelCode + QStringLiteral(" index") << index << objectname;
    const QList<GatewayStep> steps = gatewaySteps(model, objectname);
    // Names with no steps return before the gate, so they never take the pass.
    if (steps.isEmpty())
        return;
    // The pass is held in a local for the whole run of steps. A refused pass returns without any
    // status report.
    const CommandGate::Pass pass = commandGate().enter(traits.modelCode, objectname);
    if (!pass)
        return;
    GatewayExchange exchange(context, traits, paramsList);
    for (const GatewayStep& step : steps)
        exchange.run(step);
}
