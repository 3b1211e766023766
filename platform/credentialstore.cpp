/*
 * Turns QtKeychain's asynchronous read, write and delete jobs into blocking calls. Each job runs
 * inside a local event loop that ends on the job's finished signal or on a single-shot deadline.
 * resultOf maps the outcome to Ok, NotFound or Unreachable. release then deletes the job, or
 * leaves it to delete itself, depending on whether it finished.
 */
#include "platform/credentialstore.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>
#include <qt5keychain/keychain.h>

namespace credentialStore {
namespace {
// Shared by every call and by the log message; setTimeoutMs affects only the calls that start
// after it.
int timeoutMs = 5000;

// Runs a job and waits for it; false when the bound passed first.
bool runJob(QKeychain::Job* job)
{
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // The deadline starts before the job, so the bound also covers start(). The job may report
    // during start(), before the loop runs; exec() would then wait for the deadline, because the
    // earlier quit() has no effect, which is why finished is checked first.
    job->start();
    if (!finished)
        loop.exec();
    return finished;
}

Result resultOf(QKeychain::Job* job, bool finished)
{
    if (!finished) {
        qDebug() << "credential store: no answer within" << timeoutMs << "ms";
        return Result::Unreachable;
    }
    switch (job->error()) {
    case QKeychain::NoError: return Result::Ok;
    case QKeychain::EntryNotFound: return Result::NotFound;
    default:
        qDebug() << "credential store:" << job->errorString();
        return Result::Unreachable;
    }
}

// A job that did not finish in time may still report later; it deletes
// itself then instead of being destroyed under the pending D-Bus call.
void release(QKeychain::Job* job, bool finished)
{
    if (finished)
        delete job;
    else
        job->setAutoDelete(true);
}
}

QString serviceName()
{
    return QStringLiteral("brivonKit-config");
}

void setTimeoutMs(int ms)
{
    timeoutMs = ms;
}

Result read(const QString& entry, QString* secret)
{
    auto* job = new QKeychain::ReadPasswordJob(serviceName());
    // Auto-delete is off so that the job outlives its finished signal until its error and text
    // have been read; release settles its lifetime afterwards.
    job->setAutoDelete(false);
    job->setKey(entry);
    const bool finished = runJob(job);
    const Result result = resultOf(job, finished);
    // secret may be null when a caller only tests whether the entry exists; it is left untouched
    // unless the result is Ok.
    if (result == Result::Ok && secret)
        *secret = job->textData();
    release(job, finished);
    return result;
}

Result write(const QString& entry, const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(serviceName());
    job->setAutoDelete(false);
    job->setKey(entry);
    job->setTextData(secret);
    const bool finished = runJob(job);
    const Result result = resultOf(job, finished);
    release(job, finished);
    return result;
}

Result remove(const QString& entry)
{
    auto* job = new QKeychain::DeletePasswordJob(serviceName());
    job->setAutoDelete(false);
    job->setKey(entry);
    const bool finished = runJob(job);
    const Result result = resultOf(job, finished);
    release(job, finished);
    return result;
}
}
