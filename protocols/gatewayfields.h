#pragma once

// The settings groups of the gateways as data: for every field its JSON name
// and type, the form row it comes from and goes to, how a setting takes it
// from the row and how a read writes it back. One table per model.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

enum class GatewayModel { GW_D48, GW_D48B };

enum class GatewayFieldType { Number, String };

enum class GatewaySendKind {
    Never,
    ComboIndex,      // current index + indexOffset
    ComboTextNumber, // current text read as a decimal number
    SpinValue,
    LineText,
    LineTextNumber, // line edit text read as a decimal number
};

enum class GatewayReadKind {
    Never,
    ComboIndex,       // number - indexOffset as the current index
    ComboText,        // number in decimal as the current text
    SpinValue,
    LineText,         // string into the line edit
    NumberAsLineText, // number in decimal into the line edit
    LabelText,        // string into the software-version label (no row)
};

struct GatewayField {
    QString json;
    GatewayFieldType type = GatewayFieldType::Number;
    QString rowKey; // empty for the software-version label
    GatewaySendKind send = GatewaySendKind::Never;
    GatewayReadKind read = GatewayReadKind::Never;
    int indexOffset = 0;
};

struct GatewayGroup {
    QString name; // the radio group's request prefix when perChannel
    QString readCommand;
    QString settingCommand;
    QVector<GatewayField> fields; // in the order reads walk them
    // The radio group: requested as name + channel, found in replies as
    // replyPrefix + channel.
    bool perChannel = false;
    QString replyPrefix{};
};

// A setting with one member of its own: the row's line edit text, or the
// number 1 when rowKey is empty.
struct GatewayPlainSetting {
    QString command;
    QString member;
    QString rowKey;
};

struct GatewayModelTraits {
    QString modelCode;
    QVector<GatewayGroup> groups;
    QVector<GatewayPlainSetting> plainSettings;
    // "clientNumb" sets "deviceInfor" with this field alone.
    QString clientCodeCommand;
    QString clientCodeGroup;
    GatewayField clientCodeField;
    bool hasWhitelist = false;
    bool hasPingConsole = false;
};

// The row whose current index is the radio group's channel number.
inline QString gatewayChannelRowKey() { return QStringLiteral("module_channel"); }

const GatewayModelTraits& gatewayModelTraits(GatewayModel model);

// The group a read or setting command key (exact) belongs to, or null.
const GatewayGroup* findGatewayGroup(const GatewayModelTraits& traits, const QString& command);
// Group names of a request and of its reply; they differ for the radio group.
QString gatewayRequestGroupName(const GatewayGroup& group, int channel);
QString gatewayReplyGroupName(const GatewayGroup& group, int channel);

// What a form row holds, as the handler reads it from its editor.
struct GatewayRowValue {
    int comboIndex = -1;
    QString comboText;
    int spinValue = 0;
    QString lineText;
};

// The JSON value a setting sends for the field; nothing when the row holds
// no value the field can take (no current item, not a decimal number, a
// number outside 32 bits).
std::optional<QJsonValue> gatewaySendValue(const GatewayField& field, const GatewayRowValue& row);

// Reads a row by key; nothing when the form has no such row.
using GatewayRowReader = std::function<std::optional<GatewayRowValue>(const QString& rowKey)>;
// The group object of a setting from the fields that are sent, in table
// order; fields of missing rows are left out. Nothing when a present row
// holds no value its field can take: the setting must send nothing.
std::optional<QJsonObject> gatewaySettingFields(const QVector<GatewayField>& fields, const GatewayRowReader& readRow);

// What a read writes into the field's row (or label).
struct GatewayRowWrite {
    GatewayReadKind kind = GatewayReadKind::Never;
    int number = 0; // combo index or spin value
    QString text;   // combo text, line text or label text
};

// The write for one reply member; nothing when the field is never read or
// the member is missing or of the wrong JSON type.
std::optional<GatewayRowWrite> gatewayReadBack(const GatewayField& field, const QJsonValue& value);

// A JSON number as a 32-bit whole number: 0 with a fraction or out of range.
qint32 gatewayWholeNumber(const QJsonValue& value);
