// Settings the window cannot write to config.ini: a read-only file, a file
// where the settings folder should be, a file size limit. The log says so
// once for the program, and again only after a save succeeded in between;
// the values stay in use for the run, and the stored file stays whole.
#include "app/mainwindow.h"
#include "cloud/accountlogin.h"
#include "common/logdisplay.h"
#include "common/settingssave.h"
#include "link/mqttclient.h"
#include "link/mymqttconfig.h"
#include "link/myserialport.h"
#include "platform/appsettings.h"
#include "platform/credentialstore.h"
#include "platform/messageboxes.h"
#include "platform/paths.h"
#include "platform/processexit.h"
#include "testkit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <unistd.h>

namespace {
enum class Fault { None, ReadOnlyFile, FolderIsFile, FileSizeLimit };

const QString legacyPassword = QStringLiteral("legacy-secret");

QString settingsFolder()
{
    return QFileInfo(platformPaths::settingsFile()).path();
}

bool applyFault(Fault fault)
{
    switch (fault) {
    case Fault::ReadOnlyFile:
        return QFile::setPermissions(platformPaths::settingsFile(),
            QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    case Fault::FolderIsFile:
        return QDir(settingsFolder()).removeRecursively() && testkit::writeFileBytes(settingsFolder(), "not a folder\n");
    case Fault::None:
    case Fault::FileSizeLimit:
        break;
    }
    return true;
}

bool removeFaults()
{
    if (QFileInfo(settingsFolder()).isFile() && !QFile::remove(settingsFolder()))
        return false;
    if (!QDir().mkpath(settingsFolder()))
        return false;
    const QString file = platformPaths::settingsFile();
    return !QFile::exists(file)
        || QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                | QFileDevice::ReadOther);
}

QStringList logMessages()
{
    return testkit::logEntries(logDisplay_ui->plainTextEdit->toPlainText());
}

QStringList failureLines(const QStringList& messages)
{
    return messages.filter(QRegularExpression(QStringLiteral("^配置文件保存失败")));
}

// n times the line naming the settings file.
QStringList expectedLines(int n)
{
    return QVector<QString>(n, QStringLiteral("配置文件保存失败：") + platformPaths::settingsFile()).toList();
}
}

Q_DECLARE_METATYPE(Fault)

class tst_WindowSettings : public QObject {
    Q_OBJECT

    testkit::MosquittoBroker broker;
    std::unique_ptr<testkit::PtyPair> pty;
    MainWindow* window = nullptr;
    QStringList messagesAtStart;

    QString portEntry() const { return pty->slavePath() + QStringLiteral(" pty"); }

    // The serial row's open button on the pseudo-terminal.
    bool openPort()
    {
        mySerialPort_handle->pushButton_openport->click();
        return mySerialPort_handle->isPortOpen();
    }

    // Connect, or Disconnect while connected; both save the profile first.
    static bool pressConnect()
    {
        const bool wasConnected = mqttConfig_ui->mqttConnected;
        mqttConfig_ui->pushButton_mqtt_connect->click();
        return testkit::waitUntil([wasConnected] { return mqttConfig_ui->mqttConnected != wasConnected; }, 10000);
    }

    // What this session chose, as the program reads it back.
    void verifyChoicesInUse()
    {
        auto settings = openAppSettings();
        QCOMPARE(settings->value(QStringLiteral("serial_com")).toString(), portEntry());
        QCOMPARE(settings->value(QStringLiteral("lab_mqtt_port")).toString(), QString::number(broker.port()));
        QCOMPARE(settings->value(QStringLiteral("mqtt_profileName")).toString(), QStringLiteral("lab"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(testkit::dropFileAccessOverride());
        // Before any file size limit, which its configuration would meet.
        QVERIFY(broker.start());
        pty = std::make_unique<testkit::PtyPair>();
        QVERIFY(pty->isOpen());
        const QString slave = pty->slavePath();
        mySerialPort::setPortEnumerator([slave] { return QList<SerialPortEntry>{{slave, QStringLiteral("pty")}}; });
        processExit::setExitFunction([](int) {});
        messageBoxes::setPresenter([](const messageBoxes::Request&) { return QMessageBox::No; });

        // The account moves a remembered password out of a file it cannot
        // rewrite, before the log view exists.
        QVERIFY(QDir().mkpath(settingsFolder()));
        QVERIFY(testkit::writeFileBytes(platformPaths::settingsFile(), "[General]\npassword_name=" + legacyPassword.toUtf8() + "\n"));
        QVERIFY(applyFault(Fault::ReadOnlyFile));
        window = new MainWindow;
        messagesAtStart = logMessages();
        QVERIFY(removeFaults());

        mqttConfig_ui->comboBox_mqtt_profileName->setEditText(QStringLiteral("lab"));
        mqttConfig_ui->lineEdit_mqtt_brokerAddress->setText(QStringLiteral("127.0.0.1"));
        mqttConfig_ui->lineEdit_mqtt_port->setText(QString::number(broker.port()));
    }

    void cleanupTestCase()
    {
        delete window;
        credentialStore::remove(AccountLogin::passwordEntry());
        credentialStore::remove(QStringLiteral("lab_mqtt_password"));
    }

    // Every case starts from a file that takes writes, after a save that
    // succeeded, with the port closed and the log cleared.
    void init()
    {
        QVERIFY(removeFaults());
        auto settings = openAppSettings();
        QVERIFY(saveAppSettings(*settings));
        mySerialPort_handle->pushButton_closeport->click();
        // Whatever the start-up connection found, the case starts unconnected.
        mqttConfig_ui->m_client->disconnectFromHost();
        QVERIFY(testkit::waitUntil([] { return !mqttConfig_ui->mqttConnected; }));
        logDisplay_ui->clearDisplay();
    }

    void failureBeforeTheLogViewIsLoggedWhenItIsThere()
    {
        QCOMPARE(failureLines(messagesAtStart), expectedLines(1));
        QString stored;
        QCOMPARE(credentialStore::read(AccountLogin::passwordEntry(), &stored), credentialStore::Result::Ok);
        QCOMPARE(stored, legacyPassword);
        // The removal was pending and went out with the first save that worked.
        QVERIFY(!testkit::fileBytes(platformPaths::settingsFile()).contains("password_name"));
    }

    // The serial row, the MQTT dialog and the account share one file and
    // one line per failure.
    void oneLineForTheWholeProgram_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("lines");
        QTest::newRow("writable file") << Fault::None << 0;
        QTest::newRow("read-only file") << Fault::ReadOnlyFile << 1;
        QTest::newRow("folder taken by a file") << Fault::FolderIsFile << 1;
        QTest::newRow("file size limit") << Fault::FileSizeLimit << 1;
    }

    void oneLineForTheWholeProgram()
    {
        QFETCH(Fault, fault);
        QFETCH(int, lines);
        if (fault == Fault::FileSizeLimit) {
            // Larger than the limit already, so no new text of the file fits.
            auto settings = openAppSettings();
            settings->setValue(QStringLiteral("padding"), QString(6000, QLatin1Char('p')));
            QVERIFY(saveAppSettings(*settings));
            TESTKIT_RUN_UNDER_FILE_SIZE_LIMIT(4096);
        }
        QVERIFY(applyFault(fault));
        const QByteArray storedBefore = testkit::fileBytes(platformPaths::settingsFile());
        const QByteArray folderBefore = testkit::fileBytes(settingsFolder());

        QVERIFY(openPort());
        QVERIFY(pressConnect());
        account_ui->pushButton_account_quit_clicked();

        QCOMPARE(failureLines(logMessages()), expectedLines(lines));
        verifyChoicesInUse();
        if (lines == 0) {
            const QByteArray stored = testkit::fileBytes(platformPaths::settingsFile());
            QVERIFY2(stored.contains(QFile::encodeName(pty->slavePath())) && stored.contains("lab_mqtt_port"),
                stored.constData());
        } else {
            QCOMPARE(testkit::fileBytes(platformPaths::settingsFile()), storedBefore);
            QCOMPARE(testkit::fileBytes(settingsFolder()), folderBefore);
        }
        QVERIFY(pressConnect());
        QCOMPARE(failureLines(logMessages()), expectedLines(lines));
    }

    void lineAgainAfterASaveSucceeded_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("read-only file") << Fault::ReadOnlyFile;
        QTest::newRow("folder taken by a file") << Fault::FolderIsFile;
    }

    void lineAgainAfterASaveSucceeded()
    {
        QFETCH(Fault, fault);
        QVERIFY(applyFault(fault));
        QVERIFY(openPort());
        QVERIFY(pressConnect());
        QCOMPARE(failureLines(logMessages()), expectedLines(1));

        // The next save writes what the failed ones left pending.
        QVERIFY(removeFaults());
        QVERIFY(pressConnect());
        QCOMPARE(failureLines(logMessages()), expectedLines(1));
        const QByteArray stored = testkit::fileBytes(platformPaths::settingsFile());
        QVERIFY2(stored.contains(QFile::encodeName(pty->slavePath())) && stored.contains("lab_mqtt_port"),
            stored.constData());

        QVERIFY(applyFault(fault));
        QVERIFY(pressConnect());
        QCOMPARE(failureLines(logMessages()), expectedLines(2));
        verifyChoicesInUse();
        QVERIFY(removeFaults());
    }
};

QTEST_MAIN(tst_WindowSettings)
#include "tst_window_settings.moc"
