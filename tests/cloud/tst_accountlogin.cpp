/*
 * Drives the AccountLogin widget against a local HTTP server whose replies are set per path. The
 * areas covered are automatic login at construction, dialog login, password change, logout and
 * restart, the save-password checkbox, and moving a legacy password into the credential store.
 * init() resets the settings, points api_baseUrl at the server, deletes the stored password and
 * clears the request log, so each test starts logged out. Outcomes are read back from recorded
 * message boxes, the server's request log (paths, bodies, headers), the settings and the
 * credential store.
 */
#include "cloudfixture.h"

#include "cloud/accountlogin.h"
#include "platform/credentialstore.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>
#include <testkit.h>

using namespace cloudfixture;

namespace {
const QByteArray loginPath = "/user_infor/login";
const QByteArray infoPath = "/user_infor/get";
const QByteArray updatePath = "/user_infor/password/update";
const QByteArray ok = okBody;
const QByteArray role255 = role255Body;
const QString notLoggedIn = QStringLiteral("未登录");

testkit::HttpReply reply(int status, const QByteArray& body)
{
    return jsonReply(status, body);
}

// Expected text of a failed-login box: a fixed prefix, then code and message, each on its own line
// separated by \r\n.
QString loginBox(const QString& code, const QString& message)
{
    return QStringLiteral("登录出错了，请联系管理员\r\ncode：") + code + QStringLiteral("\r\nmessage：") + message;
}

QString changeBox(const QString& code, const QString& message)
{
    return QStringLiteral("出错了，请联系管理员\r\ncode：") + code + QStringLiteral("\r\nmessage：") + message;
}
}

class tst_AccountLogin : public QObject {
    Q_OBJECT

private:
    testkit::LocalHttpServer server;

    // Paths in arrival order, compared whole against the expected list, so both extra and missing
    // requests fail.
    QStringList requestPaths() const
    {
        QStringList paths;
        for (const auto& request : server.requests())
            paths << QString::fromLatin1(request.path);
        return paths;
    }

    QByteArray bodyOf(const QByteArray& path) const
    {
        for (const auto& request : server.requests()) {
            if (request.path == path)
                return request.body;
        }
        return QByteArray("<none>");
    }

    // A dialog login on a fresh account object, answered with role 255.
    void loginThroughDialog(AccountLogin& account, const QString& name, const QString& password, bool remember)
    {
        // Results are checked right after the click returns, so both replies must be in place
        // beforehand.
        server.setReply(loginPath, reply(200, ok));
        server.setReply(infoPath, reply(200, role255));
        // Clicking the account button opens a dialog and sets the lineEdit and checkbox members to
        // that dialog's widgets.
        account.pushButton_account->click();
        account.lineEdit_account->setText(name);
        account.lineEdit_password->setText(password);
        account.checekBox_savePassword->setChecked(remember);
        dialogButton(account.lineEdit_account, "登录")->click();
        QVERIFY(account.loggedIn);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server.listen());
    }

    void init()
    {
        // Clearing the settings drops login_flag, account_name and any legacy password left by an
        // earlier test.
        openAppSettings()->clear();
        setSetting("api_baseUrl", server.baseUrl());
        credentialStore::remove(AccountLogin::passwordEntry());
        server.clearRequests();
    }

    void automaticLogin_data()
    {
        QTest::addColumn<QVariant>("loginFlag");
        QTest::addColumn<QString>("accountName");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QByteArray>("loginReply");
        QTest::addColumn<int>("loginStatus");
        QTest::addColumn<QByteArray>("infoReply");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("buttonText");

        const QStringList both{"/user_infor/login", "/user_infor/get"};
        const QStringList loginOnly{"/user_infor/login"};
        // Automatic login runs only for the exact flag "OK" with a non-empty account. Lowercase or
        // padded flags, a missing flag, or an empty name send no request.
        QTest::newRow("OK, role 255") << QVariant("OK") << "alice" << "secret" << ok << 200 << role255 << both << 255
                                      << "alice";
        QTest::newRow("flag ok lower case") << QVariant("ok") << "alice" << "secret" << ok << 200 << role255
                                            << QStringList() << 0 << notLoggedIn;
        QTest::newRow("flag with a blank") << QVariant(" OK") << "alice" << "secret" << ok << 200 << role255
                                           << QStringList() << 0 << notLoggedIn;
        QTest::newRow("no flag") << QVariant() << "alice" << "secret" << ok << 200 << role255 << QStringList() << 0
                                 << notLoggedIn;
        QTest::newRow("empty account") << QVariant("OK") << "" << "secret" << ok << 200 << role255 << QStringList()
                                       << 0 << notLoggedIn;
        // A missing remembered password still logs in; the body then carries the hash of the empty
        // string.
        QTest::newRow("no remembered password") << QVariant("OK") << "alice" << "" << ok << 200 << role255 << both
                                                << 255 << "alice";
        QTest::newRow("role as text") << QVariant("OK") << "alice" << "pw" << ok << 200
                                      << QByteArray(R"({"code":200,"message":[{"role":"255"}]})") << both << 0
                                      << notLoggedIn;
        // The level comes from the last role: 254 and then 7 leave the level at 7.
        QTest::newRow("several roles, last decides")
            << QVariant("OK") << "alice" << "pw" << ok << 200
            << QByteArray(R"({"code":200,"message":[{"role":254},{"role":7}]})") << both << 7 << "alice";
        // When login fails in any way, user info is never requested.
        QTest::newRow("login refused") << QVariant("OK") << "alice" << "pw" << QByteArray(R"({"code":401})") << 200
                                       << role255 << loginOnly << 0 << notLoggedIn;
        QTest::newRow("login not JSON") << QVariant("OK") << "alice" << "pw" << QByteArray("<html>") << 200 << role255
                                        << loginOnly << 0 << notLoggedIn;
        QTest::newRow("login HTTP 500") << QVariant("OK") << "alice" << "pw" << ok << 500 << role255 << loginOnly << 0
                                        << notLoggedIn;
        // A 404 for user info leaves the level at 0 and the user logged out.
        QTest::newRow("user info HTTP 404") << QVariant("OK") << "alice" << "pw" << ok << 200 << QByteArray() << both
                                            << 0 << notLoggedIn;
    }

    void automaticLogin()
    {
        QFETCH(QVariant, loginFlag);
        QFETCH(QString, accountName);
        QFETCH(QString, remembered);
        QFETCH(QByteArray, loginReply);
        QFETCH(int, loginStatus);
        QFETCH(QByteArray, infoReply);
        QFETCH(QStringList, paths);
        QFETCH(int, level);
        QFETCH(QString, buttonText);

        setSetting("login_flag", loginFlag);
        setSetting("account_name", accountName);
        if (!remembered.isEmpty())
            QCOMPARE(credentialStore::write(AccountLogin::passwordEntry(), remembered), credentialStore::Result::Ok);
        server.setReply(loginPath, reply(loginStatus, loginReply));
        // An empty infoReply column selects a 404 reply with an empty JSON object.
        server.setReply(infoPath, infoReply.isEmpty() ? reply(404, "{}") : reply(200, infoReply));

        // The recorder must exist before the account, because the constructor already runs the
        // automatic login. No box is expected even when that login fails.
        BoxRecorder boxes;
        AccountLogin account;
        QCOMPARE(requestPaths(), paths);
        QCOMPARE(account.user_clientLevel, level);
        QCOMPARE(account.pushButton_account->text(), buttonText);
        QCOMPARE(account.loggedIn, level != 0);
        QVERIFY(boxes.boxes.isEmpty());
        if (paths.isEmpty())
            return;

        const auto login = server.requests().at(0);
        // These rows use plain ASCII names, so the name goes in raw. The password is the SHA-512
        // hex of the remembered text.
        const QByteArray expected = "{\"account\":\"" + accountName.toUtf8() + "\",\"password\":\""
            + sha512Hex(remembered).toLatin1() + "\"}";
        QCOMPARE(login.method, QByteArray("POST"));
        QCOMPARE(login.body, expected);
        // content-length must equal the body's byte count.
        QCOMPARE(login.headers.value("content-length"), QByteArray::number(expected.size()));
        QCOMPARE(login.headers.value("content-type"), QByteArray("application/json"));
        if (paths.size() > 1) {
            QCOMPARE(server.requests().at(1).method, QByteArray("GET"));
            // Plain names appear unencoded in the GET query.
            QCOMPARE(server.requests().at(1).query, "account=" + accountName.toUtf8());
        }
    }

    void dialogLoginBodies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("accountJson");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("chinese account") << "张三" << QByteArray("张三") << QByteArray("account=%E5%BC%A0%E4%B8%89");
        QTest::newRow("quote, ampersand, blank") << "a\"b& c" << QByteArray("a\\\"b& c")
                                                 << QByteArray("account=a%22b%26%20c");
    }

    void dialogLoginBodies()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, accountJson);
        QFETCH(QByteArray, query);
        BoxRecorder boxes;
        AccountLogin account;
        // The non-ASCII password is hashed from its UTF-8 bytes, and the plaintext must not appear
        // anywhere in the body.
        loginThroughDialog(account, name, "pässword", false);
        const QByteArray expected = "{\"account\":\"" + accountJson + "\",\"password\":\""
            + sha512Hex("pässword").toLatin1() + "\"}";
        QCOMPARE(bodyOf(loginPath), expected);
        // For 张三 the content-length counts UTF-8 bytes, which is more than the character count.
        QCOMPARE(server.requests().at(0).headers.value("content-length"), QByteArray::number(expected.size()));
        QVERIFY(!expected.contains("pässword"));
        QCOMPARE(server.requests().at(1).query, query);
    }

    void dialogLoginBoxes_data()
    {
        QTest::addColumn<int>("loginStatus");
        QTest::addColumn<QByteArray>("loginReply");
        QTest::addColumn<QByteArray>("infoReply");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("level");

        // An HTTP 500 shows code 404 with 数据出错, while a body that is not JSON shows 5001.
        QTest::newRow("no reply (HTTP 500)") << 500 << ok << role255 << QStringList{loginBox("404", "数据出错")} << 0;
        QTest::newRow("not JSON") << 200 << QByteArray("oops") << role255 << QStringList{loginBox("5001", "数据出错")}
                                  << 0;
        // A missing or textual code is treated as insufficient rights (4000), whereas code 401
        // fails with no box at all.
        QTest::newRow("code missing") << 200 << QByteArray("{}") << role255
                                      << QStringList{loginBox("4000", "用户权限不足")} << 0;
        QTest::newRow("code as text") << 200 << QByteArray(R"({"code":"200"})") << role255
                                      << QStringList{loginBox("4000", "用户权限不足")} << 0;
        QTest::newRow("code 401 is silent") << 200 << QByteArray(R"({"code":401,"message":"no"})") << role255
                                            << QStringList() << 0;
        QTest::newRow("success") << 200 << ok << role255 << QStringList{"登录成功"} << 255;
        // One success box appears per role, so two roles give two boxes and the level comes from
        // the last role.
        QTest::newRow("two roles, two boxes") << 200 << ok
                                              << QByteArray(R"({"code":200,"message":[{"role":254},{"role":7}]})")
                                              << QStringList{"登录成功", "登录成功"} << 7;
        // An empty role list gives no box and leaves the user logged out.
        QTest::newRow("user info unusable") << 200 << ok << QByteArray(R"({"code":200,"message":[]})")
                                            << QStringList() << 0;
    }

    void dialogLoginBoxes()
    {
        QFETCH(int, loginStatus);
        QFETCH(QByteArray, loginReply);
        QFETCH(QByteArray, infoReply);
        QFETCH(QStringList, texts);
        QFETCH(int, level);

        BoxRecorder boxes;
        AccountLogin account;
        server.setReply(loginPath, reply(loginStatus, loginReply));
        server.setReply(infoPath, reply(200, infoReply));
        account.pushButton_account->click();
        account.lineEdit_account->setText("bob");
        account.lineEdit_password->setText("pw");
        dialogButton(account.lineEdit_account, "登录")->click();

        QCOMPARE(boxes.texts(), texts);
        for (const auto& box : boxes.boxes) {
            QCOMPARE(box.title, QStringLiteral("提示"));
            QCOMPARE(box.parent, nullptr);
            // Every box has title 提示, no parent, and Yes|No buttons.
            QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        }
        QCOMPARE(account.user_clientLevel, level);
        const bool success = level != 0;
        QCOMPARE(account.pushButton_account->text(), success ? QStringLiteral("bob") : notLoggedIn);
        // Success stores login_flag "OK" and the account name. On failure the keys stay absent,
        // and toString() of an invalid value is empty.
        QCOMPARE(setting("login_flag").toString(), success ? QStringLiteral("OK") : QString());
        QCOMPARE(setting("account_name").toString(), success ? QStringLiteral("bob") : QString());
    }

    void passwordChangeBoxes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");

        // In password-change replies, an HTTP failure gives code 404, a non-JSON body 5001, and a
        // missing code 5000 with an empty message. Any other code gives 4000 with the server
        // message only when that message is a string.
        QTest::newRow("no reply (HTTP 500)") << 500 << ok << changeBox("404", "数据出错");
        QTest::newRow("not JSON") << 200 << QByteArray("nope") << changeBox("5001", "数据出错");
        QTest::newRow("code missing") << 200 << QByteArray(R"({"message":"x"})") << changeBox("5000", "");
        QTest::newRow("refused with message") << 200 << QByteArray(R"({"code":403,"message":"<b>旧密码错误</b>"})")
                                              << changeBox("4000", "<b>旧密码错误</b>");
        QTest::newRow("refused, message not text") << 200 << QByteArray(R"({"code":403,"message":[1]})")
                                                   << changeBox("4000", "");
        QTest::newRow("accepted") << 200 << ok << QStringLiteral("更新成功");
    }

    void passwordChangeBoxes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);

        BoxRecorder boxes;
        AccountLogin account;
        loginThroughDialog(account, "carol", "old", true);
        // Boxes from the login are dropped so that only the change's box is compared.
        boxes.boxes.clear();
        server.setReply(updatePath, reply(status, body));
        // The new password is typed into the same password field that was used to log in.
        account.lineEdit_password->setText("new");
        dialogButton(account.lineEdit_account, "更新密码")->click();

        QCOMPARE(boxes.texts(), QStringList{text});
        QCOMPARE(boxes.boxes.at(0).textFormat, Qt::PlainText);
        QVERIFY(account.loggedIn);
        QCOMPARE(account.user_clientLevel, 255);
        QString stored;
        credentialStore::read(AccountLogin::passwordEntry(), &stored);
        // The login ran with remember on, so the store holds "old" and is overwritten only when
        // the change is accepted.
        QCOMPARE(stored, text == QStringLiteral("更新成功") ? QStringLiteral("new") : QStringLiteral("old"));
    }

    void passwordChangeWithoutLogin()
    {
        BoxRecorder boxes;
        AccountLogin account;
        account.pushButton_account->click();
        // Without a login, the change stops at a box and sends no request.
        dialogButton(account.lineEdit_account, "更新密码")->click();
        QCOMPARE(boxes.texts(), QStringList{"出错了，请先登录"});
        QVERIFY(server.requests().isEmpty());
    }

    // The old password is the one this run confirmed, also when it is not
    // remembered, and the new one after a change.
    void passwordChangeOldPassword()
    {
        BoxRecorder boxes;
        AccountLogin account;
        loginThroughDialog(account, "dave", "first", false);
        // With remember off, the password member stays empty even though the change still uses the
        // confirmed password.
        QCOMPARE(account.password, QString());
        server.setReply(updatePath, reply(200, ok));
        for (const QString& next : {QStringLiteral("second"), QStringLiteral("third")}) {
            server.clearRequests();
            account.lineEdit_password->setText(next);
            dialogButton(account.lineEdit_account, "更新密码")->click();
            // The second change must send the password set by the first change as its old
            // password.
            const QString old = next == QStringLiteral("second") ? QStringLiteral("first") : QStringLiteral("second");
            const QByteArray expected = "{\"account\":\"dave\",\"password\":\"" + sha512Hex(next).toLatin1()
                + "\",\"oldPassword\":\"" + sha512Hex(old).toLatin1() + "\"}";
            QCOMPARE(bodyOf(updatePath), expected);
            QCOMPARE(server.requests().at(0).headers.value("content-length"), QByteArray::number(expected.size()));
        }
        // Since remember is off, neither change writes to the credential store.
        QCOMPARE(credentialStore::read(AccountLogin::passwordEntry(), nullptr), credentialStore::Result::NotFound);
    }

    void logoutThenRestart()
    {
        BoxRecorder boxes;
        {
            AccountLogin account;
            loginThroughDialog(account, "erin", "pw-erin", true);
            // Each dialog is a separate window, reached through its line edit.
            QWidget* dialog = account.lineEdit_account->window();
            QVERIFY(dialog->isVisible());
            dialogButton(account.lineEdit_account, "退出登录")->click();
            QVERIFY(!dialog->isVisible());
            QCOMPARE(account.user_clientLevel, 0);
            QCOMPARE(account.pushButton_account->text(), notLoggedIn);
            QVERIFY(!account.loggedIn);
        }
        // Logout clears login_flag, so a restarted AccountLogin makes no automatic login.
        QCOMPARE(setting("login_flag").toString(), QString());
        server.clearRequests();
        AccountLogin restarted;
        QVERIFY(server.requests().isEmpty());
        QCOMPARE(restarted.pushButton_account->text(), notLoggedIn);
        restarted.pushButton_account->click();
        // The reopened dialog is prefilled with the saved name and the stored password, masked,
        // with the checkbox checked.
        QCOMPARE(restarted.lineEdit_account->text(), QStringLiteral("erin"));
        QCOMPARE(restarted.lineEdit_password->text(), QStringLiteral("pw-erin"));
        QCOMPARE(restarted.lineEdit_password->echoMode(), QLineEdit::Password);
        QVERIFY(restarted.checekBox_savePassword->isChecked());
    }

    void twoDialogsShareNewestFields()
    {
        BoxRecorder boxes;
        AccountLogin account;
        account.pushButton_account->click();
        QLineEdit* firstEdit = account.lineEdit_account;
        QWidget* first = firstEdit->window();
        firstEdit->setText("first-user");
        // A second click opens a second dialog, and the member fields now point at its widgets.
        account.pushButton_account->click();
        QWidget* second = account.lineEdit_account->window();
        QVERIFY(first != second);
        QVERIFY(first->isVisible() && second->isVisible());
        account.lineEdit_account->setText("second-user");
        account.lineEdit_password->setText("pw2");
        server.setReply(loginPath, reply(200, ok));
        server.setReply(infoPath, reply(200, role255));
        // A button in the first dialog reads the newest dialog's fields, so the login uses
        // second-user and pw2.
        dialogButton(firstEdit, "登录")->click();
        QCOMPARE(bodyOf(loginPath),
            "{\"account\":\"second-user\",\"password\":\"" + sha512Hex("pw2").toLatin1() + "\"}");
        QCOMPARE(account.pushButton_account->text(), QStringLiteral("second-user"));

        // Logout from the first dialog hides only that window; the second keeps its title and its
        // 300x400 size.
        dialogButton(firstEdit, "退出登录")->click();
        QVERIFY(!first->isVisible());
        QVERIFY(second->isVisible());
        QCOMPARE(second->windowTitle(), QStringLiteral("账户"));
        QCOMPARE(second->size(), QSize(300, 400));
    }

    void savePasswordFlag()
    {
        BoxRecorder boxes;
        AccountLogin account;
        account.pushButton_account->click();
        QVERIFY(!account.checekBox_savePassword->isChecked());
        // The checkbox starts unchecked and no setting exists until it is toggled.
        QVERIFY(!openAppSettings()->contains("save_password_flag"));
        account.checekBox_savePassword->setChecked(true);
        // Each toggle writes save_password_flag immediately.
        QCOMPARE(setting("save_password_flag").toBool(), true);
        account.checekBox_savePassword->setChecked(false);
        QCOMPARE(setting("save_password_flag").toBool(), false);
        // Unchecking it leaves nothing in the store and sends no request.
        QCOMPARE(credentialStore::read(AccountLogin::passwordEntry(), nullptr), credentialStore::Result::NotFound);
        QVERIFY(server.requests().isEmpty());
    }

    void rememberedPasswordOnlyInKeyring()
    {
        BoxRecorder boxes;
        {
            AccountLogin account;
            loginThroughDialog(account, "frank", "Very-Secret-1", true);
        }
        QString stored;
        QCOMPARE(credentialStore::read(AccountLogin::passwordEntry(), &stored), credentialStore::Result::Ok);
        QCOMPARE(stored, QStringLiteral("Very-Secret-1"));
        // Neither the plaintext nor its hash reaches the settings file.
        QVERIFY(!settingsFileContent().contains("Very-Secret-1"));
        QVERIFY(!settingsFileContent().contains(sha512Hex("Very-Secret-1").toLatin1()));

        // Logging in again without remembering deletes the entry.
        AccountLogin again;
        loginThroughDialog(again, "frank", "Very-Secret-1", false);
        QCOMPARE(credentialStore::read(AccountLogin::passwordEntry(), nullptr), credentialStore::Result::NotFound);
    }

    void legacyPasswordMovesIntoKeyring()
    {
        // A password kept in the old password_name setting feeds the automatic login here.
        setSetting("password_name", "legacy-pw");
        setSetting("login_flag", "OK");
        setSetting("account_name", "gina");
        server.setReply(loginPath, reply(200, ok));
        server.setReply(infoPath, reply(200, role255));
        AccountLogin account;
        QCOMPARE(bodyOf(loginPath),
            "{\"account\":\"gina\",\"password\":\"" + sha512Hex("legacy-pw").toLatin1() + "\"}");
        QCOMPARE(account.user_clientLevel, 255);
        QString stored;
        QCOMPARE(credentialStore::read(AccountLogin::passwordEntry(), &stored), credentialStore::Result::Ok);
        QCOMPARE(stored, QStringLiteral("legacy-pw"));
        // After the move, the old key is gone from the settings object and the file.
        QVERIFY(!openAppSettings()->contains("password_name"));
        QVERIFY(!settingsFileContent().contains("legacy-pw"));
    }
};

QTEST_MAIN(tst_AccountLogin)
#include "tst_accountlogin.moc"
