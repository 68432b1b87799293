/*
 * Stands in for the network in tests: each request is recorded with its body, takes the front
 * entry of a queue of answers, and gets a reply that finishes on a later turn of the event loop.
 * Fill the queue in the order the requests will come.
 */
#pragma once

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <deque>

// A network that answers each request with the next canned answer (body and
// redirect included), and keeps what was asked.
class CannedNetwork final : public QNetworkAccessManager {
public:
    struct Answer {
        int status = 200;  // 0: no server
        QByteArray body;
        QByteArray location;
    };
    struct Sent {
        QNetworkAccessManager::Operation operation;
        QNetworkRequest request;
        QByteArray body;
    };

    // Used up from the front. Once it is empty, a request gets a default Answer: status 200 with
    // an empty body.
    std::deque<Answer> answers;
    QList<Sent> sent;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoing) override
    {
        // The body is read here, while the caller's device is still at hand, so tests can look at
        // it after the request is over.
        sent.append({operation, request, outgoing ? outgoing->readAll() : QByteArray()});
        Answer answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        return new Reply(operation, request, answer, this);
    }

private:
    class Reply final : public QNetworkReply {
    public:
        Reply(Operation operation, const QNetworkRequest& request, const Answer& answer, QObject* parent)
            : QNetworkReply(parent)
        {
            setRequest(request);
            setUrl(request.url());
            setOperation(operation);
            // The data must be set before the buffer is opened, as QBuffer ignores setData() on an
            // open device.
            m_body.setData(answer.body);
            m_body.open(QIODevice::ReadOnly);
            open(QIODevice::ReadOnly);
            if (answer.status == 0) {
                setError(QNetworkReply::ConnectionRefusedError, QStringLiteral("Connection refused"));
            } else {
                // A status such as 404 sets just this attribute; error() stays NoError. A redirect
                // is likewise only reported, not followed.
                setAttribute(QNetworkRequest::HttpStatusCodeAttribute, answer.status);
                if (!answer.location.isEmpty()) {
                    setRawHeader("Location", answer.location);
                    setAttribute(QNetworkRequest::RedirectionTargetAttribute, QUrl(QString::fromUtf8(answer.location)));
                }
            }
            // Finishing waits for the event loop so that the caller can connect to the signals
            // first. Whether it failed is copied, because the answer is a reference that is gone
            // by then.
            QTimer::singleShot(0, this, [this, failed = answer.status == 0] {
                if (failed)
                    emit errorOccurred(error());
                setFinished(true);
                emit finished();
            });
        }
        void abort() override {}
        // The base class adds what QIODevice has already moved into its own read buffer.
        qint64 bytesAvailable() const override { return m_body.bytesAvailable() + QNetworkReply::bytesAvailable(); }

    protected:
        qint64 readData(char* data, qint64 size) override { return m_body.read(data, size); }

    private:
        QBuffer m_body;
    };
};
