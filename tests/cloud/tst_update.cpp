/*
 * Drives the program's update flow against a local HTTP server. An update-information reply sets
 * the latest-version label, the marks on the About button and whether the update prompt opens. The
 * prompt's buttons skip the version, close the prompt, or start a download. A download is verified
 * against a signature over the version, a line feed and the program bytes, using a public key
 * file. It is then written as a temp program in the working folder, restart.sh is started, and the
 * program asks to exit. One MainWindow built in initTestCase serves every case. init and cleanup
 * restore the About state, key, exits, scripts and work files, and exits go through a replaceable
 * exit function so they are recorded instead of ending the run.
 */
#include "cloudfixture.h"

#include "app/mainwindow.h"
#include "common/logdisplay.h"
#include "common/nativefile.h"
#include "common/registry.h"
#include "link/myserialport.h"
#include "platform/processexit.h"
#include "platform/signaturecheck.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <testkit.h>

using namespace cloudfixture;

namespace {
// Treated in the cases below as newer than currentAppVersion; the skip-file rows compare their
// numbers against it.
const QString newer = QStringLiteral("202601010000");
// Returned by readFile for a missing or unreadable file, and taken by setSkipFile to mean that no
// skip file exists.
const QByteArray noFile = "<none>";
// Records the PID the program gave it beside itself.
const QByteArray recordingScript = "#!/bin/sh\necho \"$BRIVON_UPDATE_PID\" > \"$(dirname \"$0\")/script-started\"\n";

// The notes carry markup that the prompt must show as plain text. The signature field is added
// only for a non-null array, so the default QByteArray() omits it, while an empty but non-null
// array would add an empty value.
QByteArray infoReply(const QString& version, const QByteArray& signature = QByteArray())
{
    QByteArray element = "{\"appVersion\":\"" + version.toUtf8() + "\",\"infor\":\"<b>修复</b>\"";
    if (!signature.isNull())
        element += ",\"signature\":\"" + signature + "\"";
    return R"({"code":200,"message":[)" + element + "}]}";
}

// What the server signs: the offered version, a line feed, the program.
QByteArray versionedMessage(const QString& version, const QByteArray& program)
{
    // For example, version 202601010000 and program "AB" give "202601010000\nAB".
    return version.toUtf8() + '\n' + program;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : noFile;
}

void writeFile(const QString& path, const QByteArray& content, bool executable = false)
{
    QFile file(path);
    // On failure QVERIFY returns from this helper only; the calling case goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // The "plain" script kind passes false here, so the program meets a script it cannot execute.
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QPushButton* promptButton(const QString& name)
{
    // Null while no prompt has been built, so a lookup before an offer yields nullptr.
    return widget_updatePrompt ? widget_updatePrompt->findChild<QPushButton*>(name) : nullptr;
}
}

class tst_Update : public QObject {
    Q_OBJECT

private:
    testkit::LocalHttpServer server;
    QTemporaryDir base;
    QString workDir;
    QString keyFile;
    // Signs the offers; init rewrites its public PEM to keyFile each case, since the "nokey" row
    // deletes that file.
    SigningKey key;
    MainWindow* window = nullptr;
    // Statuses handed to the exit function, in call order; cleared in init.
    QList<int> exits;

    // The skip file lives in the loader folder, not the work folder, and setSkipFile wipes that
    // whole folder.
    QString skipFile() const { return platformPaths::loaderFolder() + QStringLiteral("/WORK_PARAMS.txt"); }
    QString tempProgram() const { return workDir + QStringLiteral("/brivonKit-config-temp"); }
    QString script() const { return workDir + QStringLiteral("/restart.sh"); }
    QString marker() const { return workDir + QStringLiteral("/script-started"); }

    // The restart scripts started from the working folder that still run:
    // the program starts them detached, so only their command line names them.
    QList<pid_t> runningScripts() const
    {
        QList<pid_t> pids;
        // Encoded as the file system sees it, so it can match one NUL-separated argument read from
        // /proc/<pid>/cmdline.
        const QByteArray path = QFile::encodeName(script());
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool isPid = false;
            // Non-numeric /proc entries are skipped through isPid.
            const pid_t pid = pid_t(entry.toInt(&isPid));
            // A finished one left unreaped has an empty command line.
            if (isPid && readFile(QStringLiteral("/proc/%1/cmdline").arg(entry)).split('\0').contains(path))
                pids << pid;
        }
        return pids;
    }

    // Exits asked for are recorded, and the test program goes on.
    void recordExits()
    {
        // Captures this. cleanup reinstalls it after cases that install their own function
        // capturing locals.
        processExit::setExitFunction([this](int status) { exits.append(status); });
    }

    void removeWorkFiles()
    {
        // programFileCannotBeCreated leaves a directory at this path, and QFile::remove does not
        // delete directories.
        if (QFileInfo(tempProgram()).isDir())
            QDir(tempProgram()).removeRecursively();
        for (const QString& path : {tempProgram(), script(), marker()})
            QFile::remove(path);
    }

    // Back to the state before any update information arrived.
    void resetAbout()
    {
        // Deleting the prompt makes the next offer build a new one, so promptShown and button
        // lookups see only the current case's prompt.
        delete widget_updatePrompt;
        widget_updatePrompt = nullptr;
        label_tabUpdateDot->hide();
        label_updateDot->hide();
        pushButton_appUpdate->setEnabled(false);
        label_latestVersion->clear();
    }

    void setSkipFile(const QByteArray& content)
    {
        // The whole folder is wiped each time, so the noFile case leaves no skip file at all.
        QDir(platformPaths::loaderFolder()).removeRecursively();
        if (content == noFile)
            return;
        QVERIFY(QDir().mkpath(platformPaths::loaderFolder()));
        writeFile(skipFile(), content);
    }

    void offer(const QByteArray& reply)
    {
        // A copy, because the callback takes a non-const pointer to the body.
        QByteArray body = reply;
        window->appUpdateInfoCallback(&body);
    }

    // The server serves program and offers it, newer, with the signature given
    // (by default a valid one); no version is skipped.
    void offerDownload(const QByteArray& program, const std::optional<QByteArray>& signature = std::nullopt)
    {
        testkit::HttpReply download;
        download.body = program;
        server.setReply("/file/download", download);
        setSkipFile(noFile);
        // With no signature given, version and program are signed with the test key so the check
        // passes; a supplied one, even a null array, is used as it is.
        offer(infoReply(newer, signature ? *signature : key.signBase64(versionedMessage(newer, program))));
    }

    // An existing but hidden prompt, as after cancel, counts as not shown.
    bool promptShown() const { return widget_updatePrompt && widget_updatePrompt->isVisible(); }

    QString logText() const { return logDisplay_ui->plainTextEdit->toPlainText(); }

private slots:
    void initTestCase()
    {
        QVERIFY(base.isValid());
        QVERIFY(key.isValid());
        QVERIFY(server.listen());
        // The blanks put spaces into the script path the program starts.
        workDir = base.filePath(QStringLiteral("work dir with blank"));
        QVERIFY(QDir().mkpath(workDir));
        // As the program sees it, so that script() is the path it starts.
        workDir = QFileInfo(workDir).canonicalFilePath();
        // The temp program and restart.sh are expected in the current folder, so it is set to
        // workDir.
        QVERIFY(QDir::setCurrent(workDir));
        keyFile = base.filePath(QStringLiteral("update-key.pem"));
        signatureCheck::setKeyFile(keyFile);

        setSetting("api_baseUrl", server.baseUrl());
        setSetting("api_updateAccount", "acct-1");
        testkit::HttpReply info;
        // The first offer is the built-in version itself, so construction fills the label but
        // opens no prompt.
        info.body = infoReply(currentAppVersion);
        server.setReply("/file_infor/get", info);
        // Installed before the window exists, so an exit asked for during construction is recorded
        // as well.
        recordExits();

        window = new MainWindow;
        // Construction makes exactly one request, the information query carrying the account from
        // the settings.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().at(0).path, QByteArray("/file_infor/get"));
        QCOMPARE(server.requests().at(0).query, QByteArray("account=acct-1&projectModel=brivonKit-config"));
        QCOMPARE(label_latestVersion->text(), currentAppVersion);
        QVERIFY(!widget_updatePrompt);
    }

    void cleanupTestCase()
    {
        delete window;
        // The last exit asked for, by the window's teardown, must carry status 0.
        QCOMPARE(exits.last(), 0);
    }

    void init()
    {
        resetAbout();
        server.clearRequests();
        exits.clear();
        QVERIFY(key.writePublicPem(keyFile));
    }

    // Runs after a failed case too: a restart script the case started has
    // ended before the next case, which would otherwise find its marker.
    void cleanup()
    {
        // The worker case's own exit function refers to its locals.
        recordExits();
        // Scripts get 5 s, polled every 20 ms, to end by themselves. Any still running are killed,
        // and the second wait checks that they are gone. Work files are removed either way, and
        // the case fails only if the first wait timed out.
        const bool finished = testkit::waitUntil([this] { return runningScripts().isEmpty(); }, 5000, 20);
        for (const pid_t pid : runningScripts())
            ::kill(pid, SIGKILL);
        const bool ended = testkit::waitUntil([this] { return runningScripts().isEmpty(); }, 5000, 20);
        removeWorkFiles();
        QVERIFY2(finished, ended ? "the restart script did not finish within 5 s and was ended"
                                 : "the restart script did not finish within 5 s and could not be ended");
    }

    void promptRules_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("skipped");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("dots");
        // label is the expected label text; dots covers both the mark and the About button's
        // enabled state; prompt is whether the prompt is visible.
        QTest::addColumn<bool>("prompt");

        const QString builtIn = currentAppVersion;
        QTest::newRow("equal version") << infoReply(builtIn) << noFile << builtIn << false << false;
        QTest::newRow("newer, no skip file") << infoReply(newer) << noFile << newer << true << true;
        // A skip file naming this version or a numerically newer one hides the prompt but keeps
        // the marks; an older number, non-number or non-JSON skip file is ignored.
        QTest::newRow("newer, skipped equal") << infoReply(newer) << QByteArray(R"({"VERSION_FLAG":"202601010000"})")
                                              << newer << true << false;
        QTest::newRow("newer, skipped newer") << infoReply(newer) << QByteArray(R"({"VERSION_FLAG":"202701010000"})")
                                              << newer << true << false;
        QTest::newRow("newer, skipped older") << infoReply(newer) << QByteArray(R"({"VERSION_FLAG":"202512010000"})")
                                              << newer << true << true;
        QTest::newRow("newer, skip not a number") << infoReply(newer) << QByteArray(R"({"VERSION_FLAG":"abc"})")
                                                  << newer << true << true;
        QTest::newRow("newer, skip file not JSON") << infoReply(newer) << QByteArray("hello") << newer << true << true;
        // A non-numeric offer is shown in the label but is not treated as newer.
        QTest::newRow("version abc") << infoReply("abc") << noFile << "abc" << false << false;
        // As text "2025081216210" sorts before "202601010000"; the expected marks show the
        // versions are compared as numbers.
        QTest::newRow("13 digits") << infoReply("2025081216210") << noFile << "2025081216210" << true << true;
        // A code sent as a string rejects the reply: the label shows the built-in version and
        // nothing is offered.
        QTest::newRow("code as text") << QByteArray(R"({"code":"200","message":[{"appVersion":"202601010000"}]})")
                                      << noFile << builtIn << false << false;
        // Only the last element counts; "1" is not newer, so no marks appear even though the first
        // element is.
        QTest::newRow("last element counts")
            << QByteArray(R"({"code":200,"message":[{"appVersion":"202601010000"},{"appVersion":"1"}]})") << noFile
            << "1" << false << false;
    }

    void promptRules()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, skipped);
        QFETCH(QString, label);
        QFETCH(bool, dots);
        QFETCH(bool, prompt);

        setSkipFile(skipped);
        offer(reply);
        QCOMPARE(label_latestVersion->text(), label);
        QCOMPARE(label_updateDot->isVisibleTo(pushButton_appUpdate), dots);
        QCOMPARE(pushButton_appUpdate->isEnabled(), dots);
        QCOMPARE(promptShown(), prompt);
        // Handling an offer never contacts the server by itself.
        QVERIFY(server.requests().isEmpty());
        // An offer alone never writes or changes the skip file.
        QCOMPARE(readFile(skipFile()), skipped);
        if (!prompt)
            return;

        QCOMPARE(widget_updatePrompt->windowTitle(), QStringLiteral("更新提示"));
        QCOMPARE(widget_updatePrompt->minimumSize(), QSize(500, 500));
        // The prompt is a top-level window that stays on top; its layout holds the notes label
        // followed by the three buttons in order.
        QVERIFY(widget_updatePrompt->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(widget_updatePrompt->isWindow());
        QLayout* layout = widget_updatePrompt->layout();
        QCOMPARE(layout->count(), 4);
        auto* notes = qobject_cast<QLabel*>(layout->itemAt(0)->widget());
        QVERIFY(notes);
        QCOMPARE(notes->text(), QStringLiteral("<b>修复</b>"));
        // Plain-text format makes the markup appear literally instead of being rendered.
        QCOMPARE(notes->textFormat(), Qt::PlainText);
        const QStringList names{"pushButtonJumpThisVersion", "pushButtonUpdate", "pushButtonClose"};
        const QStringList captions{"跳过该版本", "确定更新", "取消"};
        for (int i = 0; i < 3; ++i) {
            auto* button = qobject_cast<QPushButton*>(layout->itemAt(i + 1)->widget());
            QVERIFY(button);
            QCOMPARE(button->objectName(), names.at(i));
            QCOMPARE(button->text(), captions.at(i));
        }
    }

    void skipThisVersion_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("no file yet") << noFile << true;
        QTest::newRow("file with other keys") << QByteArray(R"({"APP_TITLE":"x"})") << true;
        QTest::newRow("file not JSON is left alone") << QByteArray("hello") << false;
    }

    void skipThisVersion()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, recorded);

        setSkipFile(before);
        offer(infoReply(newer));
        QVERIFY(promptShown());
        promptButton("pushButtonJumpThisVersion")->click();
        QVERIFY(!promptShown());
        QVERIFY(server.requests().isEmpty());

        QString flag;
        // readItem returns false when the file is not JSON; in that case the file must stay
        // byte-for-byte as it was.
        QCOMPARE(NativeFile::readItem(platformPaths::loaderFolder(), "WORK_PARAMS.txt", "VERSION_FLAG", &flag), recorded);
        if (!recorded) {
            QCOMPARE(readFile(skipFile()), before);
            return;
        }
        QCOMPARE(flag, newer);
        // Existing keys survive when the skipped version is written into the file.
        if (before != noFile)
            QVERIFY(readFile(skipFile()).contains("APP_TITLE"));

        // The next start with the same offer shows the marks but no prompt.
        resetAbout();
        offer(infoReply(newer));
        QVERIFY(pushButton_appUpdate->isEnabled());
        QVERIFY(!promptShown());
    }

    void cancel()
    {
        setSkipFile(noFile);
        offer(infoReply(newer));
        QVERIFY(promptShown());
        promptButton("pushButtonClose")->click();
        QVERIFY(!promptShown());
        // Cancel only hides the prompt; the About button stays enabled for a later manual update.
        QVERIFY(widget_updatePrompt);
        QVERIFY(server.requests().isEmpty());
        QCOMPARE(readFile(skipFile()), noFile);
        QVERIFY(pushButton_appUpdate->isEnabled());
    }

    // Runs before the downloads below: the first one that ends the process
    // stops the window's serial worker for good.
    void updateExitStopsTheSerialWorkerFirst()
    {
        // The worker runs and is not yet joined, so a join seen at exit comes from this click.
        QVERIFY(mySerialPort_handle && mySerialPort_handle->isRunning());
        QVERIFY(!mySerialPort_handle->isWorkerJoined());
        bool workerEnded = false;
        bool workerJoined = false;
        // The function samples the worker's state at the moment exit is asked for, so the worker
        // must already be stopped and joined before the program requests exit.
        processExit::setExitFunction([&](int status) {
            exits.append(status);
            workerEnded = mySerialPort_handle->isFinished();
            // A worker told to stop may end by itself in time: only the join
            // tells that the program waited for it.
            workerJoined = mySerialPort_handle->isWorkerJoined();
        });
        // 200 bytes is above the 100-byte threshold the download rows use, so the body is treated
        // as a program.
        const QByteArray program(200, 'P');
        writeFile(script(), recordingScript, true);
        offerDownload(program);
        QVERIFY(promptShown());
        promptButton("pushButtonUpdate")->click();
        QCOMPARE(exits, QList<int>{0});
        QVERIFY(workerJoined);
        QVERIFY(workerEnded);
        // The script records the PID it received; it must be this process's PID.
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
        QVERIFY(testkit::waitUntil([&] { return readFile(marker()).trimmed() == pid; }, 5000));
    }

    void download_data()
    {
        QTest::addColumn<bool>("fromPrompt");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("scriptKind");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("logged");

        // Bodies under 100 bytes are taken as a status answer and nothing is written; logged is
        // text expected in the log.
        QTest::newRow("empty body") << true << 0 << "valid" << false << "recording" << false << false << "0";
        QTest::newRow("99 bytes are a status answer") << true << 99 << "valid" << false << "recording" << false
                                                      << false << "99";
        QTest::newRow("100 bytes are a program") << true << 100 << "valid" << false << "recording" << true << true
                                                 << "100";
        QTest::newRow("About button, existing file replaced") << false << 150 << "valid" << true << "recording"
                                                              << true << true << "150";
        QTest::newRow("wrong signature") << true << 200 << "wrong" << true << "recording" << false << false
                                         << "签名校验失败";
        QTest::newRow("missing signature") << false << 200 << "missing" << false << "recording" << false << false
                                           << "签名校验失败";
        QTest::newRow("malformed signature") << true << 200 << "malformed" << false << "recording" << false << false
                                             << "签名校验失败";
        QTest::newRow("no key installed") << true << 200 << "nokey" << false << "recording" << false << false
                                          << "签名校验失败";
        QTest::newRow("signed over the bytes alone") << true << 200 << "bytes only" << true << "recording" << false
                                                     << false << "签名校验失败";
        QTest::newRow("signed for another version") << false << 200 << "other version" << false << "recording"
                                                    << false << false << "签名校验失败";
        QTest::newRow("missing script keeps running") << true << 200 << "valid" << false << "missing" << true
                                                      << false << "重启脚本无法启动";
        QTest::newRow("script not executable") << false << 200 << "valid" << false << "plain" << true << false
                                               << "重启脚本无法启动";
    }

    void download()
    {
        QFETCH(bool, fromPrompt);
        QFETCH(int, size);
        QFETCH(QString, signature);
        QFETCH(bool, existing);
        QFETCH(QString, scriptKind);
        QFETCH(bool, written);
        QFETCH(bool, started);
        QFETCH(QString, logged);

        // Bytes cycle A to Z; size 28, for example, gives "ABC…ZAB", so a shifted or truncated
        // write shows up in the comparison.
        QByteArray program(size, '\0');
        for (int i = 0; i < size; ++i)
            program[i] = char('A' + i % 26);
        QByteArray offered = key.signBase64(versionedMessage(newer, program));
        // Each variant breaks one part of the check: different signed bytes, no version line,
        // another version, no field, non-base64 text, or no public key file.
        if (signature == "wrong")
            offered = key.signBase64(versionedMessage(newer, program + "x"));
        else if (signature == "bytes only")
            offered = key.signBase64(program);
        else if (signature == "other version")
            offered = key.signBase64(versionedMessage(QStringLiteral("202512310000"), program));
        else if (signature == "missing")
            offered = QByteArray();
        else if (signature == "malformed")
            offered = "!!not-base64!!";
        else if (signature == "nokey")
            QVERIFY(QFile::remove(keyFile));

        // 4096 bytes must survive a refused download and be replaced by a written one.
        const QByteArray previous(4096, 'x');
        if (existing)
            writeFile(tempProgram(), previous);
        // "missing" writes no script; "plain" writes one without the execute bit.
        if (scriptKind != "missing")
            writeFile(script(), recordingScript, scriptKind == "recording");

        offerDownload(program, offered);
        QVERIFY(promptShown());
        // Clearing the log and the request list after the offer leaves only the click's effects to
        // check.
        logDisplay_ui->plainTextEdit->clear();
        server.clearRequests();

        // The prompt's update button and the About button start the same download.
        if (fromPrompt)
            promptButton("pushButtonUpdate")->click();
        else
            pushButton_appUpdate->click();

        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().at(0).path, QByteArray("/file/download"));
        QCOMPARE(server.requests().at(0).query, QByteArray("account=acct-1&projectModel=brivonKit-config"));
        QVERIFY2(logText().contains(logged), qPrintable(logText()));
        // The log reports the body size after "): "; for example, "): 150".
        QVERIFY(logText().contains(QStringLiteral("): %1").arg(size)));
        // Expected content: the new program if written, else the previous file if one existed,
        // else no file.
        QCOMPARE(readFile(tempProgram()), written ? program : existing ? previous : noFile);
        if (written)
            QVERIFY(QFileInfo(tempProgram()).isExecutable());
        if (started) {
            // The marker's appearance shows the script started; its content must be this PID, and
            // exactly one exit with status 0 must be asked for.
            QVERIFY(testkit::waitUntil([this] { return QFile::exists(marker()); }, 5000));
            QTRY_COMPARE(readFile(marker()).trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
            QCOMPARE(exits, QList<int>{0});
        } else {
            // On refusal nothing is started and no exit is asked for, and the prompt stays open
            // for another try.
            QVERIFY(!QFile::exists(marker()));
            QVERIFY(exits.isEmpty());
            QVERIFY(promptShown());
        }
    }

    // A program file that comes up short at the file-size limit is never
    // installed: the old file stays, nothing is started, the log says why.
    void shortProgramWriteIsRefused_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("below 16 KiB") << 5011;
        QTest::newRow("above 16 KiB") << 20480;
    }

    void shortProgramWriteIsRefused()
    {
        QFETCH(int, size);
        TESTKIT_RUN_UNDER_FILE_SIZE_LIMIT(2048);

        const QByteArray program(size, 'P');
        const QByteArray previous(1000, 'o');
        writeFile(tempProgram(), previous);
        // A script that only touches the marker, so any wrongful start is visible.
        writeFile(script(), "#!/bin/sh\ntouch \"$(dirname \"$0\")/script-started\"\n", true);
        offerDownload(program);
        QVERIFY(promptShown());
        logDisplay_ui->plainTextEdit->clear();

        promptButton("pushButtonUpdate")->click();

        // EFBIG is the error a write past the file-size limit reports; the log must carry its
        // system text after the write-failure prefix.
        const QString expected = QStringLiteral("更新文件写入失败：") + QString::fromLocal8Bit(std::strerror(EFBIG));
        QVERIFY2(logText().contains(expected), qPrintable(logText()));
        QCOMPARE(readFile(tempProgram()), previous);
        // Only the temp program itself may exist: no partial or hidden side file with the same
        // prefix is left behind.
        QCOMPARE(QDir(workDir).entryList({QStringLiteral("brivonKit-config-temp*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("brivonKit-config-temp")});
        QVERIFY(exits.isEmpty());
        QVERIFY(!QFile::exists(marker()));
        QVERIFY(promptShown());
    }

    void programFileCannotBeCreated()
    {
        const QByteArray program(300, 'P');
        // A directory at the temp program path makes creating the file fail.
        QVERIFY(QDir().mkpath(tempProgram()));
        writeFile(script(), "#!/bin/sh\ntouch \"$(dirname \"$0\")/script-started\"\n", true);
        offerDownload(program);
        logDisplay_ui->plainTextEdit->clear();

        pushButton_appUpdate->click();

        QVERIFY2(logText().contains(QStringLiteral("文件创建失败")), qPrintable(logText()));
        QVERIFY(QFileInfo(tempProgram()).isDir());
        QVERIFY(exits.isEmpty());
        QVERIFY(!QFile::exists(marker()));
        QVERIFY(QDir(tempProgram()).removeRecursively());
    }

    void downloadFailureKeepsRunning()
    {
        setSkipFile(noFile);
        // The download is answered with status 500: one request is made, nothing is written, no
        // exit is asked for and the prompt stays.
        offer(infoReply(newer, key.signBase64("x")));
        testkit::HttpReply failing;
        failing.status = 500;
        server.setReply("/file/download", failing);
        promptButton("pushButtonUpdate")->click();
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(readFile(tempProgram()), noFile);
        QVERIFY(exits.isEmpty());
        QVERIFY(promptShown());
    }

    void otherSenderDoesNothing()
    {
        // Called directly with no update button as sender, the handler makes no request.
        window->pushButton_socket_setting_clicked();
        QVERIFY(server.requests().isEmpty());
    }

    // The shipped script waits for the old process, then moves the new
    // program over it and starts it.
    void shippedRestartScript()
    {
        // An unset variable yields "/platform/restart.sh", which the next check rejects.
        const QString source = qEnvironmentVariable("BRIVON_SOURCE_DIR") + QStringLiteral("/platform/restart.sh");
        QVERIFY(QFile::exists(source));
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("install dir"));
        QVERIFY(QDir().mkpath(folder));
        const QString installed = folder + QStringLiteral("/restart.sh");
        QVERIFY(QFile::copy(source, installed));
        QFile::setPermissions(installed, QFile::permissions(installed) | QFileDevice::ExeOwner);
        const QString oldProgram = folder + QStringLiteral("/old program");
        writeFile(oldProgram, "old", true);
        // The new program writes its working folder, so the test can check it was started in the
        // install folder.
        const QByteArray newProgram = "#!/bin/sh\npwd > \"" + folder.toUtf8() + "/new-started\"\n";
        writeFile(folder + QStringLiteral("/brivonKit-config-temp"), newProgram, true);

        QProcess old;
        // sleep stands for the old process the script must wait for.
        old.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(old.waitForStarted());

        QProcess restart;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The script reads the PID to wait for and the program path to replace from these
        // variables.
        env.insert(QStringLiteral("BRIVON_UPDATE_PID"), QString::number(old.processId()));
        env.insert(QStringLiteral("BRIVON_UPDATE_PROGRAM"), oldProgram);
        restart.setProcessEnvironment(env);
        restart.start(installed, QStringList());
        QVERIFY(restart.waitForStarted());
        // While the old process lives, the old program is left untouched.
        QCOMPARE(readFile(oldProgram), QByteArray("old"));

        // Once the old process ends, the script has 10 s to move the temp program over the old
        // one, remove the temp file and start the new program.
        old.kill();
        QVERIFY(old.waitForFinished());
        QVERIFY(restart.waitForFinished(10000));
        QCOMPARE(restart.exitCode(), 0);
        QCOMPARE(readFile(oldProgram), newProgram);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/brivonKit-config-temp")));
        QCOMPARE(readFile(folder + QStringLiteral("/new-started")).trimmed(), folder.toUtf8());
    }
};

QTEST_MAIN(tst_Update)
#include "tst_update.moc"
