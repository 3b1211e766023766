/*
 * Checks that the role returned by a remembered login decides which parameter rows and tabs the
 * window's real form builders create. The parent test starts this same executable again with the
 * child option and a role. The child serves the login and user-information replies from a local
 * HTTP server and builds one MainWindow. It then prints a single REPORT JSON line describing four
 * watched model pages. The parent picks that line out of standard output and compares it with the
 * data table: level, account button, request order, row counts, roll-id row placement and gateway
 * tabs.
 */
#include "cloudfixture.h"

#include "app/mainwindow.h"
#include "cloud/accountlogin.h"
#include "common/registry.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <cstdio>
#include <testkit.h>

using namespace cloudfixture;

namespace {
// The argument that marks a child run; main hands the value after it to startWindowAtRole as the
// role.
const QString childOption = QStringLiteral("--window-at-role");

// Which page is read depends only on position, an index into registryView(); model is just the key
// the report and the expected row counts use.
struct Watched {
    const char* model;
    int position;
};
// Two module pages and two gateway pages; the test applies the same gatewayRows and gatewayTabs to
// both GW_ entries.
const Watched watched[] = {{"RM1104", 4}, {"RM1104_CD", 25}, {"GW_D48", 20}, {"GW_D48B", 21}};

// The rows and tabs of one model's page as the window built them.
QJsonObject describePage(const deviceModel_ts& model)
{
    QJsonObject page;
    QJsonArray keys;
    bool rollInForm = false;
    // Keys are appended in paramsList order with no deduplication, so a repeated key counts twice
    // toward the row count.
    for (const itemUnit_ts& row : model.paramsList) {
        keys.append(row.key);
        // True only when the set_rollId row has an editor that lies inside the model's form
        // widget. A null editor, a null form or an editor outside the form gives false. If the key
        // repeats, the last such row decides.
        if (row.key == QLatin1String("set_rollId"))
            rollInForm = row.lineEdit && model.formWidget && model.formWidget->isAncestorOf(row.lineEdit);
    }
    page[QStringLiteral("keys")] = keys;
    page[QStringLiteral("rollInForm")] = rollInForm;
    QJsonArray tabs;
    // findChild returns the first QTabWidget among the form's descendants; a form without one
    // reports an empty tab list.
    if (auto* tabWidget = model.formWidget ? model.formWidget->findChild<QTabWidget*>() : nullptr) {
        for (int i = 0; i < tabWidget->count(); ++i)
            tabs.append(tabWidget->tabText(i));
    }
    page[QStringLiteral("tabs")] = tabs;
    return page;
}

// The child run: a remembered login answered with the given role, then the
// window with the catalogue of the program. Prints one report line; the
// window's end ends the process with the program's own exit status.
int startWindowAtRole(int role)
{
    // Listens on a local port; exit code 3 on failure makes the parent's exit-code check fail and
    // print the stderr tail.
    testkit::LocalHttpServer server;
    if (!server.listen())
        return 3;
    // The role goes into the user-information reply; role 254, for example, gives
    // {"code":200,"message":[{"role":254}]}.
    server.setReply("/user_infor/login", jsonReply(200, okBody));
    server.setReply("/user_infor/get",
        jsonReply(200, QStringLiteral(R"({"code":200,"message":[{"role":%1}]})").arg(role).toUtf8()));
    // The settings are written before the window exists, because the parent expects the login and
    // get requests to come from the window's construction.
    setSetting("api_baseUrl", server.baseUrl());
    setSetting("login_flag", "OK");
    setSetting("account_name", "root");

    // No event loop runs between construction and the report, so everything the report reads must
    // be in place when the constructor returns.
    auto* window = new MainWindow;
    QJsonObject report;
    report[QStringLiteral("level")] = account_ui->user_clientLevel;
    report[QStringLiteral("account")] = account_ui->pushButton_account->text();
    report[QStringLiteral("accountSize")] = QStringLiteral("%1x%2")
                                                .arg(account_ui->pushButton_account->width())
                                                .arg(account_ui->pushButton_account->height());
    QJsonArray paths;
    // Requests are listed in arrival order; the parent checks only the first two.
    for (const testkit::HttpRequest& request : server.requests())
        paths.append(QString::fromLatin1(request.path));
    report[QStringLiteral("requests")] = paths;
    for (const Watched& w : watched)
        report[QLatin1String(w.model)] = describePage(registryView().at(w.position));
    // One compact line with a fixed prefix lets the parent find it among other output. It is
    // flushed before the window is deleted, since that deletion ends the process.
    std::fprintf(stdout, "REPORT %s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    delete window;
    return 4; // not reached: the window's end exits
}

// Non-string elements become empty strings; a value that is not an array gives an empty list.
QStringList texts(const QJsonValue& array)
{
    QStringList list;
    for (const QJsonValue& v : array.toArray())
        list << v.toString();
    return list;
}
}

// A remembered login happens before the window builds its forms: the role
// it brings decides which rows and tabs the real builders put in them. Each
// level is a program run of its own, since the window is built once per
// process.
class tst_StartLevel : public QObject {
    Q_OBJECT

private slots:
    // Rows grow with the role: gateway pages have 45, 54 and 64 rows. Only role 255 adds the
    // roll-id row, which is why the module and countdown pages go from 16 and 29 to 17 and 30.
    void rightsShapeTheBuiltForms_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("moduleRows");
        QTest::addColumn<int>("countdownRows");
        QTest::addColumn<int>("gatewayRows");
        QTest::addColumn<QStringList>("gatewayTabs");
        QTest::addColumn<bool>("rollRow");

        // Tabs present at every level; higher roles append their extra tabs after these, in the
        // order listed.
        const QStringList everyone {"基本参数", "串口参数", "无线参数", "以太网参数", "数据通道参数"};
        QTest::newRow("role 253") << 253 << 16 << 29 << 45 << everyone << false;
        QTest::newRow("role 254") << 254 << 16 << 29 << 54 << everyone + QStringList{"配置通道参数"} << false;
        QTest::newRow("role 255") << 255 << 17 << 30 << 64 << everyone + QStringList{"配置通道参数", "通道参数"}
                                  << true;
    }

    void rightsShapeTheBuiltForms()
    {
        QFETCH(int, role);
        QFETCH(int, moduleRows);
        QFETCH(int, countdownRows);
        QFETCH(int, gatewayRows);
        QFETCH(QStringList, gatewayTabs);
        QFETCH(bool, rollRow);

        QProcess child;
        // applicationFilePath is this test binary, so the child enters main and takes the
        // childOption branch.
        child.start(QCoreApplication::applicationFilePath(), {childOption, QString::number(role)});
        // A child that hangs fails the row after 60 s instead of blocking the run.
        QVERIFY(child.waitForFinished(60000));
        // Read before the checks so a nonzero exit can report the last 2000 characters of the
        // child's traces.
        const QString traces = QString::fromUtf8(child.readAllStandardError());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(traces.right(2000)));
        // The destructor's trace on stderr shows that the process ended through the window's
        // teardown.
        QVERIFY(traces.contains(QStringLiteral("~MainWindow")));
        QJsonObject report;
        // If several REPORT lines appear, the last one wins. mid(7) drops the seven-character
        // "REPORT " prefix, and invalid JSON yields an empty object, which the next check rejects.
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("REPORT "))
                report = QJsonDocument::fromJson(line.mid(7)).object();
        }
        QVERIFY(!report.isEmpty());

        QCOMPARE(report.value("level").toInt(), role);
        QCOMPARE(report.value("account").toString(), QStringLiteral("root"));
        QCOMPARE(report.value("accountSize").toString(), QStringLiteral("70x70"));
        // Later requests may follow; only the login-then-get order at the start is fixed.
        QCOMPARE(texts(report.value("requests")).mid(0, 2), (QStringList{"/user_infor/login", "/user_infor/get"}));

        const QMap<QString, int> rowCounts {
            {"RM1104", moduleRows}, {"RM1104_CD", countdownRows}, {"GW_D48", gatewayRows}, {"GW_D48B", gatewayRows}};
        for (const Watched& w : watched) {
            const QJsonObject page = report.value(QLatin1String(w.model)).toObject();
            const QStringList keys = texts(page.value("keys"));
            const QString rows = QStringLiteral("%1: %2 rows").arg(w.model).arg(keys.size());
            QVERIFY2(keys.size() == rowCounts.value(w.model), qPrintable(rows));
            // The roll-id row must be both present and placed inside the form exactly when the
            // role grants it.
            QVERIFY2(keys.contains(QStringLiteral("set_rollId")) == rollRow, w.model);
            QVERIFY2(page.value("rollInForm").toBool() == rollRow, w.model);
            if (QByteArray(w.model).startsWith("GW_"))
                QCOMPARE(texts(page.value("tabs")), gatewayTabs);
        }
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Index 0 is the program path, so a real option is at 1 or later. If the option comes last,
    // value(at + 1) is empty and the role becomes 0.
    const int at = app.arguments().indexOf(childOption);
    if (at > 0)
        return startWindowAtRole(app.arguments().value(at + 1).toInt());
    tst_StartLevel test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startlevel.moc"
