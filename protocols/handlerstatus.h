#pragma once

// What the device handlers report on the status indicator.

#include <QString>
#include <QtGlobal>

namespace handlerStatus {
// Ticks of the main timer before an unanswered command times out.
constexpr quint32 countdownTicks = 2000;
inline const QString setOk = QStringLiteral("设置成功");
inline const QString setFailed = QStringLiteral("设置失败");
inline const QString readOk = QStringLiteral("读取成功");
inline const QString readFailed = QStringLiteral("读取失败");
// A form value that cannot be sent as it stands.
inline const QString badValue = QStringLiteral("参数有误");
}
