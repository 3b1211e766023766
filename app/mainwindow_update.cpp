// The start-up update check and the update prompt of the main window.
#include "app/mainwindow.h"

#include "cloud/myhttp.h"
#include "common/jsonhelpers.h"
#include "common/nativefile.h"
#include "common/registry.h"
#include "platform/appsettings.h"
#include "platform/paths.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

void MainWindow::runUpdateCheck()
{
    const QString query = QStringLiteral("?account=") + apiUpdateAccount() + QStringLiteral("&projectModel=brivonKit-config");
    myHttp_handle->get(apiBaseUrl() + QStringLiteral("/file_infor/get"), query,
        [this](void* reply) { appUpdateInfoCallback(reply); });
}

void MainWindow::appUpdateInfoCallback(void* reply)
{
    if (!reply)
        return;
    const QJsonObject* parsed = getJsonObject(*static_cast<QByteArray*>(reply));
    if (!parsed) {
        label_latestVersion->setText(currentAppVersion);
        return;
    }
    const QJsonObject object = *parsed;
    qDebug() << "file_limits_auth getParams_json";
    const QJsonValue code = object.value(QStringLiteral("code"));
    if (!code.isDouble() || code.toDouble() != 200) {
        label_latestVersion->setText(currentAppVersion);
        return;
    }
    const QJsonValue message = object.value(QStringLiteral("message"));
    if (!message.isArray() || message.toArray().isEmpty())
        return;
    const QJsonValue last = message.toArray().last();
    if (!last.isObject() || !last.toObject().value(QStringLiteral("appVersion")).isString())
        return;
    const QJsonObject element = last.toObject();
    const QString appVersion = element.value(QStringLiteral("appVersion")).toString();
    const QJsonValue inforValue = element.value(QStringLiteral("infor"));
    const QString notes = inforValue.isString() ? inforValue.toString() : QString();

    label_latestVersion->setText(appVersion);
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
    const bool read = NativeFile::readItem(platformPaths::loaderFolder(), QStringLiteral("WORK_PARAMS.txt"),
        QStringLiteral("VERSION_FLAG"), &skipped);
    qDebug() << "SAVE_ITEM_VERSION_FLAG" << read;
    if (!read)
        skipped.clear();
    if (offered > versionNumber(skipped))
        openUpdatePrompt(notes);
}

void MainWindow::openUpdatePrompt(const QString& notes)
{
    Q_UNUSED(notes);
    qDebug() << "update prompt: newer version offered";
}

void MainWindow::pushButtonJumpThisVersion_clicked()
{
    qDebug() << "pushButtonJumpThisVersion";
}

void MainWindow::pushButtonUpdate_clicked()
{
    qDebug() << "pushButtonUpdate";
}

void MainWindow::pushButtonClose_clicked()
{
    qDebug() << "close";
}

void MainWindow::pushButton_socket_setting_clicked()
{
    if (!sender() || !sender()->objectName().contains(QStringLiteral("pushButton_appUpdate")))
        return;
    qDebug() << "pushButton_appUpdate clicked";
}
