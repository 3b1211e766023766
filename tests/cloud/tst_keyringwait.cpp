/*
 * Checks that a user action taken while a dialog login's reply waits on a stalled credential store
 * is not undone when that handling resumes. A KeyringStall keeps the store unresponsive, and a
 * 1000 ms timeout bounds the wait. A 5 ms timer spots the moment the level is set but the login is
 * not complete, and then clicks logout or logs in as another account. The final level, button
 * text, account, login_flag and boxes must reflect that later action.
 */
#include "cloudfixture.h"

#include "cloud/accountlogin.h"
#include "platform/credentialstore.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <testkit.h>

using namespace cloudfixture;

// The credential store wait inside a dialog login's reply takes user input.
// What the user does during that wait stays done when the reply's handling
// resumes; the keyring is stopped so the wait lasts.
class tst_KeyringWait : public QObject {
    Q_OBJECT

private:
    testkit::LocalHttpServer server;

private slots:
    void initTestCase()
    {
        QVERIFY(server.listen());
        server.setReply("/user_infor/login", jsonReply(200, okBody));
        server.setReply("/user_infor/get", jsonReply(200, role255Body));
        // The timeout bounds how long the click below stays inside the store wait.
        credentialStore::setTimeoutMs(1000);
    }

    void actionDuringTheWaitWins_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("loginFlag");
        QTest::addColumn<QStringList>("boxes");
        // Logout during the wait leaves no success box and no flag, and the account member keeps
        // ivy.
        QTest::newRow("logout") << "退出登录" << false << "ivy" << "" << QStringList();
        // A second login during the wait ends as jay with a single success box.
        QTest::newRow("login as another account") << "登录" << true << "jay" << "OK" << QStringList{"登录成功"};
    }

    void actionDuringTheWaitWins()
    {
        QFETCH(QString, action);
        QFETCH(bool, loggedIn);
        QFETCH(QString, account);
        QFETCH(QString, loginFlag);
        QFETCH(QStringList, boxes);

        openAppSettings()->clear();
        setSetting("api_baseUrl", server.baseUrl());
        BoxRecorder recorder;
        AccountLogin login;
        login.pushButton_account->click();
        QLineEdit* accountEdit = login.lineEdit_account;
        accountEdit->setText("ivy");
        login.lineEdit_password->setText("pw-ivy");
        login.checekBox_savePassword->setChecked(true);

        // The store stays unresponsive only while stall is alive, so it is created after the setup
        // and before the click.
        testkit::KeyringStall stall;
        QVERIFY(stall.isActive());
        // The level is set and the login not yet complete only while the
        // reply's handling waits for the credential store.
        bool acted = false;
        QTimer watch;
        // The timer fires while the click is still inside the nested wait. It acts only once, and
        // only in that window.
        connect(&watch, &QTimer::timeout, this, [&] {
            if (acted || login.user_clientLevel != USER_LEVEL_MAIN_CONFIG || login.loggedIn)
                return;
            acted = true;
            if (action == QStringLiteral("登录")) {
                login.lineEdit_account->setText("jay");
                login.lineEdit_password->setText("pw-jay");
            }
            // accountEdit belongs to the only open dialog, so the action's button is found in the
            // same window.
            dialogButton(accountEdit, action)->click();
        });
        watch.start(5);
        dialogButton(accountEdit, "登录")->click();
        watch.stop();

        // acted shows that the wait actually happened and was seen.
        QVERIFY(acted);
        QCOMPARE(login.loggedIn, loggedIn);
        QCOMPARE(login.user_clientLevel, loggedIn ? int(USER_LEVEL_MAIN_CONFIG) : int(USER_LEVEL_NONE));
        QCOMPARE(login.pushButton_account->text(), loggedIn ? account : QStringLiteral("未登录"));
        QCOMPARE(login.account, account);
        QCOMPARE(setting("login_flag").toString(), loginFlag);
        QCOMPARE(recorder.texts(), boxes);
    }
};

QTEST_MAIN(tst_KeyringWait)
#include "tst_keyringwait.moc"
