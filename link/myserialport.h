#pragma once

#include <QByteArray>
#include <QHBoxLayout>
#include <QThread>

// The serial port, its control row and the frame-gap worker thread.
class mySerialPort : public QThread {
    Q_OBJECT
public:
    explicit mySerialPort(QObject* parent);
    ~mySerialPort() override;

    QHBoxLayout* getUi();
    void write(const char* data, qlonglong len);
    QByteArray getRecv(int timeout_ms);
    // Ends the worker loop and waits for the thread.
    void stopWorker();

protected:
    void run() override;

private:
    QHBoxLayout* uiLayout = nullptr;
};

extern mySerialPort* mySerialPort_handle;
