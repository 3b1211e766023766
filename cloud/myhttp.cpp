#include "cloud/myhttp.h"

#include <QDebug>
#include <QEventLoop>
#include <QHostAddress>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {
int transferTimeout = 15000;

QString tracePrefix(int line, const char* method)
{
    return QStringLiteral("%1 - [Info ] (%2-%3 %4): ")
        .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")))
        .arg(QStringLiteral("MyHttp"))
        .arg(line)
        .arg(QLatin1String(method));
}

#define HTTP_TRACE(method) qDebug().noquote() << tracePrefix(__LINE__, method)

// Password hashes travel on these requests: plain http is accepted only
// when it cannot leave the machine.
bool addressAllowed(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

enum class Verb { Get, Post };

// *endedByDeadline is set before the callback runs, so a request made
// inside the callback leaves its own outcome there.
bool runRequest(Verb verb, const QString& address, const QByteArray& body, const httpReplyCallback& callback,
    MyHttp::Limit limit, bool* endedByDeadline)
{
    *endedByDeadline = false;
    const char* method = verb == Verb::Get ? "get" : "post";
    const QUrl url(address, QUrl::TolerantMode);
    HTTP_TRACE(method) << url.toString(QUrl::RemoveUserInfo);

    if (!addressAllowed(url)) {
        if (url.host().isEmpty())
            HTTP_TRACE(method) << "no server address configured: request not sent";
        else
            HTTP_TRACE(method) << "address refused (https only, plain http only to a loopback host): request not sent";
        HTTP_TRACE(method) << "http reply error";
        callback(nullptr);
        return false;
    }

    std::unique_ptr<QNetworkAccessManager> manager(new QNetworkAccessManager);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    int wholeDeadline = transferTimeout;
    if (limit == MyHttp::Limit::Download) {
        // A program of several megabytes may take longer than one deadline
        // on a slow link; a stalled server still ends it soon.
        request.setTransferTimeout(transferTimeout);
        wholeDeadline = transferTimeout * MyHttp::downloadDeadlineFactor;
    }

    QNetworkReply* reply = nullptr;
    if (verb == Verb::Get) {
        reply = manager->get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        reply = manager->post(request, body);
    }

    if (!reply->isFinished()) {
        // Qt's own transfer timeout restarts with every byte received, so a
        // server that trickles its answer would hold the caller for good.
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        deadline.start(wholeDeadline);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    // Nothing else cancels a request: the deadline aborted it, or Qt's own
    // pause limit of a download did.
    *endedByDeadline = reply->error() == QNetworkReply::OperationCanceledError;
    HTTP_TRACE(method) << "http reply end";
    if (*endedByDeadline)
        HTTP_TRACE(method) << "no complete answer in time: request aborted";
    if (verb == Verb::Get)
        qDebug() << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());

    if (reply->error() != QNetworkReply::NoError) {
        HTTP_TRACE(method) << "http reply error";
        callback(nullptr);
        return false;
    }

    QByteArray bytes = reply->readAll();
    HTTP_TRACE(method) << bytes.size() << "bytes";
    callback(&bytes);
    return true;
}
}

MyHttp* myHttp_handle = new MyHttp;

bool MyHttp::get(const QString& url, const QString& query, httpReplyCallback callback, Limit limit)
{
    return runRequest(Verb::Get, url + query, QByteArray(), callback, limit, &endedByDeadline);
}

bool MyHttp::post(const QString& url, const QString& path, const QString& body, httpReplyCallback callback)
{
    return runRequest(Verb::Post, url + path, body.toUtf8(), callback, MyHttp::Limit::Request, &endedByDeadline);
}

void MyHttp::setTransferTimeoutMs(int ms)
{
    transferTimeout = ms;
}

int MyHttp::transferTimeoutMs()
{
    return transferTimeout;
}
