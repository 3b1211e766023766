#include "link/commandtransport.h"

QByteArray sendCmdAndWait(const char* data, quint16 len, uint timeout_ms)
{
    Q_UNUSED(data);
    Q_UNUSED(len);
    Q_UNUSED(timeout_ms);
    return QByteArray();
}

QByteArray sendCmdStringAndWait(QString cmd, uint timeout_ms)
{
    const QByteArray bytes = cmd.toUtf8();
    return sendCmdAndWait(bytes.constData(), quint16(bytes.size()), timeout_ms);
}

QByteArray hexStr2ByteArray(QString& hex)
{
    hex.remove(QLatin1Char(' '));
    QByteArray bytes;
    for (int k = 0; 2 * k < hex.size(); ++k) {
        bool ok = false;
        const int value = hex.mid(2 * k, 2).toInt(&ok, 16);
        bytes.append(char(ok ? value & 0xFF : 0));
    }
    return bytes;
}

bool hexStr2ByteArrayChecked(const QString& hex, QByteArray* bytes)
{
    QString digits = hex;
    digits.remove(QLatin1Char(' '));
    if (digits.isEmpty())
        return false;
    for (const QChar c : qAsConst(digits)) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    }
    if (bytes)
        *bytes = hexStr2ByteArray(digits);
    return true;
}
