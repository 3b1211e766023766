#pragma once

#include <QList>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <memory>

class MyHttp;
class MyJson;
class QCheckBox;
class QLineEdit;

enum userClientLevel_te : int {
    USER_LEVEL_NONE = 0,
    USER_LEVEL_CLIENT_CONFIG = 254,
    USER_LEVEL_MAIN_CONFIG = 255,
};

enum httpResult_te : int {
    HTTP_CODE_OK = 200,
    HTTP_MSG_NO_REPLY = 404,
    HTTP_MSG_REJECTED = 4000,
    HTTP_MSG_NO_CODE = 5000,
    HTTP_MSG_NOT_JSON = 5001,
};

// The user's login with the maker's API: the round account button, the
// rights level and the remembered login. Constructing it performs the
// automatic login of a remembered account and returns when it has ended.
class AccountLogin : public QPushButton {
    Q_OBJECT
public:
    AccountLogin();

    MyHttp* http = nullptr;
    MyJson* json = nullptr;
    QString account;
    // What the dialog's password edit shows: the remembered password, or
    // the typed one while remembering is on.
    QString password;
    QPushButton* pushButton_account = nullptr;
    QLineEdit* lineEdit_account = nullptr;
    QLineEdit* lineEdit_password = nullptr;
    QCheckBox* checekBox_savePassword = nullptr;
    std::unique_ptr<QSettings> settings;
    int user_clientLevel = USER_LEVEL_NONE;
    bool loggedIn = false;

    // Opens a new account dialog; its controls act on this object.
    void pushButton_account_clicked();
    void pushButton_account_login_clicked();
    void pushButton_account_updatePassword_clicked();
    void pushButton_account_quit_clicked();
    void checekBox_savePassword_stateChanged(int state);

    void autoLoginCallback(void* reply);
    void autoLoginUserInfoCallback(void* reply);
    void loginCallback(void* reply);
    void loginUserInfoCallback(void* reply);
    void passwordUpdateCallback(void* reply);

    // The credential store entry of the remembered password.
    static QString passwordEntry();

    // Whether the automatic login at construction ran into the request
    // deadline: the server took a request and did not answer it in time.
    bool startLoginUnanswered() const { return startLoginTimedOut; }

private:
    // The password this run last confirmed with the server; the old
    // password of a change. Held in memory only.
    QString confirmedPassword;
    // The new password of the change whose reply is being handled.
    QString pendingPassword;
    bool startLoginTimedOut = false;
    // Counts logouts and dialog login attempts. The credential store wait
    // inside a login reply takes user input, and what the user did meanwhile
    // must not be undone when the reply's handling resumes.
    quint64 accountActions = 0;

    // The roles of a user-information reply; none when it is unusable.
    QList<int> rolesOf(void* reply);
    void loadRememberedPassword();
    void rememberPassword(const QString& secret);
    bool rememberingOn() const;
    void sendLogin(void (AccountLogin::*handler)(void*));
    void requestUserInfo(void (AccountLogin::*handler)(void*));
    void showBox(const QString& text);
};

extern AccountLogin* account_ui;
