#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <optional>

// A network that answers every request itself, on the next turn of the event
// loop: with an HTTP status, with a transport error, or not at all (the
// reply stays open until answer() is called).
class FakeNetwork final : public QNetworkAccessManager {
public:
    struct Answer {
        std::optional<int> status;  // none: no HTTP status
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
    };

    std::optional<Answer> next = Answer{200, QNetworkReply::NoError};

    struct Sent {
        QNetworkAccessManager::Operation operation;
        QNetworkRequest request;
        QByteArray body;
    };
    QList<Sent> sent;
    QList<QNetworkReply*> open;

    // Finishes an open reply.
    void answer(QNetworkReply* reply, Answer answer);

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* body) override;
};
