/*
 * Holds the texts of a feedback form and posts them to an endpoint. Setters and setStatus emit
 * changed on real changes; canSend decides whether send may start, body encodes the texts, and
 * finished turns the reply into sent or failed. The status guards the sequence: editing or failed
 * may go to sending, sending ends in one of the two results, and sent is final.
 */
#include "FeedbackForm.h"

#include "FormEncoding.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr int timeoutMilliseconds = 60'000;

// Spaces and tabs go from both ends; line breaks stay.
QString trimmedOfBlanks(const QString& text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

}  // namespace

FeedbackForm::FeedbackForm(QUrl endpoint, QNetworkAccessManager& network, QObject* parent)
    : QObject(parent)
    , m_endpoint(std::move(endpoint))
    , m_network(&network)
{
}

QUrl FeedbackForm::configuredEndpoint()
{
    const QUrl url(QStringLiteral(TW_FEEDBACK_URL));
    // Anything but an https address with a host becomes an empty URL, which makes hasEndpoint and
    // so canSend false.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QUrl();
    return url;
}

bool FeedbackForm::isValidEmail(const QString& text)
{
    // The dot may stand anywhere: "a.b@c" passes, "@a.b" and "ab" do not.
    return text.contains(u'@') && text.contains(u'.') && !text.endsWith(u'@') && !text.startsWith(u'@');
}

QString FeedbackForm::connectionFailure()
{
    return QStringLiteral("Couldn't send — check your connection and try again.");
}

QString FeedbackForm::serverFailure(int statusCode)
{
    return QStringLiteral("Server returned %1. Please try again.").arg(statusCode);
}

void FeedbackForm::setWhat(const QString& text)
{
    // An unchanged text emits nothing, so a listener that writes the text back does not loop.
    if (m_what == text)
        return;
    m_what = text;
    emit changed();
}

void FeedbackForm::setSuggestion(const QString& text)
{
    if (m_suggestion == text)
        return;
    m_suggestion = text;
    emit changed();
}

void FeedbackForm::setEmail(const QString& text)
{
    if (m_email == text)
        return;
    m_email = text;
    emit changed();
}

bool FeedbackForm::canSend() const
{
    if (!hasEndpoint())
        return false;
    // One of the two texts is enough. Trimming serves the check only; body sends the texts
    // untrimmed.
    if (trimmedOfBlanks(m_what).isEmpty() && trimmedOfBlanks(m_suggestion).isEmpty())
        return false;
    const QString email = trimmedOfBlanks(m_email);
    return email.isEmpty() || isValidEmail(email);
}

QByteArray FeedbackForm::body() const
{
    return FormEncoding::encodePairs({{QStringLiteral("feedback"), m_what},
                                      {QStringLiteral("suggestions"), m_suggestion},
                                      {QStringLiteral("email"), m_email}});
}

void FeedbackForm::send()
{
    // A failed attempt may be repeated. The network pointer is null once the manager is destroyed.
    if (!canSend() || m_status.kind == Status::Kind::sending || m_status.kind == Status::Kind::sent || !m_network)
        return;
    setStatus({Status::Kind::sending, QString()});
    QNetworkRequest request(m_endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(timeoutMilliseconds);
    // The body is built now, so edits made while sending do not reach this request.
    QNetworkReply* reply = m_network->post(request, body());
    // The reply outlives a closed form; its answer then reaches no one.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    // With this as context the call is dropped when the form is destroyed first.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void FeedbackForm::finished(QNetworkReply* reply)
{
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A transport failure, or an answer that is not HTTP at all, sent nothing.
    if (!code.isValid()) {
        setStatus({Status::Kind::failed, connectionFailure()});
        return;
    }
    const int status = code.toInt();
    if (status < 200 || status > 299) {
        setStatus({Status::Kind::failed, serverFailure(status)});
        return;
    }
    setStatus({Status::Kind::sent, QString()});
}

void FeedbackForm::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = std::move(status);
    emit changed();
}
