#pragma once

// The traffic-countdown module (RM1104_CD): the LoRa family's commands plus
// the light-address binding, the sensor-parameter read, and the "$SIGN"
// and GAT tools with their receive loops.

#include "common/itemunit.h"

#include <QList>
#include <QString>
#include <optional>

class HandlerContext;
class QWidget;

// One press of the RM1104_CD form. While a receive loop runs, only its own
// button, "vis_send" and "gat_send" get through; every other press is
// ignored (the loop would take its reply for board data).
void countdownClick(HandlerContext& context, int index, QList<itemUnit_ts>* paramsList, const QString& objectname,
    QWidget* arg);

// The keys the family does not know, one matched key at a time.
void countdownCommand(HandlerContext& context, const QString& key, QList<itemUnit_ts>* paramsList, QWidget* arg);

// Whether a press may run while the receive loop of loopKey holds the gate.
bool admittedDuringLoop(const QString& loopKey, const QString& objectname);

// The host computer's board serial number, or nothing.
std::optional<QString> readBoardSerialNumber();
