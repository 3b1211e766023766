// The main window's entries to the remote (MQTT) path.
#include "app/mainwindow.h"

#include "link/mymqttconfig.h"
#include "platform/messageboxes.h"

#include <QCheckBox>
#include <QDebug>

// Opens the MQTT settings dialog from the menu, and refuses to turn on remote operation until MQTT
// reports a connection: the box is unchecked again and the user is told to connect first.
void MainWindow::action_mqttParams_triggered()
{
    qDebug() << "action_mqttParams";
    if (mqttConfig_ui && mqttConfig_ui->mqttDialog)
        mqttConfig_ui->mqttDialog->show();
}

void MainWindow::checkBox_remoteOperation_stateChanged(int state)
{
    if (state == Qt::Unchecked)
        return;
    if (mqttConfig_ui && mqttConfig_ui->mqttConnected)
        return;
    checkBox_remoteOperation->setChecked(false);
    messageBoxes::question(nullptr, QStringLiteral("提示"),
        QStringLiteral("请先在工具栏《参数设置->mqtt参数》中连接mqtt以及打开订阅主题(输入对应的设备ID即可)"),
        QMessageBox::Yes | QMessageBox::No);
}
