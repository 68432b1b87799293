#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The feedback form without its widgets: the three texts, whether they may
// be sent, the request that sends them and how it ended. A new, empty form
// is made each time the writer opens it.
class FeedbackForm : public QObject {
    Q_OBJECT
public:
    struct Status {
        enum class Kind { editing, sending, sent, failed };
        Kind kind = Kind::editing;
        QString message;  // the failure, for `failed`

        bool operator==(const Status&) const = default;
    };

    // Sends to `endpoint` through `network`; an empty endpoint sends nothing.
    FeedbackForm(QUrl endpoint, QNetworkAccessManager& network, QObject* parent = nullptr);

    // The address the build names when it is https; empty otherwise.
    static QUrl configuredEndpoint();

    static bool isValidEmail(const QString& text);
    static QString connectionFailure();
    static QString serverFailure(int statusCode);

    QString what() const { return m_what; }
    QString suggestion() const { return m_suggestion; }
    QString email() const { return m_email; }
    Status status() const { return m_status; }
    bool hasEndpoint() const { return !m_endpoint.isEmpty(); }

    void setWhat(const QString& text);
    void setSuggestion(const QString& text);
    void setEmail(const QString& text);

    // Something to say, no malformed address, somewhere to send it.
    bool canSend() const;
    // The request's body: the three texts form-encoded, as typed.
    QByteArray body() const;
    // Sends the texts; the status is `sending` from this moment, so a second
    // press while the first is under way sends nothing.
    void send();

signals:
    void changed();

private:
    void setStatus(Status status);
    void finished(QNetworkReply* reply);

    QUrl m_endpoint;
    QPointer<QNetworkAccessManager> m_network;
    QString m_what;
    QString m_suggestion;
    QString m_email;
    Status m_status;
};
