#pragma once

// The main window in remote mode against a broker of the test's own: the
// broker, the "lab" profile choosing a gateway, the window's seams, the
// window itself with its MQTT dialog connected, remote mode ticked, and a
// probe that proves the command and reply topics carry a round trip.

#include "app/mainwindow.h"
#include "link/commandtransport.h"
#include "link/mymqttconfig.h"
#include "mqttprofile.h"
#include "platform/messageboxes.h"
#include "platform/processexit.h"
#include "testkit.h"

#include <QCheckBox>

namespace testkit {

class RemoteWindow {
public:
    RemoteWindow() = default;
    RemoteWindow(const RemoteWindow&) = delete;
    RemoteWindow& operator=(const RemoteWindow&) = delete;
    ~RemoteWindow() { close(); }

    // Starts the broker, stores the profile with gatewayId chosen, builds the
    // window (its destructor must not end the test; every box goes to
    // presenter, or answers No) and waits until the dialog is connected.
    bool open(const QString& gatewayId, messageBoxes::Presenter presenter = {})
    {
        if (!m_broker.start())
            return false;
        storeMqttProfile(m_broker.port(), gatewayId);
        processExit::setExitFunction([](int) {});
        if (!presenter)
            presenter = [](const messageBoxes::Request&) { return QMessageBox::No; };
        messageBoxes::setPresenter(std::move(presenter));
        m_window = new MainWindow;
        return waitUntil([] { return mqttConfig_ui->mqttConnected; }, 10000);
    }

    // The window goes (once), and the real message boxes come back.
    void close()
    {
        if (!m_window)
            return;
        delete m_window;
        m_window = nullptr;
        messageBoxes::setPresenter({});
    }

    MainWindow* window() const { return m_window; }
    MosquittoBroker& broker() { return m_broker; }

    // Starts a simulated gateway (modsim::GatewayRelay) on this broker and
    // waits until it has subscribed to its command topic.
    template <typename Gateway>
    bool startGateway(Gateway& gateway)
    {
        return gateway.start(QStringLiteral("127.0.0.1"), m_broker.port())
            && waitUntil([&gateway] { return gateway.isReady(); }, 5000);
    }

    // Ticks "使用网络远程操作"; whether it stayed ticked.
    static bool enterRemoteMode()
    {
        checkBox_remoteOperation->setChecked(true);
        return checkBox_remoteOperation->isChecked();
    }

    // The tool's own reply subscription may still be on its way: sends probe
    // until a reply comes back within attemptMs. The last reply goes to reply.
    static bool awaitRoundTrip(const QByteArray& probe, int attemptMs = 300, QByteArray* reply = nullptr)
    {
        QByteArray last;
        const bool answered = waitUntil([&] {
            last = sendCmdAndWait(probe.constData(), quint16(probe.size()), uint(attemptMs));
            return !last.isEmpty();
        }, 5000, 10);
        if (reply)
            *reply = last;
        return answered;
    }

private:
    MosquittoBroker m_broker;
    MainWindow* m_window = nullptr;
};

}
