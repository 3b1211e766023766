/*
 * Builds the log tab's layout from a text view and a clear button, and appends time-stamped
 * entries to the view. logDisplay_ui stays null until some code assigns it, so callers check it
 * before use.
 */
#include "common/logdisplay.h"

#include <QDebug>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

LogDisplay* logDisplay_ui = nullptr;

namespace {
const QString welcomeLine = QStringLiteral("Welcome ...");
}

QString formatLogEntry(const QString& time, const QString& msg)
{
    // Example: time 12:00:00.000 with msg a%1 gives "12:00:00.000 - (set-65): a%1", because msg
    // fills %4 last and its %1 is never replaced.
    return QStringLiteral("%1 - (%2-%3): %4").arg(time).arg(QStringLiteral("set")).arg(65).arg(msg);
}

LogDisplay::LogDisplay()
{
    logLayout = new QVBoxLayout;
    plainTextEdit = new QPlainTextEdit;
    logLayout->addWidget(plainTextEdit);
    plainTextEdit->clear();
    plainTextEdit->appendPlainText(welcomeLine);
    auto* clearButton = new QPushButton(QStringLiteral("Clear Display"));
    connect(clearButton, &QPushButton::clicked, this, &LogDisplay::clearDisplay);
    logLayout->addWidget(clearButton);
}

void LogDisplay::set(QString msg)
{
    plainTextEdit->appendPlainText(formatLogEntry(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")), msg));
}

void LogDisplay::clearDisplay()
{
    qDebug() << "pushButton_clearDisplay ";
    plainTextEdit->clear();
    // Clearing puts the welcome line back, so the view never starts empty.
    plainTextEdit->appendPlainText(welcomeLine);
}
