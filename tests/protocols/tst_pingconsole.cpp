// The ping console with a fake "ping" first in PATH that prints its argv:
// the arguments it gets, its error output shown, a ping that cannot start,
// and the window deleted on close.
#include "protocols/pingconsole.h"
#include "ptywindow.h"
#include "testkit.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

// Opens ping consoles with a fake ping found first on PATH and checks what the console shows.
class TestPingConsole : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void arguments_data();
    void arguments();
    void outputCutAtNul();
    void pingThatCannotStart();
    void eachPressItsOwnWindow();

private:
    // The console's output is the text of the label named label_pingOutput.
    static QString output(QWidget* console) { return console->findChild<QLabel*>("label_pingOutput")->text(); }
    // Holds the fake script for the whole run; the directory lives as long as the test object.
    QTemporaryDir fakeBin;
    // The PATH at start, used to rebuild PATH after pingThatCannotStart.
    QByteArray path;
};

void TestPingConsole::initTestCase()
{
    path = qgetenv("PATH");
    // The script prints "ab", a NUL and "cd" when "nul" is the first or sixth argument (the
    // console passes -c 4 -W 2 -- before the address, so the address is sixth). Otherwise it
    // prints each argument in brackets, writes usage to stderr and exits with 2.
    QVERIFY(ptywindow::installFakeProgram(fakeBin, "ping",
        "if [ \"$1\" = nul ] || [ \"$6\" = nul ]; then printf 'ab\\000cd'; exit 0; fi\n"
        "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\necho 'usage: ping host' >&2\nexit 2\n"));
}

void TestPingConsole::arguments_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    const QString options = "[-c]\n[4]\n[-W]\n[2]\n";
    const QString usage = "usage: ping host\n";
    // The address goes after "--" as one argument, trimmed, and stderr follows stdout in the
    // output.
    QTest::newRow("address") << "192.168.1.10" << options + "[--]\n[192.168.1.10]\n" + usage;
    QTest::newRow("blanks around") << "  192.168.1.10\t" << options + "[--]\n[192.168.1.10]\n" + usage;
    QTest::newRow("blank inside") << "192.168.1.10 -c 1" << options + "[--]\n[192.168.1.10 -c 1]\n" + usage;
    QTest::newRow("option-like") << "-h" << options + "[--]\n[-h]\n" + usage;
    // The address reaches ping as a single argument and is never run by a shell; arguments()
    // checks that no file x was made.
    QTest::newRow("shell characters") << "1.2.3.4; touch x" << options + "[--]\n[1.2.3.4; touch x]\n" + usage;
    // An empty or blank-only address adds neither "--" nor an address.
    QTest::newRow("empty") << "" << options + usage;
    QTest::newRow("blanks only") << "   " << options + usage;
}

void TestPingConsole::arguments()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    QWidget* console = openPingConsole(address);
    QCOMPARE(output(console), shown);
    QVERIFY(!QFile::exists("x"));
    QVERIFY(console->isVisible());
    QVERIFY(console->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(console->windowTitle().isEmpty());
    QPointer<QWidget> watched(console);
    console->close();
    // Closing deletes the console; the QPointer turns null once it is gone.
    QVERIFY(testkit::waitUntil([&] { return watched.isNull(); }, 2000));
}

void TestPingConsole::outputCutAtNul()
{
    // The shown output stops at the NUL byte, leaving "ab".
    QWidget* console = openPingConsole("nul");
    QCOMPARE(output(console), QStringLiteral("ab"));
    delete console;
}

void TestPingConsole::pingThatCannotStart()
{
    QTemporaryDir empty;
    // With an empty PATH no ping is found. PATH is rebuilt right after opening, with the fake
    // directory first.
    qputenv("PATH", empty.path().toLocal8Bit());
    QWidget* console = openPingConsole("192.168.1.10");
    qputenv("PATH", fakeBin.path().toLocal8Bit() + ":" + path);
    QVERIFY(!output(console).isEmpty());
    // The console must show some failure text, not the running placeholder.
    QVERIFY(output(console) != QStringLiteral("> ..."));
    delete console;
}

void TestPingConsole::eachPressItsOwnWindow()
{
    const int before = QApplication::topLevelWidgets().size();
    QList<QWidget*> consoles;
    for (int i = 0; i < 3; ++i)
        consoles << openPingConsole("10.0.0.1");
    // Each open adds one top-level window, and the three pointers are distinct.
    QCOMPARE(QApplication::topLevelWidgets().size(), before + 3);
    QCOMPARE(QSet<QWidget*>(consoles.begin(), consoles.end()).size(), 3);
    qDeleteAll(consoles);
}

QTEST_MAIN(TestPingConsole)
#include "tst_pingconsole.moc"
