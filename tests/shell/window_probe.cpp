// Starts the main window the way the program does, prints what the window
// shows as one JSON line on stdout, then closes it. The window's destructor
// ends the process through the real exit function, so the caller sees the
// program's own exit status.
#include "app/mainwindow.h"
#include "catalogue/modelpagetable.h"
#include "cloud/accountlogin.h"
#include "cloud/myhttp.h"
#include "common/registry.h"
#include "common/logdisplay.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

namespace {
QJsonObject describe(MainWindow& window)
{
    QJsonObject report;
    report[QStringLiteral("title")] = window.windowTitle();
    report[QStringLiteral("hasIcon")] = !window.windowIcon().isNull();
    report[QStringLiteral("size")] = QStringLiteral("%1x%2").arg(window.width()).arg(window.height());
    report[QStringLiteral("log")] = logDisplay_ui->plainTextEdit->toPlainText();
    report[QStringLiteral("latestVersion")] = label_latestVersion->text();
    report[QStringLiteral("tabDot")] = !label_tabUpdateDot->isHidden();
    report[QStringLiteral("buttonDot")] = !label_updateDot->isHidden();
    report[QStringLiteral("updateEnabled")] = pushButton_appUpdate->isEnabled();
    report[QStringLiteral("status")] = label_status->text();
    report[QStringLiteral("statusStyle")] = label_status->styleSheet();
    report[QStringLiteral("timerActive")] = window.mainTimer && window.mainTimer->isActive();
    report[QStringLiteral("account")] = account_ui->pushButton_account->text();
    report[QStringLiteral("level")] = account_ui->user_clientLevel;
    const auto* page = qobject_cast<QLabel*>(widget_currend);
    report[QStringLiteral("page")] = page ? page->text() : QString();
    report[QStringLiteral("pageIsEntry1Form")] = widget_currend && widget_currend == registryView().at(1).formWidget;
    report[QStringLiteral("pageVisible")] = widget_currend && widget_currend->isVisible();
    report[QStringLiteral("remote")] = checkBox_remoteOperation->text() + (checkBox_remoteOperation->isChecked() ? "+" : "-");
    report[QStringLiteral("netDevice")] = checkBox_netDevice->text() + (checkBox_netDevice->isChecked() ? "+" : "-");

    QJsonArray tabs;
    for (int i = 0; i < tabWidget_main->count(); ++i)
        tabs.append(tabWidget_main->tabText(i));
    report[QStringLiteral("tabs")] = tabs;

    QJsonArray menus;
    for (QAction* menuAction : window.menuBar()->actions()) {
        QStringList entries{menuAction->text()};
        if (menuAction->menu()) {
            for (QAction* entry : menuAction->menu()->actions())
                entries << entry->text();
        }
        menus.append(entries.join(QLatin1Char('|')));
    }
    report[QStringLiteral("menus")] = menus;
    return report;
}
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // "--no-pages": a catalogue without pages, so entry 1 has none.
    if (app.arguments().contains(QStringLiteral("--no-pages")))
        setModelPageTable({});
    // "--http-deadline-ms=<n>": a short request deadline in place of 15 s.
    for (const QString& argument : app.arguments()) {
        if (argument.startsWith(QStringLiteral("--http-deadline-ms=")))
            MyHttp::setTransferTimeoutMs(argument.section(QLatin1Char('='), 1).toInt());
    }
    MainWindow window;
    window.show();
    const QByteArray line = QJsonDocument(describe(window)).toJson(QJsonDocument::Compact);
    std::fprintf(stdout, "REPORT %s\n", line.constData());
    std::fflush(stdout);
    // The update prompt is a top-level window of its own and would keep the
    // program running; it is closed with the window.
    QTimer::singleShot(0, &window, [&window] {
        if (widget_updatePrompt)
            widget_updatePrompt->close();
        window.close();
    });
    app.exec();
    // The destructor must end the process with status 0 before this.
    return 3;
}
