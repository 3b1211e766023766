// Entry points of the model command handlers, one per configurable model,
// and the window as the handlers see it.
#include "app/mainwindow.h"

#include "protocols/advertisinghandler.h"
#include "protocols/attributehandler.h"
#include "protocols/countdownhandler.h"
#include "protocols/gatewayhandler.h"
#include "protocols/modulehandlers.h"
#include "protocols/pingconsole.h"

#include <QCheckBox>
#include <QLabel>

namespace {
// Routes each model's configure click to a shared handler, which gets a narrow view of the window
// instead of the window itself. WindowHandlerContext forwards status, config-mode flags, console
// output and the ping console to the window, and sets the version label and reads the
// network-device box directly. handlerContext() creates it on the first call and keeps it in
// windowContext, so all handler calls share one context. Eight models go through moduleClick with
// their own traits. The countdown, advertising, attribute and gateway models each have a separate
// handler.
class WindowHandlerContext final : public HandlerContext {
public:
    explicit WindowHandlerContext(MainWindow& window)
        : m_window(window)
    {
    }

    void proccessStatus(quint32 timeout, quint8 status, const QString& infor) override
    {
        m_window.proccessStatus(timeout, status, infor);
    }
    bool inConfigMode() const override { return m_window.inConfigMode; }
    void setInConfigMode(bool on) override { m_window.inConfigMode = on; }
    void setConfigModeRequest(configModeRequest_te request) override { m_window.configModeRequest = request; }
    void displayConsole(const QString& text) override { m_window.displayConsole(text); }
    void openPingConsole(const QString& address) override { m_window.openPingConsole(address); }
    void showSoftVersion(const QString& version) override
    {
        // label_softVersion is reached directly, not through m_window, and may be null, so the
        // text is only set once the label exists.
        if (label_softVersion)
            label_softVersion->setText(version);
    }
    // Reads false when the checkbox does not exist, so handlers see no network device before that
    // widget is built.
    bool netDeviceChecked() const override { return checkBox_netDevice && checkBox_netDevice->isChecked(); }
    QObject* window() override { return &m_window; }

private:
    // A reference, not ownership: the context must not outlive the window it was made with.
    MainWindow& m_window;
};
}

HandlerContext& MainWindow::handlerContext()
{
    // Made on the first call only; every later call returns the same object, so handlers that keep
    // the reference stay valid.
    if (!windowContext)
        windowContext = std::make_unique<WindowHandlerContext>(*this);
    return *windowContext;
}

void MainWindow::configClick_RM1102(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    // moduleTraits picks this model's entry; index, list, object name and widget pass through as
    // received.
    moduleClick(handlerContext(), moduleTraits(ModuleModel::RM1102), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM1102_NEW(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(handlerContext(), moduleTraits(ModuleModel::RM1102_NEW), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM1104(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(handlerContext(), moduleTraits(ModuleModel::RM1104), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM1104_CB(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(handlerContext(), moduleTraits(ModuleModel::RM1104_CB), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM1201(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(handlerContext(), moduleTraits(ModuleModel::RM1201), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM0403(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(handlerContext(), moduleTraits(ModuleModel::RM0403), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM0605(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(handlerContext(), moduleTraits(ModuleModel::RM0605), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM0706_NEW(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    moduleClick(handlerContext(), moduleTraits(ModuleModel::RM0706_NEW), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM1104_CD(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    countdownClick(handlerContext(), index, paramsList, objectname, arg);
}

void MainWindow::configClick_RM0124B(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg)
{
    advertisingClick(handlerContext(), index, paramsList, objectname, arg);
}

// RM0302 and both gateway entries take no widget argument, so their handlers get only index, list
// and object name.
void MainWindow::configClick_RM0302(int index, QList<itemUnit_ts>* paramsList, QString objectname)
{
    attributeClick(handlerContext(), index, paramsList, objectname);
}

void MainWindow::configClick_GW_D48(int index, QList<itemUnit_ts>* paramsList, QString objectname)
{
    // One gateway handler serves both D48 variants, told apart by the GatewayModel value.
    gatewayClick(handlerContext(), GatewayModel::GW_D48, index, paramsList, objectname);
}

void MainWindow::configClick_GW_D48B(int index, QList<itemUnit_ts>* paramsList, QString objectname)
{
    gatewayClick(handlerContext(), GatewayModel::GW_D48B, index, paramsList, objectname);
}

// The qualified call reaches the free function of the same name, not this member, which would call
// itself.
void MainWindow::openPingConsole(QString address)
{
    ::openPingConsole(address);
}
