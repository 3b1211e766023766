#pragma once

#include "common/devicemodel.h"

#include <QString>
#include <QStringList>

// Option lists shared by several forms. An option's position is the code
// the device uses for it, so placeholders such as "-" keep their places.
namespace optionLists {
QStringList uartBaudrates();     // "1200" .. "115200", no "19200"
QStringList rfBaudrates();       // "-", "-", "1220" .. "62500"
QStringList rfBaudratesShort();  // the same without "62500"
QStringList fiveBands();         // "315" .. "915"
QStringList sevenBands();        // the five, "160", "615"
QStringList protocolModes();     // the five of the reply lists and "点对点"
QStringList uartOutputModes();
// Whole numbers from first to last (either direction) with a suffix.
QStringList numberSteps(int first, int last, int step, const QString& suffix);
}

// The value-to-text lists of the models whose replies the reply decoder
// reads, named after the first model that carries them.
void setOptionListsRM0201(deviceModel_ts& model);
void setOptionListsRM0706_CA(deviceModel_ts& model);
void setOptionListsRM1104_CC(deviceModel_ts& model);
