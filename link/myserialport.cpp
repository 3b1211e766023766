#include "link/myserialport.h"

#include <QLabel>

mySerialPort* mySerialPort_handle = nullptr;

mySerialPort::mySerialPort(QObject* parent)
    : QThread(parent)
{
    uiLayout = new QHBoxLayout;
    uiLayout->addWidget(new QLabel(QStringLiteral("串口选择")));
}

mySerialPort::~mySerialPort()
{
    stopWorker();
}

QHBoxLayout* mySerialPort::getUi()
{
    return uiLayout;
}

void mySerialPort::write(const char* data, qlonglong len)
{
    Q_UNUSED(data);
    Q_UNUSED(len);
}

QByteArray mySerialPort::getRecv(int timeout_ms)
{
    Q_UNUSED(timeout_ms);
    return QByteArray();
}

void mySerialPort::stopWorker()
{
    requestInterruption();
    wait();
}

void mySerialPort::run()
{
}
