#pragma once

// RM0302: attribute frames carry all four parameters at once; the form's
// five push buttons set, read, reset, restart and run the carrier test.

#include "common/itemunit.h"

#include <QByteArray>
#include <QList>
#include <QString>

class HandlerContext;

// Each sends one attribute frame and waits for the reply; the reply comes
// back only when its sum is right, else the result is empty. With set
// false the values are ignored and the parameters are read.
QByteArray attrParams_sendUartCommand(bool set, int rfBaudIdx, int channel, uint uartBaudIdx, int uartCheckIdx,
    int rfPowerIdx);
QByteArray attrParams_sendUartCommand_reset();
QByteArray attrParams_sendUartCommand_factory();
QByteArray attrParams_sendUartCommand_carrieWave();

// One form press: takes the one-command pass and runs every action whose key
// objectname contains.
void attributeClick(HandlerContext& context, int index, QList<itemUnit_ts>* paramsList, const QString& objectname);
