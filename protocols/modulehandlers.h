#pragma once

// The LoRa module handler family: one implementation of the form commands
// (configuration mode, actions, settings, parameter read) driven by a table
// of per-model traits.

#include "common/itemunit.h"
#include "protocols/paramreply.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class HandlerContext;
class QWidget;

// A value of the parameter reply that fills a form row.
enum class ParamField {
    Channel,
    DownChannel,
    FreqBand,
    RfBaudrate,
    UartBaudrate,
    RfProtocol,
    UartOutputMode,
    RfPower,
    ChannelStep,
    DeviceId,
    TargetId,
    GroupId,
    ModuleIndex,
};

// A member's own command for a matched key the family does not know.
using MemberCommand
    = void (*)(HandlerContext& context, const QString& key, QList<itemUnit_ts>* paramsList, QWidget* arg);

struct ModuleTraits {
    QString model;                 // trace label, "RM1104"
    ReplyLayout layout;            // the parameter reply's layout
    QStringList keys;              // command keys tested, in dispatch order
    quint8 protocolCommand;        // code "set_rfProtocol" sends
    bool configModeReportsOnce;    // an accepted "config_mode" shows only "进入成功"/"退出成功"
    QList<ParamField> filled;      // fields a parameter read writes into the form
    QString protocolTraceLabel;    // parameter read trace of byte 19
    QString outputTraceLabel;      // of byte 17; empty: not traced
    MemberCommand memberCommand = nullptr;
};

enum class ModuleModel { RM1102, RM1102_NEW, RM1104, RM1104_CB, RM1201, RM0403, RM0706_NEW, RM0605, RM1104_CD };

const ModuleTraits& moduleTraits(ModuleModel model);

// One form press of a family member: takes the one-command pass (a press
// while another command runs is ignored) and runs every command whose key
// objectname contains.
void moduleClick(HandlerContext& context, const ModuleTraits& traits, int index, QList<itemUnit_ts>* paramsList,
    const QString& objectname, QWidget* arg);
// The same for a caller that already holds the pass.
void runModuleCommands(HandlerContext& context, const ModuleTraits& traits, int index, QList<itemUnit_ts>* paramsList,
    const QString& objectname, QWidget* arg);

// One exchange of a family command, for members with commands of their own:
// reports the started status, sends the frame, waits up to 1000 ms and
// judges the reply (length byte, CRC, byte 1).
enum class ModuleVerdict { Accepted, Refused, NoValidReply };
ModuleVerdict moduleExchange(HandlerContext& context, const QByteArray& frame);
// Reports "设置成功" or "设置失败"; a missing or broken reply is left to the
// status countdown. True when accepted.
bool reportModuleVerdict(HandlerContext& context, ModuleVerdict verdict);

// The command keys of objectname that run, in dispatch order: a key is left
// out when a longer key of the list that contains it also matches
// ("set_channel" when "set_channelStep" is pressed).
QStringList matchedKeys(const QStringList& keys, const QString& objectname);
