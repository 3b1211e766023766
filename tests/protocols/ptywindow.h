#pragma once

// Window-test helpers: the window's seams, the serial row pointed at a
// pseudo-terminal device, per-case resets and a fake program first in PATH.

#include "app/mainwindow.h"
#include "link/myserialport.h"
#include "platform/appsettings.h"
#include "platform/messageboxes.h"
#include "platform/processexit.h"
#include "testkit.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace ptywindow {

// The window's destructor must not end the test, and every box answers No.
inline void installSeams()
{
    processExit::setExitFunction([](int) {});
    messageBoxes::setPresenter([](const messageBoxes::Request&) { return QMessageBox::No; });
}

// Lists only the pty's slave and stores it as the chosen port at 115200.
inline void chooseSerialPort(const QString& slavePath)
{
    mySerialPort::setPortEnumerator(
        [slavePath] { return QList<SerialPortEntry>{{slavePath, QStringLiteral("pty")}}; });
    auto settings = openAppSettings();
    settings->setValue(QStringLiteral("serial_com"), slavePath);
    settings->setValue(QStringLiteral("serial_baudrate"), QStringLiteral("115200"));
}

// Presses the window's open button; whether the port opened in time.
inline bool openSerialPort()
{
    mySerialPort_handle->pushButton_openport->click();
    return testkit::waitUntil([] { return mySerialPort_handle->isPortOpen(); }, 5000);
}

// Back to the idle status, the configuration mode wish cleared.
inline void resetConfigRequest(MainWindow* window)
{
    window->configModeRequest = CONFIG_MODE_NONE;
    window->proccessStatus(0, PROCESS_STATUS_READY, QString());
}

// As resetConfigRequest, and out of configuration mode.
inline void leaveConfigMode(MainWindow* window)
{
    window->inConfigMode = false;
    resetConfigRequest(window);
}

// A countdown left running would report into the next case.
inline void stopStatusCountdown(MainWindow* window)
{
    window->proccessStatus(0, PROCESS_STATUS_READY, QString());
    window->statusCountdown = 0;
}

// Writes an executable shell script named name into dir and puts dir first in PATH.
inline bool installFakeProgram(const QTemporaryDir& dir, const QString& name, const QByteArray& script)
{
    QFile file(dir.filePath(name));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + script) < 0)
        return false;
    file.close();
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return false;
    qputenv("PATH", dir.path().toLocal8Bit() + ":" + qgetenv("PATH"));
    return true;
}

}
