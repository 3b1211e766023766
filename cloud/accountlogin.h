#pragma once

#include <QPushButton>

// The user's account: the round account button and the rights level.
class AccountLogin : public QPushButton {
    Q_OBJECT
public:
    AccountLogin();

    QPushButton* pushButton_account = nullptr;
    int user_clientLevel = 0;
};

extern AccountLogin* account_ui;
