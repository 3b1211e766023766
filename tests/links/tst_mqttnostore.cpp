// The MQTT dialog when the credential store cannot be reached (no session bus).
#include "common/logdisplay.h"
#include "link/mymqttconfig.h"
#include "platform/appsettings.h"
#include "testkit.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {
// The log tab's lines about MQTT passwords; the refused connections to port 1
// have lines of their own.
QStringList passwordNotices(const LogDisplay& log)
{
    QStringList entries;
    for (const QString& entry : testkit::logEntries(log.plainTextEdit->toPlainText())) {
        if (entry.startsWith(QStringLiteral("MQTT密码")))
            entries << entry;
    }
    return entries;
}

const QString notice = QStringLiteral("MQTT密码未保存：无法访问系统凭据存储");
}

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
        const QStringList entries = passwordNotices(log);
        logDisplay_ui = nullptr;
        QCOMPARE(entries, QStringList{notice});
    }

    // The notice comes with the first password kept for this run only,
    // whatever Connects without one came before or follow.
    void unstoredPasswordNoticeSequence_data()
    {
        QTest::addColumn<QStringList>("passwords"); // the password edit's text at each Connect
        QTest::addColumn<QList<int>>("notices");    // notices in the log after each Connect
        QTest::newRow("empty, then typed, then again") << QStringList{"", "typed", "typed", "typed"}
                                                       << QList<int>{0, 1, 1, 1};
        QTest::newRow("empty twice") << QStringList{"", ""} << QList<int>{0, 0};
        QTest::newRow("typed, cleared, typed anew") << QStringList{"typed", "", "other", "other"}
                                                    << QList<int>{1, 1, 1, 1};
    }
    void unstoredPasswordNoticeSequence()
    {
        QFETCH(QStringList, passwords);
        QFETCH(QList<int>, notices);
        auto s = openAppSettings();
        s->clear();
        s->setValue("mqtt_profileNameList", QStringList{"lab"});
        s->setValue("mqtt_profileName", "lab");
        s->setValue("lab_mqtt_port", "1");
        s->sync();
        LogDisplay log;
        logDisplay_ui = &log;
        MyMqttConfig dialog;
        QList<int> seen;
        for (const QString& password : passwords) {
            dialog.lineEdit_mqtt_password->setText(password);
            dialog.pushButton_mqtt_connect->click();
            seen << passwordNotices(log).size();
        }
        const QStringList entries = passwordNotices(log);
        logDisplay_ui = nullptr;
        QCOMPARE(seen, notices);
        for (const QString& entry : entries)
            QCOMPARE(entry, notice);
    }
};

QTEST_MAIN(tst_MqttNoStore)
#include "tst_mqttnostore.moc"
