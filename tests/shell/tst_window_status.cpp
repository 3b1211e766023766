// The status indicator and its countdown, driven tick by tick through the
// main timer's callback; console entries; the window's end through the
// exit seam.
#include "app/mainwindow.h"
#include "common/logdisplay.h"
#include "common/nativefile.h"
#include "platform/paths.h"
#include "platform/processexit.h"
#include "testkit.h"

#include <QDir>
#include <QFile>

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// One step of a timeline: a report, some ticks, or a handler's pending
// configuration-mode request.
struct Step {
    // Kind decides what the other fields mean. Report uses a as the timeout, b as the status and
    // text as the text. Ticks uses a as the number of callback calls. Request uses a as the value
    // written straight into configModeRequest.
    enum Kind { Report, Ticks, Request } kind;
    int a = 0;
    int b = 0;
    QString text;
};

Step report(int timeout, int status, const QString& text = QString()) { return {Step::Report, timeout, status, text}; }
Step ticks(int n) { return {Step::Ticks, n, 0, {}}; }
Step request(int value) { return {Step::Request, value, 0, {}}; }

// These strings are compared for exact equality with the label's style sheet, so each one must
// match the window's text character for character.
const QString green = QStringLiteral("background-color:green;border: 1px solid black;border-radius: 10px;");
const QString neutral = QStringLiteral("border: 1px solid black;border-radius: 10px;");
const QString red = QStringLiteral("background-color:red;border: 1px solid black;border-radius: 10px;");
}

// QFETCH can only read a column whose type is a registered metatype, so QList<Step> must be
// declared before timeline_data can use it.
Q_DECLARE_METATYPE(QList<Step>)

class tst_WindowStatus : public QObject {
    Q_OBJECT

    MainWindow* window = nullptr;
    // The value starts at -1 so that a 0 at the end proves the exit seam really ran. The lambda
    // installed in initTestCase is the only writer.
    int exitStatus = -1;
    // Made once the test runner has installed its own message handler.
    std::unique_ptr<testkit::TraceRecorder> traces;

    // Zeroes the countdown and the pending request first, then sends a ready report to restore the
    // label. The "ready" row shows that a ready report leaves a running countdown untouched, so
    // without the direct reset a row would inherit the previous row's count.
    void resetIndicator()
    {
        window->statusCountdown = 0;
        window->configModeRequest = CONFIG_MODE_NONE;
        window->proccessStatus(2000, PROCESS_STATUS_READY, QString());
    }

private slots:
    void initTestCase()
    {
        traces = std::make_unique<testkit::TraceRecorder>();
        // Replaced before the window exists, so the destructor reached in
        // closingEndsWithStatusZero records its status instead of ending the test process.
        processExit::setExitFunction([this](int status) { exitStatus = status; });
        window = new MainWindow;
        window->show();
        QCOMPARE(label_status->text(), QStringLiteral("初始化完成"));
        QVERIFY(window->mainTimer);
        // The timer exists but is idle after construction. The rows below call its callback by
        // hand, so real ticks only matter once a report has started it.
        QVERIFY(!window->mainTimer->isActive());
    }

    // Each row gives the steps, then the expected label text, style, countdown, pending request
    // and timer state. For example, report(1000, 2) followed by 999 ticks leaves 1 with the timer
    // running, and a thousandth tick reaches 0, shows the hint in red and stops the timer.
    void timeline_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("countdown");
        QTest::addColumn<int>("configRequest");
        QTest::addColumn<bool>("ticking");

        QTest::newRow("sent, one tick short") << QList<Step>{report(1000, 2), ticks(999)} << "开始" << neutral << 1 << 0 << true;
        QTest::newRow("sent, runs out: enter config mode first")
            << QList<Step>{report(1000, 2), ticks(1000)} << "请先进入配置模式" << red << 0 << 0 << false;
        QTest::newRow("sent with enter pending, runs out: timeout")
            << QList<Step>{request(CONFIG_MODE_ENTER), report(1000, 2), ticks(1000)} << "操作超时" << red << 0 << 0 << false;
        QTest::newRow("sent with leave pending, runs out: hint, request cleared")
            << QList<Step>{request(CONFIG_MODE_LEAVE), report(10, 2), ticks(10)} << "请先进入配置模式" << red << 0 << 0
            << false;
        QTest::newRow("started (1), runs out: timeout")
            << QList<Step>{report(50, 1), ticks(50)} << "操作超时" << red << 0 << 0 << false;
        // The countdown runs out after 5 ticks. A status 7 report then sets "x" with an empty
        // style, and the next 100 ticks change neither the text nor the count.
        QTest::newRow("ticks past the end do nothing")
            << QList<Step>{report(5, 1), ticks(5), report(0, 7, "x"), ticks(100)} << "x" << QString() << 0 << 0 << false;
        QTest::newRow("timeout after success whatever the request")
            << QList<Step>{report(0, 5), request(CONFIG_MODE_LEAVE), report(0, 3)} << "操作超时" << red << 0 << 0 << false;
        QTest::newRow("text on 3 replaces the hint, countdown left running")
            << QList<Step>{request(CONFIG_MODE_ENTER), report(1000, 2), report(0, 3, "无应答")} << "无应答" << red << 1000
            << 0 << true;
        QTest::newRow("success stops the countdown")
            << QList<Step>{report(2000, 2), report(2000, 5, "设置成功")} << "设置成功" << green << 0 << 0 << false;
        QTest::newRow("success keeps the request")
            << QList<Step>{request(CONFIG_MODE_ENTER), report(2000, 2), report(0, 5)} << "操作成功" << green << 0 << 2
            << false;
        QTest::newRow("failure stops the countdown, clears the request")
            << QList<Step>{request(CONFIG_MODE_ENTER), report(1000, 2), report(0, 4)} << "操作出错" << red << 0 << 0 << false;
        QTest::newRow("status 7 with text, countdown untouched")
            << QList<Step>{report(1000, 2), report(0, 7, "自定义")} << "自定义" << QString() << 1000 << 0 << true;
        QTest::newRow("status 7 empty") << QList<Step>{report(0, 7)} << QString() << QString() << 0 << 0 << false;
        // A zero timeout never starts the count, so 5000 ticks leave it at 0 and the timer idle.
        QTest::newRow("timeout 0 arms nothing")
            << QList<Step>{report(0, 2), ticks(5000)} << "开始" << neutral << 0 << 0 << false;
        // The 10 ticks take 1000 down to 990, and the ready report leaves both that count and the
        // running timer alone.
        QTest::newRow("ready") << QList<Step>{report(1000, 2), ticks(10), report(2000, 0)} << "初始化完成" << green << 990
                               << 0 << true;
    }

    // Replays the steps in order on the one shared window. Ticks run synchronously, with no event
    // loop involved, so the final state depends only on the steps.
    void timeline()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QString, text);
        QFETCH(QString, style);
        QFETCH(int, countdown);
        QFETCH(int, configRequest);
        QFETCH(bool, ticking);

        resetIndicator();
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Report:
                // The casts narrow the row's ints to the quint32 timeout and quint8 status that
                // proccessStatus takes.
                window->proccessStatus(quint32(step.a), quint8(step.b), step.text);
                break;
            case Step::Ticks:
                for (int i = 0; i < step.a; ++i)
                    window->mainTimerCallback();
                break;
            case Step::Request:
                window->configModeRequest = quint8(step.a);
                break;
            }
        }
        QCOMPARE(label_status->text(), text);
        QCOMPARE(label_status->styleSheet(), style);
        // With the timer stopped, no tick can move the count, so it must match exactly.
        if (countdown == 0 || !ticking) {
            QCOMPARE(window->statusCountdown, countdown);
        } else {
            // Statuses 4 and 5 pause with the timer running; nothing else
            // here lets real ticks through.
            QVERIFY(window->statusCountdown > 0 && window->statusCountdown <= countdown);
        }
        QCOMPARE(int(window->configModeRequest), configRequest);
        QCOMPARE(window->mainTimer->isActive(), ticking);
    }

    // The countdown is armed at 1 so that a single callback run inside the success report's pause
    // is enough to make it run out.
    void countdownRunsOutInsidePause()
    {
        resetIndicator();
        window->proccessStatus(1, PROCESS_STATUS_SENT, QString());
        QString shownDuringPause;
        // Runs inside the 300 ms pause of the success report below.
        QTimer::singleShot(0, this, [&] {
            window->mainTimerCallback();
            shownDuringPause = label_status->text();
        });
        // Cleared after the singleShot is queued but before the report, so only the messages from
        // this one report and its pause are kept.
        traces->clear();
        window->proccessStatus(2000, PROCESS_STATUS_OK, QStringLiteral("设置成功"));
        QCOMPARE(shownDuringPause, QStringLiteral("请先进入配置模式"));
        QCOMPARE(label_status->text(), QStringLiteral("设置成功"));
        QCOMPARE(label_status->styleSheet(), green);
        QCOMPARE(window->statusCountdown, 0);
        QVERIFY(!window->mainTimer->isActive());
        const QStringList reports = traces->messages().filter(QStringLiteral("proccessStatus="));
        // The success report is logged first; the run-out inside its pause then logs a status 3
        // report with empty text. The label ends on the success text because the success report
        // finishes after the nested one.
        QCOMPARE(reports, (QStringList{"proccessStatus=5  设置成功", "proccessStatus=3  "}));
    }

    // Delay_MSec must both wait at least 300 ms and process queued events. If it only slept, the
    // zero-delay singleShot would not have fired by the time it returns.
    void pauseKeepsEventsFlowing()
    {
        bool timerFired = false;
        QTimer::singleShot(0, this, [&] { timerFired = true; });
        QElapsedTimer clock;
        clock.start();
        window->Delay_MSec(300);
        QVERIFY(clock.elapsed() >= 300);
        QVERIFY(timerFired);
    }

    void consoleEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QStringLiteral("R<<< 3>>0a0b0c");
        QTest::newRow("empty") << QString();
        QTest::newRow("percent signs") << QStringLiteral("%1 100%");
    }

    // After the display is cleared only the "Welcome ..." line is left. One displayConsole call
    // then adds a separator line and the text line, each stamped with the time and "(set-65)". The
    // text line's payload is the text preceded by three spaces, so the empty row still matches and
    // the percent row proves the text is not reformatted.
    void consoleEntries()
    {
        QFETCH(QString, text);
        logDisplay_ui->clearDisplay();
        window->displayConsole(text);
        const QStringList lines = logDisplay_ui->plainTextEdit->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("Welcome ..."));
        // Matches a stamp such as 09:05:07.123.
        const QString time = QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d");
        // QString::arg replaces every %1, so both markers become the time pattern.
        QVERIFY2(QRegularExpression(QStringLiteral("^%1 - \\(set-65\\): %1------------$").arg(time)).match(lines.at(1)).hasMatch(),
            qPrintable(lines.at(1)));
        const QRegularExpressionMatch second =
            QRegularExpression(QStringLiteral("^%1 - \\(set-65\\): (.*)$").arg(time)).match(lines.at(2));
        QVERIFY2(second.hasMatch(), qPrintable(lines.at(2)));
        QCOMPARE(second.captured(1), QStringLiteral("   ") + text);
    }

    void clearCacheForgetsTheSkippedVersion()
    {
        const QString folder = platformPaths::loaderFolder();
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/WORK_PARAMS.txt");
        // The file must report size 0 before anything is written, so a leftover from an earlier
        // run fails here instead of passing by accident.
        QVERIFY(NativeFile::getFileSize(folder, QStringLiteral("WORK_PARAMS.txt")) == 0);
        {
            // The inner scope closes the file, flushing its bytes before the button is pressed.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"VERSION_FLAG\":\"202601010000\"}");
        }
        auto* button = window->findChild<QPushButton*>(QStringLiteral("pushButton_clearParams"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("清除缓存"));
        const QString statusBefore = label_status->text();
        traces->clear();
        button->click();
        QVERIFY(!QFile::exists(file));
        // The trace containing the button's object name shows the click reached its handler.
        QVERIFY(traces->messages().contains(QStringLiteral("pushButton_clearParams")));
        // Pressed again with nothing to remove: nothing visible happens.
        button->click();
        QVERIFY(!QFile::exists(file));
        QCOMPARE(label_status->text(), statusBefore);
    }

    // QtTest runs private slots in declaration order, so this runs last and every earlier test
    // still has a live window.
    void closingEndsWithStatusZero()
    {
        window->close();
        // Cleared after close(), so the "~MainWindow" trace can only come from the delete.
        traces->clear();
        delete window;
        window = nullptr;
        QCOMPARE(exitStatus, 0);
        QVERIFY(traces->messages().contains(QStringLiteral("~MainWindow")));
    }
};

// QTEST_MAIN builds the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_WindowStatus)
#include "tst_window_status.moc"
