#pragma once

// The gateway form handler: one implementation for GW_D48 and GW_D48B,
// driven by the model's field tables. Every press that does anything sends
// one JSON request, waits for one reply and reports the outcome itself.

#include "common/itemunit.h"
#include "protocols/gatewayfields.h"

#include <QList>
#include <QString>
#include <QStringList>

class HandlerContext;

// What a press runs, in dispatch order.
enum class GatewayCommand {
    GroupRead,
    GroupSetting,
    ClientCode,
    PlainSetting,
    WhitelistRead,
    WhitelistAdd,
    WhitelistRemove,
    WhitelistClear,
    PingConsole,
    NoReadCommand, // a Read button with nothing to read: logged, nothing sent
};

struct GatewayStep {
    GatewayCommand command;
    QString key; // the command key it came from
};

// The steps one press runs. A Read button ("get_" + key) never runs a
// setting: the whitelist rows' Read buttons read the whitelist, the client
// code's reads "deviceInfor", the roll-code ID's runs nothing.
QList<GatewayStep> gatewaySteps(GatewayModel model, const QString& objectname);

// One press of a gateway form: takes the one-command pass and runs its steps.
void gatewayClick(HandlerContext& context, GatewayModel model, int index, QList<itemUnit_ts>* paramsList,
    const QString& objectname);
