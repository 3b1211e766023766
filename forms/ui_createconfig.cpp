/*
 * Builds a parameter form whose rows get Read buttons, caption changes and stored Set buttons, and
 * re-emits each press as click with the row list attached.
 */
#include "forms/ui_createconfig.h"

#include "forms/formrowwalk.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

ui_createConfig::ui_createConfig(QList<itemUnit_ts>* paramsList)
{
    contentWidget = new QWidget;
    auto* contentLayout = new QVBoxLayout(contentWidget);
    const CellRules rules {true, true, true};
    const WalkedRows walked = walkRows(paramsList, rules, this,
        [this, paramsList](int index, const QString& objectname, void* arg) {
            emit click(index, paramsList, objectname, arg);
        });
    // The common grid joins the page only when the walk gave it cells; the tabs always join.
    if (walked.commonCells > 0)
        contentLayout->addWidget(walked.commonWidget);
    contentLayout->addWidget(walked.tabWidget);
}
