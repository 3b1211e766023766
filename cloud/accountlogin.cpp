#include "cloud/accountlogin.h"

AccountLogin* account_ui = nullptr;

AccountLogin::AccountLogin()
{
    pushButton_account = new QPushButton(QStringLiteral("未登录"));
    pushButton_account->setFixedSize(70, 70);
    pushButton_account->setStyleSheet(QStringLiteral(
        "QPushButton{border-radius: 35px;border: 1px solid black;}QPushButton:hover { background-color: #808080; }"));
}
