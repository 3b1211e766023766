// The MQTT dialog when the credential store cannot be reached (no session bus).
#include "link/mymqttconfig.h"
#include "platform/appsettings.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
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
};

QTEST_MAIN(tst_MqttNoStore)
#include "tst_mqttnostore.moc"
