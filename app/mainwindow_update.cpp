// The start-up update check and the update prompt of the main window.
#include "app/mainwindow.h"

#include "cloud/accountapi.h"
#include "cloud/accountlogin.h"
#include "cloud/myhttp.h"
#include "cloud/updatedownload.h"
#include "common/logdisplay.h"
#include "common/nativefile.h"
#include "common/registry.h"
#include "common/wholefile.h"
#include "platform/appsettings.h"
#include "platform/paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Asks the server at start-up for the newest app version. When that version is newer than the
// built-in one, the update markers light up and the update button is enabled. A prompt opens only
// if the offered version is also newer than the skipped one, stored as VERSION_FLAG in
// WORK_PARAMS.txt under the loader folder. The prompt's buttons skip that version, request the
// download, or close it. The prompt's update button and the app-update button both lead to one
// download request, whose reply goes to updateDownload.
const QString workParamsFile = QStringLiteral("WORK_PARAMS.txt");
const QString keyVersionFlag = QStringLiteral("VERSION_FLAG");

QString updateQuery()
{
    return accountApi::updateQuery(apiUpdateAccount());
}

// On this platform no sibling tool creates the skip file; a missing one is
// started as an empty object so the skip can be recorded.
void prepareSkipFile(const QString& folder)
{
    const QString path = folder + QLatin1Char('/') + workParamsFile;
    if (QFile::exists(path))
        return;
    if (!QDir().mkpath(folder))
        return;
    QString reason;
    if (wholeFile::write(path, QByteArrayLiteral("{}"), wholeFile::Options(), &reason) != wholeFile::Result::Written)
        qDebug() << "skip file not started:" << reason;
}
}

void MainWindow::runUpdateCheck()
{
    // A server that let the start-up login run into its deadline would hold
    // the window for a second deadline.
    if (account_ui && account_ui->startLoginUnanswered()) {
        qDebug() << "update check skipped: the start-up login got no answer";
        if (logDisplay_ui)
            logDisplay_ui->set(QStringLiteral("服务器无响应，本次启动不检查更新"));
        return;
    }
    // The answer comes later through the callback; the lambda captures this, so the window must
    // outlive the request.
    myHttp_handle->get(apiBaseUrl() + QStringLiteral("/file_infor/get"), updateQuery(),
        [this](void* reply) { appUpdateInfoCallback(reply); });
}

void MainWindow::appUpdateInfoCallback(void* reply)
{
    // A null reply carries no body; nothing changes, not even the latest-version label.
    if (!reply)
        return;
    const accountApi::UpdateInfo info = accountApi::readUpdateInfo(*static_cast<QByteArray*>(reply));
    // On a refusal the latest-version label shows the built-in version, so no newer version
    // appears to exist.
    if (info.verdict == accountApi::UpdateInfoVerdict::Refused) {
        label_latestVersion->setText(currentAppVersion);
        return;
    }
    if (info.verdict == accountApi::UpdateInfoVerdict::NoVersion)
        return;
    const QJsonObject& element = info.element;
    const QString& appVersion = info.appVersion;
    const QString& notes = info.notes;
    // The offered version and its signature are recorded before any comparison, so they are set
    // even when the offer is not newer.
    updateDownload::setOffered(appVersion, element.value(QStringLiteral("signature")).toString());

    label_latestVersion->setText(appVersion);
    // Both sides become numbers through versionNumber; an equal or older offer returns here and
    // leaves the markers hidden and the button unchanged.
    const quint64 offered = versionNumber(appVersion);
    const quint64 builtIn = versionNumber(currentAppVersion);
    qDebug() << "file_limits_auth getParams_json appVersion：" << offered;
    qDebug() << "file_limits_auth getParams_json appVersion：" << builtIn;
    if (offered <= builtIn)
        return;
    label_tabUpdateDot->show();
    label_updateDot->show();
    pushButton_appUpdate->setEnabled(true);

    QString skipped;
    // The literals here name the same file and key as workParamsFile and keyVersionFlag, which the
    // skip button writes.
    const bool read = NativeFile::readItem(platformPaths::loaderFolder(), QStringLiteral("WORK_PARAMS.txt"),
        QStringLiteral("VERSION_FLAG"), &skipped);
    qDebug() << "SAVE_ITEM_VERSION_FLAG" << read;
    // A failed read clears whatever readItem may have left, so only a stored skip can hold the
    // prompt back.
    if (!read)
        skipped.clear();
    if (offered > versionNumber(skipped))
        openUpdatePrompt(notes);
}

void MainWindow::openUpdatePrompt(const QString& notes)
{
    // A prompt still open from an earlier reply is deleted once control returns to the event loop;
    // the pointer then takes the new widget.
    if (widget_updatePrompt)
        widget_updatePrompt->deleteLater();
    // It has no parent, so it shows as its own top-level window; the stay-on-top flag below keeps
    // it above the main window.
    widget_updatePrompt = new QWidget;
    auto* layout = new QVBoxLayout(widget_updatePrompt);

    auto* notesLabel = new QLabel(notes);
    // Plain text, so markup in the server's notes is shown as typed rather than rendered.
    notesLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(notesLabel);

    auto* skipButton = new QPushButton(QStringLiteral("跳过该版本"));
    skipButton->setObjectName(QStringLiteral("pushButtonJumpThisVersion"));
    layout->addWidget(skipButton);
    connect(skipButton, &QPushButton::clicked, this, &MainWindow::pushButtonJumpThisVersion_clicked);

    auto* updateButton = new QPushButton(QStringLiteral("确定更新"));
    updateButton->setObjectName(QStringLiteral("pushButtonUpdate"));
    layout->addWidget(updateButton);
    connect(updateButton, &QPushButton::clicked, this, &MainWindow::pushButtonUpdate_clicked);

    auto* closeButton = new QPushButton(QStringLiteral("取消"));
    closeButton->setObjectName(QStringLiteral("pushButtonClose"));
    layout->addWidget(closeButton);
    connect(closeButton, &QPushButton::clicked, this, &MainWindow::pushButtonClose_clicked);

    widget_updatePrompt->setWindowTitle(QStringLiteral("更新提示"));
    widget_updatePrompt->setMinimumHeight(500);
    widget_updatePrompt->setMinimumWidth(500);
    widget_updatePrompt->setWindowFlags(widget_updatePrompt->windowFlags() | Qt::WindowStaysOnTopHint);
    widget_updatePrompt->show();
}

void MainWindow::pushButtonJumpThisVersion_clicked()
{
    const QString folder = platformPaths::loaderFolder();
    prepareSkipFile(folder);
    // Stores the text of the latest-version label, which holds the offered version set before the
    // prompt opened.
    const bool written = NativeFile::writeItem(folder, workParamsFile, keyVersionFlag, label_latestVersion->text());
    qDebug() << "pushButtonJumpThisVersion" << written;
    if (widget_updatePrompt)
        widget_updatePrompt->close();
}

void MainWindow::pushButtonUpdate_clicked()
{
    qDebug() << "pushButtonUpdate";
    requestUpdateDownload();
}

void MainWindow::pushButtonClose_clicked()
{
    qDebug() << "close";
    if (widget_updatePrompt)
        widget_updatePrompt->close();
}

void MainWindow::pushButton_socket_setting_clicked()
{
    const QString senderName = sender() ? sender()->objectName() : QString();
    qDebug() << "pushButton_socket_setting_clicked" << senderName;
    // Several buttons share this slot; only one whose object name contains pushButton_appUpdate
    // starts a download.
    if (!senderName.contains(QStringLiteral("pushButton_appUpdate")))
        return;
    requestUpdateDownload();
}

void MainWindow::requestUpdateDownload()
{
    myHttp_handle->get(apiBaseUrl() + QStringLiteral("/file/download"), updateQuery(),
        [this](void* reply) { appUpdateDownloadCallback(reply); }, MyHttp::Limit::Download);
}

void MainWindow::appUpdateDownloadCallback(void* reply)
{
    updateDownload::handleReply(static_cast<const QByteArray*>(reply));
}
