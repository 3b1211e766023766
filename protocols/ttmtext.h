#pragma once

// "TTM:" text commands of the advertising module: settings are accepted on
// the exact reply "TTM:OK\r\n", queries are answered by the command's own
// prefix followed by the value.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

enum class TtmValueKind {
    Number,    // a decimal number fitting 32 bits
    Word,      // up to the next white space
    LineToEnd, // up to the reply's line end
};

struct TtmCommand {
    QString rowKey;        // the form row's key
    QString settingFormat; // %1 is the value
    QString query;
    QByteArray replyPrefix; // what a query reply must start with
    TtmValueKind kind = TtmValueKind::Number;
};

// A text read back holds at most this many bytes.
constexpr int kTtmTextLimit = 49;

// The value commands, in the order a press is tested against them.
const QVector<TtmCommand>& ttmCommands();
// The command of a row key (exact), or null.
const TtmCommand* findTtmCommand(const QString& rowKey);

// The setting text for a value; nothing when the value holds a control
// character (a line end would start a second command).
std::optional<QString> buildTtmSetting(const TtmCommand& command, const QString& value);
// Factory reset and restart both send this.
QString ttmRestartCommand();

// A setting's reply is accepted only as exactly "TTM:OK\r\n" (the reply
// text ends at its first NUL).
bool ttmSettingAccepted(const QByteArray& reply);

struct TtmQueryValue {
    qint32 number = 0; // Number
    QString text;      // Word and LineToEnd
};

// The value of a query reply: the reply must start with the command's
// prefix, followed by a number that fits 32 bits (Number), or by the text,
// at most kTtmTextLimit bytes cut on a UTF-8 character boundary. Nothing
// for any other reply.
std::optional<TtmQueryValue> readTtmQueryReply(const TtmCommand& command, const QByteArray& reply);

// The transmit-power texts "+10", "+6", "0", "-6", "-10", "-20" by the power
// list's entry.
std::optional<QString> ttmPowerText(int entry);
// The power list's entry for a power read back in dBm.
std::optional<int> ttmPowerEntry(qint32 dbm);
// The entry whose text is exactly the number in decimal.
std::optional<int> ttmOptionEntry(const QStringList& options, qint32 value);
