/*
 * Checks AccountLogin when the credential store cannot be reached. The store timeout is 2000 ms so
 * that calls give up, and a LogDisplay is created so that logged messages can be read. Both tests
 * reuse the same successful login and role-255 replies set once in initTestCase, while init()
 * resets the settings and clears the log.
 */
#include "cloudfixture.h"

#include "cloud/accountlogin.h"
#include "common/logdisplay.h"
#include "platform/credentialstore.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <testkit.h>

using namespace cloudfixture;

// Without a reachable credential store nothing is remembered anywhere, the
// user is told, and a legacy password stays where it was.
class tst_AccountNoKeyring : public QObject {
    Q_OBJECT

private:
    testkit::LocalHttpServer server;

private slots:
    void initTestCase()
    {
        QVERIFY(server.listen());
        // Each store call waits at most 2000 ms instead of blocking the run.
        credentialStore::setTimeoutMs(2000);
        // AccountLogin writes to the global logDisplay_ui, so it must exist before any account
        // object is made.
        logDisplay_ui = new LogDisplay;
        server.setReply("/user_infor/login", jsonReply(200, okBody));
        server.setReply("/user_infor/get", jsonReply(200, role255Body));
    }

    void init()
    {
        openAppSettings()->clear();
        setSetting("api_baseUrl", server.baseUrl());
        logDisplay_ui->plainTextEdit->clear();
    }

    void rememberedLoginNotSaved()
    {
        BoxRecorder boxes;
        AccountLogin account;
        account.pushButton_account->click();
        account.lineEdit_account->setText("hank");
        account.lineEdit_password->setText("Unstorable-9");
        account.checekBox_savePassword->setChecked(true);
        for (QPushButton* button : account.lineEdit_account->window()->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("登录"))
                button->click();
        }
        QCOMPARE(boxes.texts(), QStringList{"登录成功"});
        QCOMPARE(account.user_clientLevel, 255);
        // Login still succeeds; the failure to store is only logged, and the log text is printed
        // if the check fails.
        QVERIFY2(logDisplay_ui->plainTextEdit->toPlainText().contains(QStringLiteral("密码未保存")),
            qPrintable(logDisplay_ui->plainTextEdit->toPlainText()));
        // The unstorable password must not fall back into the settings file.
        QVERIFY(!settingsFileContent().contains("Unstorable-9"));
    }

    void legacyPasswordStaysUntilStored()
    {
        setSetting("password_name", "legacy-pw");
        AccountLogin account;
        // The move into the store failed, so the legacy value is still used and kept in settings.
        QCOMPARE(account.password, QStringLiteral("legacy-pw"));
        QCOMPARE(setting("password_name").toString(), QStringLiteral("legacy-pw"));
    }
};

QTEST_MAIN(tst_AccountNoKeyring)
#include "tst_accountnokeyring.moc"
