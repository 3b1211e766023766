#pragma once

#include <QString>
#include <functional>

// Receives the reply body (valid only during the call), or null after a
// network error.
using httpReplyCallback = std::function<void(void* reply)>;

// Blocking HTTP client: each call sends one request and returns after its
// callback has run. User input waits until the reply has arrived.
class MyHttp {
public:
    enum class Limit {
        // The whole request, from sending to the last byte, within the deadline.
        Request,
        // A program download: the deadline applies to each pause between
        // bytes, and the whole transfer gets downloadDeadlineFactor deadlines.
        Download,
    };
    static constexpr int downloadDeadlineFactor = 40;

    bool get(const QString& url, const QString& query, httpReplyCallback callback, Limit limit = Limit::Request);
    bool post(const QString& url, const QString& path, const QString& body, httpReplyCallback callback);

    // Whether the request of this client that ended last was aborted by the
    // deadline: the server took it and did not finish its answer in time.
    bool lastRequestEndedByDeadline() const { return endedByDeadline; }

    // The deadline of a whole request, from sending to the last byte of the
    // answer; a request still running then ends as a network error.
    static void setTransferTimeoutMs(int ms);
    static int transferTimeoutMs();

private:
    bool endedByDeadline = false;
};

// The shared client, created before main runs.
extern MyHttp* myHttp_handle;
