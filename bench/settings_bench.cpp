// Reads config.ini as the program opens it (openAppSettings: QSettings on the
// file with our INI format): files of unclosed "[ab" section lines, as a
// damaged file may hold, and plain files of "key=value" lines of the same
// sizes. One "name: value unit" line per figure, the median of the reads.
//
//     settings_bench [reads per file, 5 unless given]
#include "platform/appsettings.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray unclosedSections(int size)
{
    QByteArray text;
    text.reserve(size);
    while (text.size() + 4 <= size)
        text += "[ab\n";
    return text;
}

QByteArray plainLines(int size)
{
    QByteArray text("[General]\n");
    text.reserve(size);
    for (int i = 0;; ++i) {
        const QByteArray line = "key" + QByteArray::number(i).rightJustified(6, '0') + "=value of a setting\n";
        if (text.size() + line.size() > size)
            break;
        text += line;
    }
    return text;
}

void print(const QByteArray& name, double value, const char* unit)
{
    std::printf("%s: %.2f %s\n", name.constData(), value, unit);
    std::fflush(stdout);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reads = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "settings_bench: no temporary folder\n");
        return 1;
    }

    struct Sample {
        const char* name;
        QByteArray (*make)(int);
        const char* key; // a key the read must find, or none
    };
    const Sample samples[] = {
        {"unclosed sections", unclosedSections, nullptr},
        {"plain", plainLines, "key000001"},
    };
    int folders = 0;
    for (const int kilobytes : {256, 1024, 2048}) {
        for (const Sample& sample : samples) {
            const QByteArray text = sample.make(kilobytes * 1024);
            std::vector<double> ms;
            for (int read = 0; read < reads; ++read) {
                // A folder of its own each time: QSettings answers a file it
                // has read already from memory.
                const QString config = home.filePath(QString::number(++folders));
                qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
                const QString path = platformPaths::settingsFile();
                QFile file(path);
                if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly)
                    || file.write(text) != text.size() || !file.flush()) {
                    std::fprintf(stderr, "settings_bench: %s not written\n", qPrintable(path));
                    return 1;
                }
                file.close();

                QElapsedTimer timer;
                timer.start();
                auto settings = openAppSettings();
                const QVariant value = settings->value(QLatin1String(sample.key ? sample.key : "serial_com"));
                ms.push_back(double(timer.nsecsElapsed()) / 1e6);
                if (sample.key && value.toString() != QLatin1String("value of a setting")) {
                    std::fprintf(stderr, "settings_bench: %s not read from %s\n", sample.key, qPrintable(path));
                    return 1;
                }
            }
            std::sort(ms.begin(), ms.end());
            print(QByteArray("read ") + sample.name + ' ' + QByteArray::number(kilobytes) + " KB", ms[ms.size() / 2],
                "ms");
        }
    }
    return 0;
}
