/*
 * Builds a throwaway certificate authority and broker certificates by running the openssl command
 * line, and reads the CPU time the process has used. make() must succeed first, because
 * makeServer() signs with the ca.crt and ca.key it leaves behind. brokerConfig() then names those
 * files for a broker configuration. Every file lives in the QTemporaryDir, which is removed
 * together with the TestCa object.
 */
#pragma once

// A test CA and broker certificates made with the openssl command, and the
// process CPU time for telling a wait from a spin.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ctime>

namespace linktest {

inline double processCpuSeconds()
{
    timespec t {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Sums the CPU time of every thread in the process, in seconds. Tests compare it with elapsed
    // wall time to tell a sleeping wait from a busy loop.
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class TestCa {
public:
    bool make()
    {
        if (!dir.isValid())
            return false;
        return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=brivon test CA",
                   "-keyout", path("ca.key"), "-out", path("ca.crt")});
    }
    // A broker certificate for the given subjectAltName ("IP:127.0.0.1").
    bool makeServer(const QString& name, const QString& altName)
    {
        QFile ext(path(name + ".ext"));
        if (!ext.open(QIODevice::WriteOnly))
            return false;
        ext.write("subjectAltName=" + altName.toUtf8() + "\n");
        ext.close();
        return run({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=broker", "-keyout", path(name + ".key"),
                   "-out", path(name + ".csr")})
            && run({"x509", "-req", "-in", path(name + ".csr"), "-CA", path("ca.crt"), "-CAkey", path("ca.key"),
                "-CAcreateserial", "-days", "2", "-extfile", path(name + ".ext"), "-out", path(name + ".crt")});
    }
    QString brokerConfig(const QString& name) const
    {
        return QStringLiteral("cafile %1\ncertfile %2\nkeyfile %3\n").arg(path("ca.crt"), path(name + ".crt"), path(name + ".key"));
    }
    QString path(const QString& file) const { return dir.filePath(file); }

private:
    // Output and errors are merged and printed only when the exit code is nonzero. Running longer
    // than 30 s or crashing also counts as failure.
    bool run(const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), args);
        if (!p.waitForFinished(30000))
            return false;
        if (p.exitCode() != 0)
            qWarning("openssl: %s", p.readAll().constData());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QTemporaryDir dir;
};

}
