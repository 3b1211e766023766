// The main window's entries to the remote (MQTT) path.
#include "app/mainwindow.h"

#include <QDebug>

void MainWindow::action_mqttParams_triggered()
{
    qDebug() << "action_mqttParams";
}

void MainWindow::checkBox_remoteOperation_stateChanged(int state)
{
    qDebug() << "checkBox_remoteOperation_stateChanged" << state;
}
