/*
 * Describes, per gateway model, which JSON member of which settings group maps to which form row,
 * and how its value is sent and read back. The tables below feed makeTraits, which
 * gatewayModelTraits calls once per model. Callers find a group by command with findGatewayGroup
 * and build a setting object with gatewaySettingFields from rows read through their own reader.
 * Each reply value then becomes a row write through gatewayReadBack. Per-channel groups append the
 * channel number to their names, and their replies use a prefix of their own.
 */
#include "protocols/gatewayfields.h"

#include "protocols/textscanner.h"

#include <cmath>
#include <limits>

namespace {

using T = GatewayFieldType;
using S = GatewaySendKind;
using R = GatewayReadKind;

QVector<GatewayField> deviceInforFields()
{
    // Fields marked Never for sending are read-only, so setting the group leaves them out; ver has
    // no row key and is read into a label.
    return {
        // json      type       row key             sent           read
        {"netCh",   T::Number, "net_mode_channel", S::ComboIndex, R::ComboIndex},
        {"dbe",     T::Number, "enable_console",   S::Never,      R::ComboIndex},
        {"dvId",    T::String, "device_id",        S::Never,      R::LineText},
        {"appId",   T::String, "app_id",           S::LineText,   R::LineText},
        {"cltNumb", T::Number, "clientNumb",       S::Never,      R::NumberAsLineText},
        {"ver",     T::String, "",                 S::Never,      R::LabelText},
    };
}

// The baud-rate row key differs by model; its combo text is sent as a number, so a list entry must
// be a plain decimal.
QVector<GatewayField> uartFields(const QString& baudRowKey)
{
    return {
        {"br", T::Number, baudRowKey,         S::ComboTextNumber, R::ComboText},
        {"fm", T::Number, "uart_device_type", S::ComboIndex,      R::ComboIndex},
    };
}

// bandwidthOffset shifts the bandwidth index both ways: with 7, combo index 0 is sent as 7 and a
// reply of 8 selects index 1. The code rate always shifts by 1.
QVector<GatewayField> radioFields(int bandwidthOffset)
{
    return {
        // json     type       row key            sent               read               index offset
        {"br",    T::Number, "set_rfbaudrate",  S::Never,           R::ComboIndex},
        {"band",  T::Number, "set_rfFreqBand",  S::Never,           R::ComboIndex},
        {"bf",    T::Number, "set_rfBaseFreq",  S::SpinValue,       R::SpinValue},
        {"ch",    T::Number, "set_channel",     S::SpinValue,       R::SpinValue},
        {"cs",    T::Number, "set_channelStep", S::SpinValue,       R::SpinValue},
        {"lr_bw", T::Number, "set_rf_bandwind", S::ComboIndex,      R::ComboIndex, bandwidthOffset},
        {"lr_cr", T::Number, "set_rf_coderate", S::ComboIndex,      R::ComboIndex, 1},
        {"lr_sf", T::Number, "set_rf_sf",       S::ComboTextNumber, R::ComboText},
        {"pwr",   T::Number, "set_rfPower",     S::ComboIndex,      R::ComboIndex},
    };
}

QVector<GatewayField> intNetFields()
{
    return {
        {"dnia", T::String, "intNet_dnia", S::LineText,  R::LineText},
        {"dia",  T::String, "intNet_dia",  S::LineText,  R::LineText},
        {"dsm",  T::String, "intNet_dsm",  S::LineText,  R::LineText},
        {"lp",   T::Number, "intNet_lp",   S::SpinValue, R::SpinValue},
    };
}

QVector<GatewayField> serverFields(const QString& suffix)
{
    return {
        {"np",   T::Number, "net_protocol_mode" + suffix,  S::ComboIndex, R::ComboIndex},
        {"hp",   T::Number, "net_heart_period" + suffix,   S::SpinValue,  R::SpinValue},
        {"port", T::Number, "server_port" + suffix,        S::SpinValue,  R::SpinValue},
        {"url",  T::String, "server_url" + suffix,         S::LineText,   R::LineText},
        {"ip",   T::String, "server_ip_addr" + suffix,     S::LineText,   R::LineText},
        {"mla",  T::String, "mqtt_user_name" + suffix,     S::LineText,   R::LineText},
        {"mlp",  T::String, "mqtt_user_password" + suffix, S::LineText,   R::LineText},
    };
}

GatewayModelTraits makeTraits(const QString& modelCode, const QString& uartBaudRowKey, int bandwidthOffset,
    bool variantB)
{
    GatewayModelTraits traits;
    traits.modelCode = modelCode;
    // The radio group is built apart as a per-channel group: channel 2 is requested as lwpnRf2 and
    // answered as lwqnRf2.
    GatewayGroup radio{"lwpnRf", "get_params_rf", "set_params_rf", radioFields(bandwidthOffset), true, "lwqnRf"};
    traits.groups = {
        {"deviceInfor",  "get_params_base",            "set_params_base",            deviceInforFields()},
        {"uart485",      "get_params_uart",            "set_params_uart",            uartFields(uartBaudRowKey)},
        radio,
        {"intNet",       "get_params_intNetData",      "set_params_intNetData",      intNetFields()},
        {"server",       "get_params_netData",         "set_params_netData",         serverFields("_netData")},
        {"clientServer", "get_params_netClientConfig", "set_params_netClientConfig", serverFields("_netClientConfig")},
        {"mainServer",   "get_params_netMainConfig",   "set_params_netMainConfig",   serverFields("_netMainConfig")},
    };
    // Commands set as single members; factory and restart name no row.
    traits.plainSettings = {
        // command        member     row key
        {"set_rollId",   "rollId",  "set_rollId"},
        {"resetFactory", "factory", ""},
        {"reset_device", "restart", ""},
    };
    traits.clientCodeCommand = QStringLiteral("clientNumb");
    traits.clientCodeGroup = QStringLiteral("deviceInfor");
    // The client code is sent from its line edit as a number, unlike the cltNumb field of
    // deviceInfor, which is never sent.
    traits.clientCodeField = {"cltNumb", T::Number, "clientNumb", S::LineTextNumber, R::NumberAsLineText};
    traits.hasWhitelist = variantB;
    traits.hasPingConsole = variantB;
    return traits;
}

// A whole decimal number in 32 bits, blanks around it allowed.
std::optional<qint32> decimalNumber(const QString& text)
{
    // The text is trimmed first, and the scanner must read a number and then stand at the end, so
    // trailing text after the number gives nothing.
    const QByteArray digits = text.trimmed().toUtf8();
    TextScanner scan(digits.constData(), digits.constData() + digits.size());
    const std::optional<qint32> number = scan.decimal();
    if (!number || !scan.atEnd())
        return std::nullopt;
    return number;
}

bool typeMatches(const GatewayField& field, const QJsonValue& value)
{
    // JSON numbers are checked as doubles, so a Number field rejects a string such as "5".
    return field.type == GatewayFieldType::Number ? value.isDouble() : value.isString();
}

} // namespace

const GatewayModelTraits& gatewayModelTraits(GatewayModel model)
{
    // Both tables are built on the first call and kept; any model but GW_D48B gets the GW_D48
    // traits.
    static const GatewayModelTraits d48 = makeTraits("GW_D48", "set_rfBaudrate", 0, false);
    // GW_D48B: its own UART row key, bandwidth codes 7..9 for 125..500 kHz.
    static const GatewayModelTraits d48b = makeTraits("GW_D48B", "set_uartBaudrate", 7, true);
    return model == GatewayModel::GW_D48B ? d48b : d48;
}

const GatewayGroup* findGatewayGroup(const GatewayModelTraits& traits, const QString& command)
{
    // The first group naming command as its read or setting command wins; nullptr when none does.
    for (const GatewayGroup& group : traits.groups) {
        if (group.readCommand == command || group.settingCommand == command)
            return &group;
    }
    return nullptr;
}

QString gatewayRequestGroupName(const GatewayGroup& group, int channel)
{
    return group.perChannel ? group.name + QString::number(channel) : group.name;
}

QString gatewayReplyGroupName(const GatewayGroup& group, int channel)
{
    return group.perChannel ? group.replyPrefix + QString::number(channel) : group.name;
}

std::optional<QJsonValue> gatewaySendValue(const GatewayField& field, const GatewayRowValue& row)
{
    switch (field.send) {
    case GatewaySendKind::Never:
        return std::nullopt;
    // An index below 0 means no selection and gives nothing; otherwise the offset is added, so
    // code-rate index 0 goes out as 1.
    case GatewaySendKind::ComboIndex:
        if (row.comboIndex < 0)
            return std::nullopt;
        return QJsonValue(row.comboIndex + field.indexOffset);
    case GatewaySendKind::ComboTextNumber:
        if (const auto number = decimalNumber(row.comboText))
            return QJsonValue(*number);
        return std::nullopt;
    case GatewaySendKind::SpinValue:
        return QJsonValue(row.spinValue);
    case GatewaySendKind::LineText:
        return QJsonValue(row.lineText);
    case GatewaySendKind::LineTextNumber:
        if (const auto number = decimalNumber(row.lineText))
            return QJsonValue(*number);
        return std::nullopt;
    }
    // Reached only for a send kind outside the enum's listed values.
    return std::nullopt;
}

// A field marked Never, or whose row the reader cannot supply, is left out. A supplied row whose
// value cannot be converted makes the whole setting fail, so no partial object is returned.
std::optional<QJsonObject> gatewaySettingFields(const QVector<GatewayField>& fields, const GatewayRowReader& readRow)
{
    QJsonObject object;
    for (const GatewayField& field : fields) {
        if (field.send == GatewaySendKind::Never)
            continue;
        const std::optional<GatewayRowValue> row = readRow(field.rowKey);
        if (!row)
            continue;
        const std::optional<QJsonValue> value = gatewaySendValue(field, *row);
        if (!value)
            return std::nullopt;
        object.insert(field.json, *value);
    }
    return object;
}

std::optional<GatewayRowWrite> gatewayReadBack(const GatewayField& field, const QJsonValue& value)
{
    // A JSON type that differs from the field's declared type gives nothing.
    if (field.read == GatewayReadKind::Never || !typeMatches(field, value))
        return std::nullopt;
    GatewayRowWrite write;
    write.kind = field.read;
    switch (field.read) {
    case GatewayReadKind::Never:
        return std::nullopt;
    case GatewayReadKind::ComboIndex: {
        // Any index below the list leaves the combo box without a current item.
        const qint64 index = qint64(gatewayWholeNumber(value)) - field.indexOffset;
        write.number = index < 0 ? -1 : int(index);
        break;
    }
    case GatewayReadKind::SpinValue:
        write.number = gatewayWholeNumber(value);
        break;
    case GatewayReadKind::ComboText:
    case GatewayReadKind::NumberAsLineText:
        // Whole numbers are written as decimal text, so 115200 becomes "115200".
        write.text = QString::number(gatewayWholeNumber(value));
        break;
    case GatewayReadKind::LineText:
    case GatewayReadKind::LabelText:
        write.text = value.toString();
        break;
    }
    return write;
}

qint32 gatewayWholeNumber(const QJsonValue& value)
{
    const double number = value.toDouble();
    // Infinite, fractional or out-of-range numbers read as 0: 3.0 gives 3, 2.5 gives 0 and 3e9
    // gives 0.
    if (!std::isfinite(number) || std::floor(number) != number
        || number < double(std::numeric_limits<qint32>::min()) || number > double(std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(number);
}
