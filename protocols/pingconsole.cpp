/*
 * Opens a console window and fills it with one run of the system's ping. The arguments come from
 * pingArguments, and the process runs synchronously on the calling thread. The merged output
 * replaces the placeholder text once ping has ended or the time limit has passed.
 */
#include "protocols/pingconsole.h"

#include "protocols/textscanner.h"

#include <QDebug>
#include <QLabel>
#include <QProcess>
#include <QVBoxLayout>
#include <QWidget>

namespace {
constexpr int pingLimitMs = 30000;
const QString pingProgram = QStringLiteral("ping");
}

QStringList pingArguments(const QString& address)
{
    const QString target = address.trimmed();
#ifdef Q_OS_WIN
    QStringList arguments;
#else
    QStringList arguments{QStringLiteral("-c"), QStringLiteral("4"), QStringLiteral("-W"), QStringLiteral("2")};
#endif
    // A blank or empty address adds no target, so ping is started with only its options.
    if (!target.isEmpty())
        arguments << QStringLiteral("--") << target;
    return arguments;
}

QWidget* openPingConsole(const QString& address)
{
    auto* window = new QWidget(nullptr, Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setMinimumSize(700, 500);
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(window);
    label->setObjectName(QStringLiteral("label_pingOutput"));
    label->setMinimumSize(700, 500);
    label->setStyleSheet(QStringLiteral("QLabel { background-color: black; color: white; }"));
    layout->addWidget(label);
    window->show();
    label->setText(QStringLiteral("> ..."));

    const QStringList arguments = pingArguments(address);
    QProcess ping;
    // Merging the channels lets readAll return the error text as well, in the order ping printed
    // it.
    ping.setProcessChannelMode(QProcess::MergedChannels);
    ping.start(pingProgram, arguments, QIODevice::ReadWrite);
    QString shown;
    // When ping cannot be started within the limit, the label shows QProcess's error text instead
    // of ping's output.
    if (!ping.waitForStarted(pingLimitMs)) {
        shown = ping.errorString();
    } else {
        // Blocks without processing events, as the console has nothing to show until ping ends.
        ping.waitForFinished(pingLimitMs);
        // If ping is still running when the limit runs out, readAll returns only what it has
        // printed so far. The bytes stop at the first NUL and are decoded in the local 8-bit
        // encoding.
        shown = QString::fromLocal8Bit(textBeforeNul(ping.readAll()));
    }
    qDebug().noquote() << pingProgram << arguments << shown;
    label->setText(shown);
    return window;
}
