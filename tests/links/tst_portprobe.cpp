/*
 * Checks that port presence is judged correctly, both on this machine and in a fake device folder
 * and sysfs tree built under a temporary directory. portPresence::setRoots points the probe at the
 * fake tree. mySerialPort::isPortPresent is expected to give the same answer as
 * portPresence::systemListsPort. The later tests open a real pty through a symlinked node and then
 * watch the worker's own presence scans. cleanup runs after each test and resets the enumerator,
 * the roots and the settings, so no test sees another's state.
 */
#include "link/myserialport.h"
#include "platform/appsettings.h"
#include "platform/portpresence.h"
#include "testkit.h"
#include "tools/simulatorports.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A device folder and a sysfs tree laid out as the kernel lays out tty devices.
class FakeDeviceTree {
public:
    // Chooses what addPort puts at the node path: nothing, an empty regular file, or a symlink to
    // linkTarget (a pty slave, so the port can really be opened).
    enum class Node { None, File, Link };

    // The class folder must exist before addPort can link entries into it; the device folder is
    // made on the first addPort.
    FakeDeviceTree()
    {
        QDir(root.path()).mkpath(QStringLiteral("sys/class/tty"));
        // Readable by an ordinary user too, as the real trees are.
        QFile::setPermissions(root.path(), QFile::permissions(root.path()) | QFile::ReadOther | QFile::ExeOther);
    }
    QString devices() const { return root.filePath(QStringLiteral("dev")); }
    QString sysfs() const { return root.filePath(QStringLiteral("sys")); }
    QString nodePath(const QString& name) const { return devices() + QLatin1Char('/') + name; }

    // A tty whose parent device is bound to driver (no parent when parent is
    // empty, no driver when driver is empty), with its class entry and node.
    void addPort(const QString& name, const QString& parent, const QString& driver, Node node = Node::File,
        const QString& linkTarget = QString())
    {
        QString device;
        // With no parent, the device sits under devices/virtual/tty and gets no device or driver
        // link; the console, rfcomm, tnt and gadget rows are built this way.
        if (parent.isEmpty()) {
            device = sysfs() + QStringLiteral("/devices/virtual/tty/") + name;
        } else {
            // parent may hold slashes, as in "1-1:1.0/ttyUSB0", so mkpath creates the nested
            // folders.
            const QString parentDir = sysfs() + QStringLiteral("/devices/fake/") + parent;
            device = parentDir + QStringLiteral("/tty/") + name;
            QDir().mkpath(device);
            touch(parentDir + QStringLiteral("/uevent"));
            // A failing QVERIFY here returns from addPort only, but the failure is still recorded
            // for the running test.
            QVERIFY(QFile::link(parentDir, device + QStringLiteral("/device")));
            if (!driver.isEmpty()) {
                const QString driverDir = sysfs() + QStringLiteral("/bus/fake/drivers/") + driver;
                QDir().mkpath(driverDir);
                // Leaving driver empty gives a parent with no driver link, the "parent without
                // driver" row.
                QFile::link(driverDir, parentDir + QStringLiteral("/driver"));
            }
        }
        QDir().mkpath(device);
        touch(device + QStringLiteral("/uevent"));
        // The class entry is a symlink to the device folder, as in the real class/tty folder.
        QVERIFY(QFile::link(device, classEntry(name)));
        QDir().mkpath(devices());
        if (node == Node::File)
            touch(nodePath(name));
        else if (node == Node::Link)
            QVERIFY(QFile::link(linkTarget, nodePath(name)));
    }
    // The class entry of a device that is being taken away: its folder is gone.
    void addDanglingEntry(const QString& name)
    {
        // The target is never created, so the entry dangles; fakeTreeAbsentNames expects such a
        // name to be absent.
        QVERIFY(QFile::link(sysfs() + QStringLiteral("/devices/gone/") + name, classEntry(name)));
    }
    // What unplugging an adapter leaves: neither its node nor its sysfs entry.
    void removePort(const QString& name)
    {
        // Removes every device folder under sys/devices, not just this port's; the tests that call
        // it have a single port.
        QFile::remove(nodePath(name));
        QFile::remove(classEntry(name));
        QDir(sysfs() + QStringLiteral("/devices")).removeRecursively();
    }

private:
    QString classEntry(const QString& name) const { return sysfs() + QStringLiteral("/class/tty/") + name; }
    // Creates an empty file by opening it for writing; an existing file would be truncated.
    static void touch(const QString& path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Deleted with the object, so every test and data row starts from an empty tree.
    QTemporaryDir root;
};

// The LED's state is read from the label's style sheet text; any sheet mentioning green counts.
bool ledIsGreen(const mySerialPort& worker)
{
    return worker.label_portLed->styleSheet().contains(QLatin1String("green"));
}

}

class tst_PortProbe : public QObject {
    Q_OBJECT

private slots:
    // Also clears serial_com, which simulatorPortsStayPresent stores and a later worker would
    // otherwise open.
    void cleanup()
    {
        mySerialPort::setPortEnumerator({});
        portPresence::setRoots(QString(), QString());
        auto s = openAppSettings();
        s->clear();
        s->sync();
    }

    // Every port this machine lists is present, every other tty entry and
    // made-up name is absent, through the worker's seam as well.
    void probeAgreesWithTheSystemList()
    {
        // QSerialPortInfo gives an independent reference list to compare the probe against.
        QStringList listed;
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            listed.append(info.portName());
        for (const QString& name : qAsConst(listed)) {
            QVERIFY2(portPresence::systemListsPort(name), qPrintable(name));
            QVERIFY2(mySerialPort::isPortPresent(name), qPrintable(name));
        }
        // Every real class entry that the system list omits, such as virtual consoles, must be
        // reported absent.
        QStringList absent = QDir(QStringLiteral("/sys/class/tty")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : qAsConst(listed))
            absent.removeAll(name);
        // Empty and dot names, an unlisted number, and relative or absolute paths into sysfs must
        // not pass as port names.
        absent << QString() << QStringLiteral(".") << QStringLiteral("..") << QStringLiteral("ttyUSB987")
               << QStringLiteral("../class/tty/ttyS0") << QStringLiteral("/sys/class/tty/ttyS0");
        // A trailing space or a prefix on a real name must not match; this needs at least one
        // listed port.
        if (!listed.isEmpty())
            absent << listed.first() + QLatin1Char(' ') << QLatin1String("x") + listed.first();
        for (const QString& name : qAsConst(absent)) {
            QVERIFY2(!portPresence::systemListsPort(name), qPrintable(name));
            QVERIFY2(!mySerialPort::isPortPresent(name), qPrintable(name));
        }
    }

    void fakeTree_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<int>("node");
        QTest::addColumn<bool>("present");
        // Node goes through the data table as an int and is cast back in fakeTree.
        const int file = int(FakeDeviceTree::Node::File);
        const int none = int(FakeDeviceTree::Node::None);
        QTest::newRow("usb adapter") << "ttyUSB0" << "1-1:1.0/ttyUSB0" << "ftdi_sio" << file << true;
        QTest::newRow("acm modem") << "ttyACM0" << "1-2:1.0" << "cdc_acm" << file << true;
        QTest::newRow("onboard uart on a port device") << "ttyS0" << "00:00:0.0" << "port" << file << true;
        QTest::newRow("parent without driver") << "ttyAMA0" << "fe201000.serial" << "" << file << true;
        QTest::newRow("listed without a node") << "ttyUSB1" << "1-3:1.0/ttyUSB1" << "pl2303" << none << true;
        // Parentless entries are told apart by name alone: tty1, rfcomm256 and rfcommX are absent,
        // while rfcomm0, tnt0 and ttyGS0 are present.
        QTest::newRow("virtual console") << "tty1" << "" << "" << file << false;
        QTest::newRow("bluetooth rfcomm") << "rfcomm0" << "" << "" << file << true;
        QTest::newRow("rfcomm number too high") << "rfcomm256" << "" << "" << file << false;
        QTest::newRow("rfcomm without number") << "rfcommX" << "" << "" << file << false;
        QTest::newRow("null-modem pair") << "tnt0" << "" << "" << file << true;
        QTest::newRow("usb gadget") << "ttyGS0" << "" << "" << file << true;
        // A serial8250 parent bound to the serial8250 driver counts as absent, with or without a
        // node.
        QTest::newRow("serial8250 placeholder") << "ttyS5" << "serial8250" << "serial8250" << file << false;
        QTest::newRow("serial8250 without node") << "ttyS6" << "serial8250" << "serial8250" << none << false;
    }
    void fakeTree()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QString, driver);
        QFETCH(int, node);
        QFETCH(bool, present);
        FakeDeviceTree tree;
        tree.addPort(name, parent, driver, FakeDeviceTree::Node(node));
        portPresence::setRoots(tree.devices(), tree.sysfs());
        QCOMPARE(portPresence::systemListsPort(name), present);
        QCOMPARE(mySerialPort::isPortPresent(name), present);
        // Its node's path names the same port; a path elsewhere names none.
        QCOMPARE(portPresence::systemListsPort(tree.nodePath(name)), present);
        QVERIFY(!portPresence::systemListsPort(QStringLiteral("/elsewhere/") + name));
    }

    void fakeTreeAbsentNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("not in the tree") << "ttyUSB9";
        QTest::newRow("entry whose device is gone") << "ttyUSB3";
        QTest::newRow("empty") << "";
        QTest::newRow("parent folder") << "..";
        // A relative path that climbs out of the class folder to a real device folder must still
        // be rejected.
        QTest::newRow("path out of the class folder") << "../../devices/fake/1-1:1.0/ttyUSB0";
    }
    void fakeTreeAbsentNames()
    {
        QFETCH(QString, name);
        FakeDeviceTree tree;
        tree.addPort(QStringLiteral("ttyUSB0"), QStringLiteral("1-1:1.0/ttyUSB0"), QStringLiteral("ftdi_sio"));
        tree.addDanglingEntry(QStringLiteral("ttyUSB3"));
        portPresence::setRoots(tree.devices(), tree.sysfs());
        QVERIFY(portPresence::systemListsPort(QStringLiteral("ttyUSB0")));
        QVERIFY(!portPresence::systemListsPort(name));
    }

    // An open adapter that is pulled out (node and sysfs entry gone) is closed
    // by the next presence scan; until then every scan finds it present.
    void unpluggedAdapterIsClosedByTheScan()
    {
        // The pty gives the fake node's symlink a real terminal, so the worker can actually open
        // ttyUSB0.
        testkit::PtyPair pty;
        QVERIFY(pty.isOpen());
        FakeDeviceTree tree;
        tree.addPort(QStringLiteral("ttyUSB0"), QStringLiteral("1-1:1.0/ttyUSB0"), QStringLiteral("ftdi_sio"),
            FakeDeviceTree::Node::Link, pty.slavePath());
        portPresence::setRoots(tree.devices(), tree.sysfs());
        const QString path = tree.nodePath(QStringLiteral("ttyUSB0"));
        // The list came from a system that had the adapter; the scans ask the system.
        mySerialPort::setPortEnumerator([path] { return QList<SerialPortEntry>{{path, QStringLiteral("FT232R")}}; });
        mySerialPort worker(nullptr);
        mySerialPort::setPortEnumerator({});
        worker.pushButton_openport->click();
        QVERIFY(worker.isPortOpen());
        QVERIFY(testkit::waitUntil([&] { return ledIsGreen(worker); }, 2000));
        // Once the LED is green, the port must stay open through the wait, so scans taken
        // meanwhile find it present.
        QTest::qWait(350);
        QVERIFY(worker.isPortOpen());

        // The pty itself stays open, so only a presence scan that no longer finds the node and
        // entry can close the worker's port.
        tree.removePort(QStringLiteral("ttyUSB0"));
        QVERIFY(testkit::waitUntil([&] { return !worker.isPortOpen(); }, 2000));
        QVERIFY(testkit::waitUntil([&] { return !ledIsGreen(worker); }, 2000));
    }

    // An on-board port that this program holds open is held in exclusive use:
    // for an ordinary user, asking its node whether it is real fails as busy,
    // and the scan must not take that for a missing port.
    void openOnboardPortStaysPresentForAnOrdinaryUser()
    {
        testkit::PtyPair pty;
        QVERIFY(pty.isOpen());
        // Others get read and write on the slave, so the unprivileged child's probe fails only
        // because this process holds the port open.
        QVERIFY(QFile::setPermissions(pty.slavePath(), QFile::permissions(pty.slavePath()) | QFile::ReadOther | QFile::WriteOther));
        FakeDeviceTree tree;
        tree.addPort(QStringLiteral("ttyS1"), QStringLiteral("serial8250"), QStringLiteral("serial8250"),
            FakeDeviceTree::Node::Link, pty.slavePath());
        portPresence::setRoots(tree.devices(), tree.sysfs());
        QSerialPort port(pty.slavePath());
        QVERIFY(port.open(QIODevice::ReadWrite));

        // The ids are dropped in a child so that the test process keeps its own user.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const uid_t nobody = 65534;
            // setgid must come first because after setuid the process can no longer change its
            // group. Exit code 2 separates a failed drop from the probe answering absent (1), and
            // _exit skips the child's Qt teardown.
            if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(2);
            ::_exit(portPresence::systemListsPort(QStringLiteral("ttyS1")) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        // Only exit code 0, the probe answering present, passes.
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // The simulator launcher lists the system's ports and its own paths, and
    // its paths stay present for the scan.
    void simulatorPortsStayPresent()
    {
        testkit::PtyPair pty;
        QVERIFY(pty.isOpen());
        installSimulatorPorts({pty.slavePath()});
        // availablePorts must list systemPorts in order, followed by the installed pty path marked
        // simulator.
        QList<SerialPortEntry> expected = mySerialPort::systemPorts();
        expected.append({pty.slavePath(), QStringLiteral("simulator")});
        const QList<SerialPortEntry> listed = mySerialPort::availablePorts();
        QCOMPARE(listed.size(), expected.size());
        for (int i = 0; i < listed.size(); ++i)
            QCOMPARE(listed.at(i).portName, expected.at(i).portName);
        for (const SerialPortEntry& port : listed)
            QVERIFY2(mySerialPort::isPortPresent(port.portName), qPrintable(port.portName));
        // A pts path that was never installed is absent.
        QVERIFY(!mySerialPort::isPortPresent(QStringLiteral("/dev/pts/987654")));

        {
            auto s = openAppSettings();
            // The settings object is scoped and synced before the worker is built, which then
            // opens the stored simulator port on click.
            s->setValue(QStringLiteral("serial_com"), pty.slavePath() + QStringLiteral(" simulator"));
            s->sync();
        }
        mySerialPort worker(nullptr);
        worker.pushButton_openport->click();
        QVERIFY(worker.isPortOpen());
        QTest::qWait(350);
        QVERIFY(worker.isPortOpen());
    }
};

QTEST_MAIN(tst_PortProbe)
#include "tst_portprobe.moc"
