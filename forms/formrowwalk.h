#pragma once

#include "common/itemunit.h"

#include <QList>
#include <QString>
#include <functional>

class QObject;
class QTabWidget;
class QWidget;

// What the pages that build rows do differently with a row's buttons.
struct CellRules {
    bool readButtons;       // editor rows get their Read button
    bool customButtonText;  // setButtonText replaces a button's caption
    bool storeSetButton;    // an editor row's Set button goes into its row
};

// Emits the page's click for one press.
using PressEmitter = std::function<void(int index, const QString& objectname, void* arg)>;

// The widgets one walk over a row list made.
struct WalkedRows {
    QWidget* commonWidget = nullptr;
    QTabWidget* tabWidget = nullptr;
    int commonCells = 0;
};

// Lays out the rows: a common grid of three columns until the first change
// of tabIndex, tabs of two columns split on every change, each titled by the
// tabName of the row before the change. Writes the widgets into the rows of
// *paramsList (detaching it first) and connects every button to emitPress
// with `context` as the connection's context.
WalkedRows walkRows(QList<itemUnit_ts>* paramsList, const CellRules& rules, QObject* context,
    const PressEmitter& emitPress);
