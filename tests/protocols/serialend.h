/*
 * Opens a pseudo-terminal path raw and non-blocking, and appends every byte read to received while
 * arrivals records, per read chunk, the milliseconds since the last send. Reading happens in the
 * notifier's slot, so data only arrives while the Qt event loop runs.
 */
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

// The tool's end of a simulator's pseudo-terminal.
class SerialEnd : public QObject {
public:
    explicit SerialEnd(const QString& path)
    {
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            return;
        termios tio {};
        ::tcgetattr(m_fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_fd, TCSANOW, &tio);
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char buffer[512];
            ssize_t n;
            // Drains the non-blocking descriptor until read returns nothing, so one notification
            // may add several chunks and arrival times.
            while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
                received.append(buffer, int(n));
                arrivals << int(timer.elapsed());
            }
        });
    }
    ~SerialEnd() override
    {
        delete m_notifier;
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool send(const QByteArray& bytes)
    {
        timer.start();
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    QByteArray received;
    QList<int> arrivals;
    QElapsedTimer timer;

private:
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
