/*
 * Takes in the downloaded update, checks it against the version and signature that the update
 * check stored, and installs it. The body is written as an executable file in the working
 * directory, the restart script is started detached, the serial worker is stopped and the process
 * exits with status 0. setOffered must run before handleReply, because the check uses whatever
 * offer is stored at that moment. A body shorter than programMinimumSize is treated as a JSON
 * status answer and only traced. Every failed step logs and returns, so the tool keeps running.
 */
#include "cloud/updatedownload.h"

#include "common/jsonhelpers.h"
#include "common/logdisplay.h"
#include "common/wholefile.h"
#include "link/myserialport.h"
#include "platform/processexit.h"
#include "platform/signaturecheck.h"
#include "platform/updatefiles.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace updateDownload {
namespace {
struct Offer {
    QString appVersion;
    QString signature;
};

// The offer lives in a function-local static, so it exists on first use. setOffered replaces it as
// a whole and handleReply reads it.
Offer& offerStore()
{
    static Offer offer;
    return offer;
}

// Sends the line to the debug trace, and also to the log tab once the log view exists.
void log(const QString& text)
{
    qDebug().noquote() << text;
    if (logDisplay_ui)
        logDisplay_ui->set(text);
}

bool writeProgram(const QString& path, const QByteArray& bytes)
{
    wholeFile::Options options;
    // The execute bits for owner, group and others are added to the existing permissions so the
    // written file can be run as a program.
    options.addedPermissions = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QString reason;
    switch (wholeFile::write(path, bytes, options, &reason)) {
    case wholeFile::Result::Written:
        return true;
    case wholeFile::Result::NotOpened:
        qDebug() << "program file not opened:" << reason;
        log(QStringLiteral("文件创建失败"));
        return false;
    case wholeFile::Result::NotWritten:
        log(QStringLiteral("更新文件写入失败：") + reason);
        return false;
    }
    return false;
}

bool startRestartScript(const QString& path)
{
    const QFileInfo script(path);
    // This is checked first so that a missing or non-executable script is logged with its path.
    if (!script.isFile() || !script.isExecutable()) {
        log(QStringLiteral("重启脚本无法启动：") + path);
        return false;
    }
    // The script waits for this process to end before it replaces the program.
    qputenv("BRIVON_UPDATE_PID", QByteArray::number(QCoreApplication::applicationPid()));
    qputenv("BRIVON_UPDATE_PROGRAM", QFile::encodeName(QCoreApplication::applicationFilePath()));
    if (!QProcess::startDetached(path, {})) {
        log(QStringLiteral("重启脚本无法启动：") + path);
        return false;
    }
    return true;
}
}

void setOffered(const QString& appVersion, const QString& signatureBase64)
{
    offerStore() = Offer{appVersion, signatureBase64};
}

QByteArray signedMessage(const QString& appVersion, const QByteArray& program)
{
    return appVersion.toUtf8() + '\n' + program;
}

void handleReply(const QByteArray* body)
{
    if (!body)
        return;
    qDebug() << "getParams:" << body->size();
    if (logDisplay_ui)
        logDisplay_ui->set(QString::number(body->size()));
    // Example: a 60-byte body is below the 100-byte minimum, so it is only parsed as JSON for the
    // trace and nothing is installed.
    if (body->size() < programMinimumSize) {
        if (getJsonObject(*body))
            qDebug() << "file_limits_auth getParams_json";
        return;
    }

    QString reason;
    const Offer& offer = offerStore();
    // The signature covers the offered version, a line feed and the body. A changed body, or a
    // body offered under another version, fails here and nothing is written.
    if (!signatureCheck::verify(signedMessage(offer.appVersion, *body), offer.signature.toLatin1(), &reason)) {
        log(QStringLiteral("更新文件签名校验失败，未安装：") + reason);
        return;
    }
    const QString workDir = QDir::currentPath();
    if (!writeProgram(workDir + QLatin1Char('/') + updateFiles::programFileName(), *body))
        return;
    if (!startRestartScript(workDir + QLatin1Char('/') + updateFiles::restartScriptFileName()))
        return;
    // The worker is stopped only after the script has started, so a failure in any earlier step
    // leaves the serial port running.
    if (mySerialPort_handle)
        mySerialPort_handle->stopWorker();
    processExit::exitProcess(0);
}

}
