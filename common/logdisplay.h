#pragma once

#include <QPushButton>
#include <QString>

class QPlainTextEdit;
class QVBoxLayout;

// The log tab: a plain-text view with a "Clear Display" button below it.
class LogDisplay : public QPushButton {
    Q_OBJECT
public:
    LogDisplay();

    QPlainTextEdit* plainTextEdit = nullptr;
    QVBoxLayout* logLayout = nullptr;

    // Appends one entry: "hh:mm:ss.zzz - (set-65): " followed by msg.
    void set(QString msg);
    void clearDisplay();
};

extern LogDisplay* logDisplay_ui;

// Formats one log entry; the message is substituted last so its own
// percent signs stay as they are.
QString formatLogEntry(const QString& time, const QString& msg);
