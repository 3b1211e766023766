// The MQTT dialog when the credential store cannot be reached (no session bus).
#include "common/logdisplay.h"
#include "link/mymqttconfig.h"
#include "platform/appsettings.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

class tst_MqttNoStore : public QObject {
    Q_OBJECT

private slots:
    void passwordsStayOutOfTheFile()
    {
        auto s = openAppSettings();
        s->setValue("mqtt_profileNameList", QStringList{"lab", "other"});
        s->setValue("mqtt_profileName", "lab");
        s->setValue("lab_mqtt_brokerAddress", "127.0.0.1");
        s->setValue("lab_mqtt_port", "1");
        s->setValue("lab_mqtt_password", "legacypw");
        s->setValue("other_mqtt_brokerAddress", "127.0.0.1");
        s->sync();
        MyMqttConfig dialog;
        QCOMPARE(dialog.lineEdit_mqtt_password->text(), QStringLiteral("legacypw"));

        // The file's copy stays until a store has taken it.
        dialog.pushButton_mqtt_connect->click();
        QCOMPARE(openAppSettings()->value("lab_mqtt_password").toString(), QStringLiteral("legacypw"));

        dialog.comboBox_mqtt_profileName->setCurrentText("other");
        dialog.lineEdit_mqtt_password->setText("runonly");
        dialog.pushButton_mqtt_connect->click();
        QVERIFY(!openAppSettings()->contains("other_mqtt_password"));
        QFile file(openAppSettings()->fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("runonly"));

        // Kept for this run: back and forth between profiles brings it back.
        dialog.comboBox_mqtt_profileName->setCurrentText("lab");
        QCOMPARE(dialog.lineEdit_mqtt_password->text(), QStringLiteral("legacypw"));
        dialog.comboBox_mqtt_profileName->setCurrentText("other");
        QCOMPARE(dialog.lineEdit_mqtt_password->text(), QStringLiteral("runonly"));
    }

    void unstoredPasswordIsReportedOnce()
    {
        auto s = openAppSettings();
        s->clear();
        s->setValue("mqtt_profileNameList", QStringList{"lab"});
        s->setValue("mqtt_profileName", "lab");
        s->setValue("lab_mqtt_port", "1");
        s->setValue("other_mqtt_password", "legacyother");
        s->sync();
        LogDisplay log;
        logDisplay_ui = &log;
        MyMqttConfig dialog;
        // With no store to take them, the file keeps the passwords it holds.
        QCOMPARE(openAppSettings()->value("other_mqtt_password").toString(), QStringLiteral("legacyother"));

        dialog.lineEdit_mqtt_password->setText("runonly");
        dialog.pushButton_mqtt_connect->click();
        dialog.pushButton_mqtt_connect->click();
        QStringList entries;
        for (const QString& line : log.plainTextEdit->toPlainText().split(QLatin1Char('\n'))) {
            const int at = line.indexOf(QLatin1String(" - (set-65): "));
            // The refused connections to port 1 have lines of their own.
            if (at >= 0 && line.mid(at + 13).startsWith(QStringLiteral("MQTT密码")))
                entries << line.mid(at + 13);
        }
        logDisplay_ui = nullptr;
        QCOMPARE(entries, QStringList{"MQTT密码未保存：无法访问系统凭据存储"});
    }
};

QTEST_MAIN(tst_MqttNoStore)
#include "tst_mqttnostore.moc"
