/*
 * Runs the account button, its dialog and the login against the account service. A login posts the
 * account with the SHA-512 hash of the password. A reply with code 200 leads to a user-information
 * request, whose roles set user_clientLevel and mark the user logged in. MyHttp runs each request
 * to the end and calls its handler before returning, so the second request and its handler finish
 * inside the first handler. A remembered login is the account name plus a login flag in the
 * settings file; a remembered password lives in the system credential store.
 */
#include "cloud/accountlogin.h"

#include "cloud/accountapi.h"
#include "cloud/myhttp.h"
#include "common/logdisplay.h"
#include "common/myjson.h"
#include "common/settingssave.h"
#include "platform/appsettings.h"
#include "platform/credentialstore.h"
#include "platform/messageboxes.h"

#include <QCheckBox>
#include <QDebug>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Global handle, null until some caller assigns it.
AccountLogin* account_ui = nullptr;

namespace {
const QString notLoggedIn = QStringLiteral("未登录");
const QString keyAccountName = QStringLiteral("account_name");
const QString keyLoginFlag = QStringLiteral("login_flag");
const QString keySavePasswordFlag = QStringLiteral("save_password_flag");
// If the settings file holds a password under this key, it is moved into the credential store when
// the object is built.
const QString keyLegacyPassword = QStringLiteral("password_name");

QString failureText(const QString& head, int code, const QString& message)
{
    // Example: a head, code 404 and message m give the head, then "code：404" and "message：m", each
    // on its own line.
    return head + QStringLiteral("\r\ncode：") + QString::number(code) + QStringLiteral("\r\nmessage：") + message;
}

QString loginFailure(int code, const QString& message)
{
    return failureText(QStringLiteral("登录出错了，请联系管理员"), code, message);
}

QString changeFailure(int code, const QString& message)
{
    return failureText(QStringLiteral("出错了，请联系管理员"), code, message);
}

const QByteArray& replyBytes(void* reply)
{
    // MyHttp passes its handlers a pointer to the reply body as a QByteArray, or null on failure.
    // The bytes live only while the handler runs, so every caller here reads them at once.
    return *static_cast<const QByteArray*>(reply);
}
}

AccountLogin::AccountLogin()
{
    http = new MyHttp;
    json = new MyJson;
    // The settings must be open before the account name and the login flag are read below.
    settings = openAppSettings();

    pushButton_account = new QPushButton(notLoggedIn);
    pushButton_account->setFixedSize(70, 70);
    // A 35 px radius on a 70 px square draws the button as a circle.
    pushButton_account->setStyleSheet(QStringLiteral(
        "QPushButton{border-radius: 35px;border: 1px solid black;}QPushButton:hover { background-color: #808080; }"));

    account = settings->value(keyAccountName).toString();
    loadRememberedPassword();

    // Automatic login needs both the flag OK, which a finished dialog login writes, and a stored
    // account name. Logout clears the flag.
    if (settings->value(keyLoginFlag).toString() == QLatin1String("OK") && !account.isEmpty()) {
        sendLogin(&AccountLogin::autoLoginCallback);
        // Read after sendLogin has returned, so it holds the outcome of whichever request in the
        // chain ran last. When the login was accepted, that is the user-information request.
        startLoginTimedOut = http->lastRequestEndedByDeadline();
    } else {
        qDebug() << "no remembered login";
    }
    // Any failed step of the automatic login leaves loggedIn false and the button showing the
    // not-logged-in text.
    if (!loggedIn)
        pushButton_account->setText(notLoggedIn);

    connect(pushButton_account, &QPushButton::clicked, this, &AccountLogin::pushButton_account_clicked);
}

QString AccountLogin::passwordEntry()
{
    return QStringLiteral("account_password");
}

void AccountLogin::loadRememberedPassword()
{
    // The legacy key takes priority over the credential store: its value, even an empty one, is
    // pushed into the store first.
    if (settings->contains(keyLegacyPassword)) {
        password = settings->value(keyLegacyPassword).toString();
        const credentialStore::Result result = password.isEmpty()
            ? credentialStore::remove(passwordEntry())
            : credentialStore::write(passwordEntry(), password);
        // If the store cannot be reached, the key stays in the settings file and the move is tried
        // again at the next start. For this run, password still holds the value.
        if (result == credentialStore::Result::Unreachable) {
            qDebug() << "legacy remembered password left in the settings file: credential store unreachable";
            return;
        }
        settings->remove(keyLegacyPassword);
        saveAppSettings(*settings);
        qDebug() << "legacy remembered password moved into the credential store";
        return;
    }
    QString secret;
    // NotFound and Unreachable both leave password empty.
    switch (credentialStore::read(passwordEntry(), &secret)) {
    case credentialStore::Result::Ok: password = secret; break;
    case credentialStore::Result::NotFound: break;
    case credentialStore::Result::Unreachable:
        qDebug() << "remembered password unavailable: credential store unreachable";
        break;
    }
}

void AccountLogin::rememberPassword(const QString& secret)
{
    // An empty secret deletes the entry, so turning remembering off forgets the stored password.
    const credentialStore::Result result = secret.isEmpty()
        ? credentialStore::remove(passwordEntry())
        : credentialStore::write(passwordEntry(), secret);
    if (result != credentialStore::Result::Unreachable)
        return;
    qDebug() << "remembered password not stored: credential store unreachable";
    // The user is told only when a non-empty password could not be stored, and only when
    // logDisplay_ui is set.
    if (!secret.isEmpty() && logDisplay_ui)
        logDisplay_ui->set(QStringLiteral("密码未保存：无法访问系统凭据存储"));
}

bool AccountLogin::rememberingOn() const
{
    // False until a dialog has been opened; a partly checked box counts as on.
    return checekBox_savePassword && checekBox_savePassword->checkState() != Qt::Unchecked;
}

void AccountLogin::showBox(const QString& text)
{
    messageBoxes::Request request{messageBoxes::Kind::Question, nullptr, QStringLiteral("提示"), text,
        QMessageBox::Yes | QMessageBox::No};
    // Plain text keeps server messages from being read as rich-text markup.
    request.textFormat = Qt::PlainText;
    messageBoxes::show(request);
}

void AccountLogin::sendLogin(void (AccountLogin::*handler)(void*))
{
    qDebug() << "login request";
    // Only the hash is sent. The member-function pointer lets automatic and dialog logins share
    // this request while using different handlers.
    http->post(apiBaseUrl() + QStringLiteral("/user_infor/login"), QString(),
        accountApi::loginBody(account, accountApi::passwordHash(password)),
        [this, handler](void* reply) { (this->*handler)(reply); });
}

void AccountLogin::requestUserInfo(void (AccountLogin::*handler)(void*))
{
    qDebug() << "user information request";
    http->get(apiBaseUrl() + QStringLiteral("/user_infor/get"), accountApi::userInfoQuery(account),
        [this, handler](void* reply) { (this->*handler)(reply); });
}

void AccountLogin::autoLoginCallback(void* reply)
{
    // A null reply, from a refused address or a failed transfer, ends the automatic login without
    // any message.
    if (!reply)
        return;
    const QJsonObject* parsed = json->parse(replyBytes(reply));
    if (!parsed || !accountApi::replyOk(*parsed)) {
        qDebug() << "autoLoginCallback: login refused";
        return;
    }
    requestUserInfo(&AccountLogin::autoLoginUserInfoCallback);
}

QList<int> AccountLogin::rolesOf(void* reply)
{
    // A null reply, or a body that does not parse, gives an empty list.
    const QJsonObject* parsed = reply ? json->parse(replyBytes(reply)) : nullptr;
    return parsed ? accountApi::replyRoles(*parsed) : QList<int>();
}

void AccountLogin::autoLoginUserInfoCallback(void* reply)
{
    // Each role overwrites the level, so the last one counts: roles 254 then 255 leave 255. If
    // there are no roles, the user stays logged out.
    for (int role : rolesOf(reply)) {
        user_clientLevel = role;
        pushButton_account->setText(account);
        loggedIn = true;
        // The remembered password becomes the old password for any later change.
        confirmedPassword = password;
    }
    qDebug() << "autoLoginUserInfoCallback user_clientLevel" << user_clientLevel;
}

void AccountLogin::pushButton_account_login_clicked()
{
    // Counted before anything else, so an earlier login still waiting on the credential store sees
    // the change and stops.
    ++accountActions;
    // Rights are dropped up front; only a fully accepted login restores them.
    loggedIn = false;
    user_clientLevel = USER_LEVEL_NONE;
    // Without an open dialog there is nothing to send.
    if (!lineEdit_account || !lineEdit_password)
        return;
    account = lineEdit_account->text();
    password = lineEdit_password->text();
    sendLogin(&AccountLogin::loginCallback);
}

void AccountLogin::loginCallback(void* reply)
{
    if (!reply) {
        showBox(loginFailure(HTTP_MSG_NO_REPLY, QStringLiteral("数据出错")));
    } else if (const QJsonObject* parsed = json->parse(replyBytes(reply)); !parsed) {
        showBox(loginFailure(HTTP_MSG_NOT_JSON, QStringLiteral("数据出错")));
    } else if (!accountApi::hasNumericCode(*parsed)) {
        showBox(loginFailure(HTTP_MSG_REJECTED, QStringLiteral("用户权限不足")));
    } else if (accountApi::replyOk(*parsed)) {
        requestUserInfo(&AccountLogin::loginUserInfoCallback);
    }
    // The user-information handler has already run by this point, so loggedIn tells whether the
    // whole login went through.
    if (!loggedIn)
        pushButton_account->setText(notLoggedIn);
}

void AccountLogin::loginUserInfoCallback(void* reply)
{
    // Snapshot of the counter, compared again after the credential store wait.
    const quint64 attempt = accountActions;
    for (int role : rolesOf(reply)) {
        user_clientLevel = role;
        const QString typedAccount = lineEdit_account->text();
        const QString typedPassword = lineEdit_password->text();
        pushButton_account->setText(typedAccount);
        settings->setValue(keyAccountName, typedAccount);
        // The credential store wait below may leave this login unfinished.
        saveAppSettings(*settings);
        // With remembering off, the stored entry is cleared and password is emptied, so the next
        // dialog opens with an empty password field.
        password = rememberingOn() ? typedPassword : QString();
        rememberPassword(password);
        // A logout or a newer login during the wait takes precedence. This login stops before
        // marking the user logged in or writing the login flag, although the account name is
        // already saved.
        if (accountActions != attempt) {
            qDebug() << "login left unfinished: a logout or another login came during the credential store wait";
            return;
        }
        account = typedAccount;
        loggedIn = true;
        confirmedPassword = typedPassword;
        // This flag makes the next start log in automatically.
        settings->setValue(keyLoginFlag, QStringLiteral("OK"));
        saveAppSettings(*settings);
        qDebug() << "loginUserInfoCallback user_clientLevel" << user_clientLevel;
        showBox(QStringLiteral("登录成功"));
    }
}

void AccountLogin::pushButton_account_updatePassword_clicked()
{
    // The old password sent with a change must be one the server confirmed during this run, hence
    // the login check.
    if (!loggedIn || !lineEdit_password) {
        showBox(QStringLiteral("出错了，请先登录"));
        return;
    }
    const QString newPassword = lineEdit_password->text();
    qDebug() << "password update request";
    http->post(apiBaseUrl() + QStringLiteral("/user_infor/password/update"), QString(),
        accountApi::passwordUpdateBody(
            account, accountApi::passwordHash(newPassword), accountApi::passwordHash(confirmedPassword)),
        [this, newPassword](void* reply) {
            // Set just before the handler runs, so passwordUpdateCallback knows which new password
            // the reply is about.
            pendingPassword = newPassword;
            passwordUpdateCallback(reply);
        });
}

void AccountLogin::passwordUpdateCallback(void* reply)
{
    if (!reply) {
        showBox(changeFailure(HTTP_MSG_NO_REPLY, QStringLiteral("数据出错")));
        return;
    }
    const QJsonObject* parsed = json->parse(replyBytes(reply));
    if (!parsed) {
        showBox(changeFailure(HTTP_MSG_NOT_JSON, QStringLiteral("数据出错")));
        return;
    }
    if (!accountApi::hasNumericCode(*parsed)) {
        showBox(changeFailure(HTTP_MSG_NO_CODE, QString()));
        return;
    }
    // For a numeric code other than 200, the box shows the server's message when that message is a
    // text.
    if (!accountApi::replyOk(*parsed)) {
        const QJsonValue message = parsed->value(QStringLiteral("message"));
        showBox(changeFailure(HTTP_MSG_REJECTED, message.isString() ? message.toString() : QString()));
        return;
    }
    showBox(QStringLiteral("更新成功"));
    // Only after success do the in-memory passwords move to the new one. The stored entry moves
    // too, or is cleared when remembering is off.
    password = pendingPassword;
    confirmedPassword = pendingPassword;
    rememberPassword(rememberingOn() ? pendingPassword : QString());
    qDebug() << "password updated";
}

void AccountLogin::pushButton_account_quit_clicked()
{
    // Bumping the counter stops any login that is still waiting on the credential store.
    ++accountActions;
    user_clientLevel = USER_LEVEL_NONE;
    // An empty flag turns off automatic login; the account name and the stored password stay.
    settings->setValue(keyLoginFlag, QString());
    saveAppSettings(*settings);
    pushButton_account->setText(notLoggedIn);
    loggedIn = false;
    qDebug() << "logout user_clientLevel" << user_clientLevel;
}

void AccountLogin::checekBox_savePassword_stateChanged(int state)
{
    // Stores a boolean in which a partly checked box counts as on, matching rememberingOn.
    settings->setValue(keySavePasswordFlag, state != Qt::Unchecked);
    saveAppSettings(*settings);
}

void AccountLogin::pushButton_account_clicked()
{
    // Each click builds a new window with no parent. The member pointers set at the end switch
    // over to this window's controls.
    auto* dialog = new QWidget;
    dialog->setFixedSize(300, 400);
    dialog->setWindowTitle(QStringLiteral("账户"));
    dialog->show();
    auto* layout = new QVBoxLayout(dialog);

    layout->addWidget(new QLabel(QStringLiteral("账号：")));
    auto* accountEdit = new QLineEdit(account);
    layout->addWidget(accountEdit);
    layout->addWidget(new QLabel(QStringLiteral("密码：")));
    // The field starts with the remembered or last typed password, or empty if there is none.
    auto* passwordEdit = new QLineEdit(password);
    passwordEdit->setEchoMode(QLineEdit::Password);
    layout->addWidget(passwordEdit);

    auto* savePassword = new QCheckBox(QStringLiteral("记住密码"));
    saveAppSettings(*settings);
    const QVariant flag = settings->value(keySavePasswordFlag);
    // A missing flag means unchecked. The box is set before the stateChanged connection, so
    // restoring it does not write the setting again.
    savePassword->setChecked(flag.isValid() && flag.toBool());
    layout->addWidget(savePassword);
    connect(savePassword, &QCheckBox::stateChanged, this, &AccountLogin::checekBox_savePassword_stateChanged);

    auto* updateButton = new QPushButton(QStringLiteral("更新密码"));
    layout->addWidget(updateButton);
    connect(updateButton, &QPushButton::clicked, this, &AccountLogin::pushButton_account_updatePassword_clicked);

    auto* loginButton = new QPushButton(QStringLiteral("登录"));
    auto* quitButton = new QPushButton(QStringLiteral("退出登录"));
    layout->addWidget(loginButton);
    layout->addWidget(quitButton);
    connect(loginButton, &QPushButton::clicked, this, &AccountLogin::pushButton_account_login_clicked);
    // Logout also closes the window; login leaves it open.
    connect(quitButton, &QPushButton::clicked, this, [this, dialog] {
        pushButton_account_quit_clicked();
        dialog->close();
    });

    // The login and update handlers read these pointers, so they act on the controls of the newest
    // dialog.
    lineEdit_account = accountEdit;
    lineEdit_password = passwordEdit;
    checekBox_savePassword = savePassword;
}
