/*
 * Decides whether one serial port would appear in the system port list. On Linux it checks the
 * port's sysfs tty class entry, its parent device and its driver link, and for serial8250 ports
 * the device node itself. Elsewhere it searches QSerialPortInfo's full list. The device and sysfs
 * roots are read and replaced only under rootsMutex.
 */
#include "platform/portpresence.h"

#include <QFile>
#include <QMutex>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSerialPortInfo>
#include <algorithm>
#endif

namespace {
QMutex rootsMutex;
QString deviceRoot = QStringLiteral("/dev");
QString sysfsRoot = QStringLiteral("/sys");

#ifdef Q_OS_LINUX
bool exists(const QByteArray& path)
{
    return ::access(path.constData(), F_OK) == 0;
}

bool isDirectory(const QByteArray& path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QByteArray linkTargetName(const QByteArray& path)
{
    char target[PATH_MAX];
    const ssize_t size = ::readlink(path.constData(), target, sizeof target);
    // A failed read, an empty target, or a target that fills the whole buffer and may be cut short
    // gives an empty name.
    if (size <= 0 || size >= ssize_t(sizeof target))
        return QByteArray();
    const QByteArray text(target, int(size));
    // Keeps only the last path part; for example, "../../bus/platform/drivers/serial8250" gives
    // "serial8250". With no "/", lastIndexOf gives -1 and the whole text is kept.
    return text.mid(text.lastIndexOf('/') + 1);
}

// The serial8250 driver registers placeholder ports that have no UART behind them.
bool isRealSerial8250(const QByteArray& node)
{
    const int fd = ::open(node.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // An open serial port is held in exclusive use, which keeps an ordinary
    // user out; a placeholder could not have been opened at all.
    if (fd < 0)
        return errno == EBUSY;
    serial_struct info {};
    // The port counts as real only when TIOCGSERIAL succeeds and reports a UART type other than
    // PORT_UNKNOWN; the node is closed in both cases.
    const bool real = ::ioctl(fd, TIOCGSERIAL, &info) != -1 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return real;
}

bool listedWithoutParent(const QString& name)
{
    if (name.startsWith(QLatin1String("rfcomm"))) {
        bool ok = false;
        // Only rfcomm0 to rfcomm255 count. A name such as "rfcommX", or a number outside that
        // range, falls through to the tnt and ttyGS checks.
        const int number = name.midRef(6).toInt(&ok);
        if (ok && number >= 0 && number <= 255)
            return true;
    }
    return name.startsWith(QLatin1String("tnt")) || name.startsWith(QLatin1String("ttyGS"));
}
#endif
}

namespace portPresence {

void setRoots(const QString& devices, const QString& sysfs)
{
    QMutexLocker lock(&rootsMutex);
    deviceRoot = devices.isEmpty() ? QStringLiteral("/dev") : devices;
    sysfsRoot = sysfs.isEmpty() ? QStringLiteral("/sys") : sysfs;
}

bool systemListsPort(const QString& portName)
{
#ifdef Q_OS_LINUX
    QString devices;
    QString sysfs;
    {
        // The roots are copied under the lock so that the file checks below run without holding
        // it.
        QMutexLocker lock(&rootsMutex);
        devices = deviceRoot;
        sysfs = sysfsRoot;
    }
    QString name = portName;
    // A full node path is reduced to its name; for example, "/dev/ttyUSB0" with root "/dev" gives
    // "ttyUSB0".
    if (name.startsWith(devices + QLatin1Char('/')))
        name = name.mid(devices.size() + 1);
    // Empty names, "." and "..", and names that hold "/" are refused, so the built sysfs path
    // stays inside the tty class folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        return false;

    const QByteArray entry = QFile::encodeName(sysfs + QStringLiteral("/class/tty/") + name);
    // A class entry is a device only while its folder holds a uevent file.
    if (!exists(entry + "/uevent"))
        return false;
    // Without a device folder the tty has no parent, and it is listed only under the rfcomm, tnt
    // and ttyGS names.
    if (!isDirectory(entry + "/device"))
        return listedWithoutParent(name);
    // Only serial8250 ports get the device-node probe; any other driver counts as present.
    if (linkTargetName(entry + "/device/driver") == "serial8250")
        return isRealSerial8250(QFile::encodeName(devices + QLatin1Char('/') + name));
    return true;
#else
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    return std::any_of(ports.begin(), ports.end(),
        [&portName](const QSerialPortInfo& info) { return info.portName() == portName; });
#endif
}

}
