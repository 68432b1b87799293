/*
 * Makes replies that carry a status or an error but no body. A request either has its finish
 * queued at once, from the answer set in advance, or is left open for the test to finish by hand;
 * both ways end in finishWith().
 */
#include "FakeNetwork.h"

#include <QTimer>

namespace {

class FakeReply final : public QNetworkReply {
public:
    FakeReply(const QNetworkRequest& request, QNetworkAccessManager::Operation operation, QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        open(QIODevice::ReadOnly);
    }

    // Attributes, error and the finished flag are set before any signal goes out, so a slot sees
    // the reply's final state.
    void finishWith(const FakeNetwork::Answer& answer)
    {
        if (answer.status)
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, *answer.status);
        if (answer.error != QNetworkReply::NoError)
            setError(answer.error, QStringLiteral("fake failure"));
        setFinished(true);
        if (answer.error != QNetworkReply::NoError)
            emit errorOccurred(answer.error);
        emit finished();
    }

    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

}  // namespace

QNetworkReply* FakeNetwork::createRequest(Operation operation, const QNetworkRequest& request, QIODevice* body)
{
    sent.append({operation, request, body ? body->readAll() : QByteArray()});
    auto* reply = new FakeReply(request, operation, this);
    if (next) {
        // The answer is copied, so changing `next` later does not alter a request already made.
        QTimer::singleShot(0, reply, [reply, answer = *next] { reply->finishWith(answer); });
    } else {
        open.append(reply);
    }
    return reply;
}

void FakeNetwork::answer(QNetworkReply* reply, Answer answer)
{
    // The cast holds only for replies made by createRequest(). The signals go out before this call
    // returns.
    static_cast<FakeReply*>(reply)->finishWith(answer);
}
