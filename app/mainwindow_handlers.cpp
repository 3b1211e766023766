// Entry points of the model command handlers, one per configurable model.
#include "app/mainwindow.h"

#include "protocols/advertisinghandler.h"
#include "protocols/attributehandler.h"
#include "protocols/countdownhandler.h"
#include "protocols/gatewayhandler.h"
#include "protocols/modulehandlers.h"
#include "protocols/pingconsole.h"


void MainWindow::configClick_RM1102(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(*this, moduleTraits(ModuleModel::RM1102), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM1102_NEW(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(*this, moduleTraits(ModuleModel::RM1102_NEW), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM1104(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(*this, moduleTraits(ModuleModel::RM1104), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM1104_CB(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(*this, moduleTraits(ModuleModel::RM1104_CB), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM1201(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(*this, moduleTraits(ModuleModel::RM1201), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM0403(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(*this, moduleTraits(ModuleModel::RM0403), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM0605(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(*this, moduleTraits(ModuleModel::RM0605), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM0706_NEW(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(*this, moduleTraits(ModuleModel::RM0706_NEW), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM1104_CD(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    countdownClick(*this, index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM0124B(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    advertisingClick(*this, index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM0302(int index, QList<itemUnit_ts>* paramsList, QString objectname)
{
    attributeClick(*this, index, paramsList, objectname);
}

void MainWindow::configClick_GW_D48(int index, QList<itemUnit_ts>* paramsList, QString objectname)
{
    gatewayClick(*this, GatewayModel::GW_D48, index, paramsList, objectname);
}

void MainWindow::configClick_GW_D48B(int index, QList<itemUnit_ts>* paramsList, QString objectname)
{
    gatewayClick(*this, GatewayModel::GW_D48B, index, paramsList, objectname);
}

void MainWindow::openPingConsole(QString address)
{
    ::openPingConsole(address);
}
