// Start-up of the main window, one program run per case: the settings from
// WORK_PARAMS.txt, the layout, the start-up update check against a local
// server, and the process ending with status 0 when the window closes.
#include "testkit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Rows of updateCheck_data expect this as the reported latest version for some rejected replies
// (not JSON, empty body, bad code, top-level array), and a reply carrying exactly this version is
// not counted as newer.
const QString builtInVersion = QStringLiteral("202508121621");

// What one probe process left behind; the defaults (-1, not normal, empty report) remain when the
// process never starts or is killed at the deadline, so verifyEndedWithStatusZero fails on them.
struct ProbeRun {
    int exitCode = -1;
    bool exitedNormally = false;
    QJsonObject report;
    QString traces;
    // Measured from just before start until the wait ends, including a timed-out wait; stays 0
    // only if the process never started.
    qint64 elapsedMs = 0;
};

// One start of the window in a world of its own: config and data folders,
// a working folder with the icon, and optionally a WORK_PARAMS.txt.
class ProbeWorld {
public:
    // Builds the tree that run points the child at: config/brivon is where setApi and
    // setRememberedLogin write config.ini once XDG_CONFIG_HOME names config, and work is the
    // child's working folder.
    ProbeWorld()
    {
        QDir root(dir.path());
        root.mkpath(QStringLiteral("config/brivon"));
        root.mkpath(QStringLiteral("data"));
        root.mkpath(QStringLiteral("work"));
        root.mkpath(QStringLiteral("home"));
        // The icon comes from the source tree named by BRIVON_SOURCE_DIR; layoutWithoutNetwork
        // checks it through the report's hasIcon.
        const QString icon = qEnvironmentVariable("BRIVON_SOURCE_DIR") + QStringLiteral("/resources/app.ico");
        QFile::copy(icon, workPath(QStringLiteral("app.ico")));
    }

    QString workPath(const QString& name) const { return dir.filePath(QStringLiteral("work/") + name); }

    // The QSettings object writes config.ini when it goes out of scope, so the values are on disk
    // before run starts the child; noNetworkConfigured passes an empty base URL here.
    void setApi(const QString& baseUrl, const QString& account)
    {
        QSettings settings(dir.filePath(QStringLiteral("config/brivon/config.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("api_baseUrl"), baseUrl);
        settings.setValue(QStringLiteral("api_updateAccount"), account);
    }

    // With a remembered login, the start-up also sends /user_infor/login before the update check,
    // as the request paths in startupAgainstASilentServer show; updateCheck, without it, sees one
    // request only.
    void setRememberedLogin(const QString& account)
    {
        QSettings settings(dir.filePath(QStringLiteral("config/brivon/config.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("login_flag"), QStringLiteral("OK"));
        settings.setValue(QStringLiteral("account_name"), account);
    }

    // An empty content still creates the file, which the "empty file" row relies on; a failed
    // QVERIFY here leaves only this helper, and the caller's checks then fail.
    void setWorkParams(const QByteArray& content)
    {
        QFile file(workPath(QStringLiteral("WORK_PARAMS.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The child gets its own config, data and home folders and the offscreen platform, so no user
    // setting or display is touched; arguments pass through unchanged.
    ProbeRun run(const QStringList& arguments = {})
    {
        ProbeRun result;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.filePath(QStringLiteral("work")));
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral(WINDOW_PROBE), arguments);
        // A start failure returns the default ProbeRun with elapsedMs still 0.
        if (!process.waitForStarted(10000))
            return result;
        // The local HTTP server lives on this thread: keep its loop running.
        const bool ended = testkit::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 120000, 20);
        // Read even after a timeout, so noNetworkConfigured's timing check sees the full wait.
        result.elapsedMs = clock.elapsed();
        // After 120 seconds the child is killed and waited for; exitedNormally stays false, so the
        // case fails with its traces left empty.
        if (!ended) {
            process.kill();
            process.waitForFinished(5000);
            return result;
        }
        result.exitedNormally = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
        // Standard error holds the traces that tests match, such as "~MainWindow" and the message
        // about an unconfigured server address.
        result.traces = QString::fromUtf8(process.readAllStandardError());
        // Only lines beginning "REPORT " count; mid(7) drops exactly those seven characters, and a
        // later report line replaces an earlier one. Unparsable JSON gives an empty object, which
        // verifyEndedWithStatusZero rejects.
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            if (line.startsWith("REPORT "))
                result.report = QJsonDocument::fromJson(line.mid(7)).object();
        }
        return result;
    }

private:
    QTemporaryDir dir;
};

// An empty log string still yields one entry, so the size checks count lines, not non-empty lines.
QStringList logEntries(const QJsonObject& report)
{
    return report.value(QStringLiteral("log")).toString().split(QLatin1Char('\n'));
}

// For "12:00:01.250 - (set-65): 更新说明:" the match length covers everything up to the colon's
// following space, leaving "更新说明:". A line without the prefix comes back wrapped in a marker so
// the failing comparison shows it raw.
QString entryText(const QString& line)
{
    static const QRegularExpression prefix(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d - \\(set-65\\): "));
    const QRegularExpressionMatch match = prefix.match(line);
    return match.hasMatch() ? line.mid(match.capturedLength()) : QStringLiteral("<no prefix: %1>").arg(line);
}

// The last 2000 characters of standard error go into the failure message; "~MainWindow" in the
// traces shows the window was destroyed before the exit.
void verifyEndedWithStatusZero(const ProbeRun& run)
{
    QVERIFY2(run.exitedNormally, qPrintable(run.traces.right(2000)));
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.traces.contains(QStringLiteral("~MainWindow")));
    QVERIFY(!run.report.isEmpty());
}

// A well-formed reply with one element, so only the version decides the outcome.
QByteArray updateReply(const QString& version)
{
    return QStringLiteral("{\"code\":200,\"message\":[{\"appVersion\":\"%1\",\"infor\":\"notes\"}]}").arg(version).toUtf8();
}
}

class tst_WindowStartup : public QObject {
    Q_OBJECT

private slots:
    // No API settings are written, so the probe starts with no server to reach.
    void layoutWithoutNetwork()
    {
        ProbeWorld world;
        const ProbeRun run = world.run();
        verifyEndedWithStatusZero(run);
        const QJsonObject& r = run.report;
        QCOMPARE(r.value("tabs").toArray(), (QJsonArray{"操作", "工具箱", "日志", "关于"}));
        QCOMPARE(r.value("menus").toArray(), (QJsonArray{"文件|---|---", "参数设置|mqtt参数"}));
        QCOMPARE(r.value("size").toString(), QStringLiteral("1571x1067"));
        QCOMPARE(r.value("status").toString(), QStringLiteral("初始化完成"));
        QVERIFY(r.value("statusStyle").toString().startsWith(QStringLiteral("background-color:green;")));
        QCOMPARE(r.value("account").toString(), QStringLiteral("未登录"));
        QCOMPARE(r.value("level").toInt(), 0);
        QCOMPARE(r.value("remote").toString(), QStringLiteral("使用网络远程操作-"));
        QCOMPARE(r.value("netDevice").toString(), QStringLiteral("net设备-"));
        QVERIFY(r.value("hasIcon").toBool());
        // No countdown is armed at start, so the main timer is not ticking.
        QVERIFY(!r.value("timerActive").toBool());
        // RM1102's form is in view at start.
        QVERIFY(r.value("pageIsEntry1Form").toBool());
        QVERIFY(r.value("pageVisible").toBool());
    }

    // The --no-pages argument makes the first entry have no page; the placeholder text stands in
    // for it and is still visible.
    void placeholderWhenEntryOneHasNoPage()
    {
        ProbeWorld world;
        const ProbeRun run = world.run({QStringLiteral("--no-pages")});
        verifyEndedWithStatusZero(run);
        QCOMPARE(run.report.value("page").toString(), QStringLiteral("待开发中，敬请期待......"));
        QVERIFY(run.report.value("pageVisible").toBool());
    }

    // Absent, unparsable, empty and non-string values all fall back to the title "brivonKit" and
    // the bare notes prefix; a title without notes keeps the title.
    void workParams_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notesEntry");

        QTest::newRow("absent") << false << QByteArray() << "brivonKit" << "更新说明:";
        QTest::newRow("title and notes")
            << true << QByteArray("{\"APP_TITLE\":\"现场工具\",\"UPDATE_INFOR\":\"修复串口\"}") << "现场工具"
            << "更新说明:修复串口";
        QTest::newRow("title only") << true << QByteArray("{\"APP_TITLE\":\"T1\"}") << "T1" << "更新说明:";
        QTest::newRow("unparsable") << true << QByteArray("{\"APP_TITLE\":") << "brivonKit" << "更新说明:";
        QTest::newRow("empty file") << true << QByteArray() << "brivonKit" << "更新说明:";
        QTest::newRow("title not a string") << true << QByteArray("{\"APP_TITLE\":5,\"UPDATE_INFOR\":[1]}")
                                            << "brivonKit" << "更新说明:";
    }

    void workParams()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        QFETCH(QString, title);
        QFETCH(QString, notesEntry);
        ProbeWorld world;
        if (present)
            world.setWorkParams(content);
        const ProbeRun run = world.run();
        verifyEndedWithStatusZero(run);
        QCOMPARE(run.report.value("title").toString(), title);
        const QStringList entries = logEntries(run.report);
        // Two entries: the welcome line, which carries no timestamp prefix, and the update-notes
        // line, which does.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0), QStringLiteral("Welcome ..."));
        QCOMPARE(entryText(entries.at(1)), notesEntry);
        if (present) {
            // Reading never repairs or rewrites the file.
            QFile file(world.workPath(QStringLiteral("WORK_PARAMS.txt")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
    }

    // An empty base URL with an account set means the update check is skipped rather than failing.
    void noNetworkConfigured()
    {
        ProbeWorld world;
        world.setApi(QString(), QStringLiteral("acct"));
        const ProbeRun run = world.run();
        verifyEndedWithStatusZero(run);
        QCOMPARE(run.report.value("latestVersion").toString(), QString());
        QVERIFY(!run.report.value("updateEnabled").toBool());
        QVERIFY(!run.report.value("tabDot").toBool());
        // No request is sent, so start-up does not wait for any network.
        QVERIFY(run.traces.contains(QStringLiteral("no server address configured: request not sent")));
        // Ten seconds bounds the whole run, so any network wait at start would show here.
        QVERIFY2(run.elapsedMs < 10000, qPrintable(QString::number(run.elapsedMs)));
    }

    // A server that takes the start-up login and never answers it holds the
    // window for one request deadline: the update check of that start is
    // not sent. A server that answers, even with an error, changes nothing.
    void startupAgainstASilentServer_data()
    {
        QTest::addColumn<QString>("loginAnswer");
        QTest::addColumn<QString>("infoAnswer");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("skipped");

        const QString silent = QStringLiteral("silent");
        const QString answered = QStringLiteral("answered");
        // A silent login blocks everything after it: neither user information nor the update check
        // is requested.
        QTest::newRow("login silent") << silent << answered << QStringList{"/user_infor/login"} << true;
        QTest::newRow("user information silent")
            << answered << silent << QStringList{"/user_infor/login", "/user_infor/get"} << true;
        // A refused login still gets an answer, so the update check goes out; only the
        // user-information request is skipped.
        QTest::newRow("login refused with 500")
            << QStringLiteral("500") << answered << QStringList{"/user_infor/login", "/file_infor/get"} << false;
        QTest::newRow("both answered")
            << answered << answered << QStringList{"/user_infor/login", "/user_infor/get", "/file_infor/get"} << false;
    }

    void startupAgainstASilentServer()
    {
        QFETCH(QString, loginAnswer);
        QFETCH(QString, infoAnswer);
        QFETCH(QStringList, paths);
        QFETCH(bool, skipped);

        // "silent" stalls the reply, "500" answers with that status, and any other kind answers
        // 200 with the given body.
        const auto answer = [](const QString& kind, const QByteArray& body) {
            testkit::HttpReply reply;
            reply.stall = kind == QLatin1String("silent");
            reply.status = kind == QLatin1String("500") ? 500 : 200;
            reply.body = body;
            return reply;
        };
        testkit::LocalHttpServer server;
        QVERIFY(server.listen());
        server.setReply("/user_infor/login", answer(loginAnswer, "{\"code\":200}"));
        server.setReply("/user_infor/get", answer(infoAnswer, "{\"code\":200,\"message\":[{\"role\":255}]}"));
        server.setReply("/file_infor/get", answer(QStringLiteral("answered"), updateReply("202508121622")));

        ProbeWorld world;
        world.setApi(server.baseUrl(), QStringLiteral("acct-7"));
        world.setRememberedLogin(QStringLiteral("field"));
        // The short deadline keeps a silent server's cost to about one second per run.
        const ProbeRun run = world.run({QStringLiteral("--http-deadline-ms=1000")});
        verifyEndedWithStatusZero(run);

        QStringList seen;
        for (const testkit::HttpRequest& request : server.requests())
            seen << QString::fromLatin1(request.path);
        QCOMPARE(seen, paths);
        const QStringList entries = logEntries(run.report);
        // A skipped check adds exactly one third entry after the welcome and notes lines.
        QCOMPARE(entries.size(), skipped ? 3 : 2);
        if (skipped)
            QCOMPARE(entryText(entries.last()), QStringLiteral("服务器无响应，本次启动不检查更新"));
        QCOMPARE(run.report.value("updateEnabled").toBool(), !skipped);
    }

    void updateCheck_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("latestVersion");
        QTest::addColumn<bool>("newer");

        const QString none;
        // With status 500 the reply is not read at all, and the reported latest version is empty
        // rather than the built-in one.
        QTest::newRow("no reply (500)") << 500 << QByteArray("{\"code\":200}") << none << false;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << builtInVersion << false;
        QTest::newRow("empty body") << 200 << QByteArray() << builtInVersion << false;
        QTest::newRow("code missing") << 200 << QByteArray("{\"message\":[{\"appVersion\":\"999999999999\"}]}")
                                      << builtInVersion << false;
        QTest::newRow("code as string") << 200
                                        << QByteArray("{\"code\":\"200\",\"message\":[{\"appVersion\":\"999999999999\"}]}")
                                        << builtInVersion << false;
        QTest::newRow("code not 200") << 200 << QByteArray("{\"code\":401,\"message\":[{\"appVersion\":\"999999999999\"}]}")
                                      << builtInVersion << false;
        QTest::newRow("top level array") << 200 << QByteArray("[1]") << builtInVersion << false;
        QTest::newRow("message not array") << 200 << QByteArray("{\"code\":200,\"message\":\"x\"}") << none << false;
        QTest::newRow("message empty") << 200 << QByteArray("{\"code\":200,\"message\":[]}") << none << false;
        QTest::newRow("last without appVersion")
            << 200 << QByteArray("{\"code\":200,\"message\":[{\"appVersion\":\"999999999999\"},{\"infor\":\"x\"}]}") << none
            << false;
        QTest::newRow("appVersion a number")
            << 200 << QByteArray("{\"code\":200,\"message\":[{\"appVersion\":999999999999}]}") << none << false;
        QTest::newRow("equal version") << 200 << updateReply(builtInVersion) << builtInVersion << false;
        QTest::newRow("older version") << 200 << updateReply("202501010000") << "202501010000" << false;
        QTest::newRow("newer version") << 200 << updateReply("202508121622") << "202508121622" << true;
        // Versions compare as numbers, so a thirteen-digit value is larger than any twelve-digit
        // one.
        QTest::newRow("more digits is newer") << 200 << updateReply("2025081216220") << "2025081216220" << true;
        // "abc" converts to 0, which is below the built-in version, yet it is still reported as
        // the latest version.
        QTest::newRow("not a number counts as 0") << 200 << updateReply("abc") << "abc" << false;
        // The first element is newer, but only the last element is read, and its older version
        // decides.
        QTest::newRow("only the last element counts")
            << 200
            << QByteArray("{\"code\":200,\"message\":[{\"appVersion\":\"999999999999\"},{\"appVersion\":\"202501010000\"}]}")
            << "202501010000" << false;
    }

    void updateCheck()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, latestVersion);
        QFETCH(bool, newer);

        testkit::LocalHttpServer server;
        QVERIFY(server.listen());
        testkit::HttpReply reply;
        reply.status = status;
        reply.body = body;
        server.setReply("/file_infor/get", reply);

        ProbeWorld world;
        world.setApi(server.baseUrl(), QStringLiteral("acct-7"));
        const ProbeRun run = world.run();
        verifyEndedWithStatusZero(run);

        // Exactly one request: without a remembered login the probe sends only the update check.
        QCOMPARE(server.requests().size(), 1);
        const testkit::HttpRequest request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QByteArray("/file_infor/get"));
        // The account is the one given to setApi; the projectModel value is sent as it stands.
        QCOMPARE(request.query, QByteArray("account=acct-7&projectModel=brivonKit-config"));

        const QJsonObject& r = run.report;
        QCOMPARE(r.value("latestVersion").toString(), latestVersion);
        QCOMPARE(r.value("tabDot").toBool(), newer);
        QCOMPARE(r.value("buttonDot").toBool(), newer);
        QCOMPARE(r.value("updateEnabled").toBool(), newer);
        // The check reports nothing on the status indicator or in the log.
        QCOMPARE(r.value("status").toString(), QStringLiteral("初始化完成"));
        QCOMPARE(logEntries(r).size(), 2);
    }
};

// The test process needs no GUI; each window runs in its own child process on the offscreen
// platform.
QTEST_GUILESS_MAIN(tst_WindowStartup)
#include "tst_window_startup.moc"
