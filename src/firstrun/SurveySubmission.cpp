/*
 * Sends the first-run answers as one JSON POST and stores the id the server returns.
 * submitSurvey() checks the process-wide flag and the address, builds the body and calls post(),
 * which returns at once. When the reply finishes, handleAnswer() either posts the same body again
 * to a permitted redirect target or logs the outcome and ends. Failures go to the log only; no
 * result reaches the caller, and nothing is retried. The network manager is held by reference
 * until the last reply, so it must live that long.
 */
#include "SurveySubmission.h"

#include "Clock.h"
#include "Log.h"
#include "StrictUtf8.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace SurveySubmission {

namespace {

// Given to each request separately, so every redirect starts with a fresh 10 seconds.
constexpr int TimeoutMilliseconds = 10000;
// A redirect chain longer than this is a loop.
constexpr int MaximumRedirects = 5;

// Held in memory only, so a restart allows another submission.
bool submitted = false;

void log(const QString& message)
{
    Log::warning(Log::Survey, message);
}

// An absent answer becomes an explicit null, which keeps its key in the body.
QJsonValue optionalText(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// For the log only: the ids focus and habit give ["focus", "habit"], and no ids give [].
QString quotedList(const QStringList& ids)
{
    QStringList quoted;
    for (const QString& id : ids)
        quoted.append(u'"' + id + u'"');
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

QString bodyText(const QByteArray& body)
{
    if (body.isEmpty())
        return QStringLiteral("<empty>");
    // A body that yields no decoded text is logged the same way as one without bytes.
    return StrictUtf8::decode(body).value_or(QStringLiteral("<empty>"));
}

// Declared ahead because post() and handleAnswer() call each other along a redirect chain.
void handleAnswer(QNetworkReply* reply, const QByteArray& body, QNetworkAccessManager& network, int redirectsLeft);

void post(const QUrl& url, const QByteArray& body, QNetworkAccessManager& network, int redirectsLeft)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(TimeoutMilliseconds);
    // Redirects are followed here, so that the answers go nowhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.post(request, body);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, body, &network, redirectsLeft] {
        // Deletion waits for the event loop, so handleAnswer() can still read the reply, and each
        // of its early returns leaves the reply released.
        reply->deleteLater();
        handleAnswer(reply, body, network, redirectsLeft);
    });
}

void handleAnswer(QNetworkReply* reply, const QByteArray& body, QNetworkAccessManager& network, int redirectsLeft)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (status.isValid() && !target.isEmpty()) {
        // The target may be relative, so it is resolved against the address that answered before
        // the two are compared.
        const QUrl next = reply->url().resolved(target);
        const bool sameSite = next.scheme() == reply->url().scheme() && next.host() == reply->url().host()
                              && next.port() == reply->url().port();
        // Scheme, host and port must all match, or the answers would go to another server.
        // Starting from 5, the fifth redirect is posted with 0 left and a sixth is refused, so one
        // survey makes at most six requests.
        if (!sameSite || redirectsLeft <= 0) {
            log(QStringLiteral("redirect refused: %1").arg(next.toString()));
            return;
        }
        post(next, body, network, redirectsLeft - 1);
        return;
    }
    // Qt also reports an error for HTTP answers such as 404. Those carry a status, so they pass
    // this test and are logged below with their code and body; only failures without a status end
    // here.
    if (reply->error() != QNetworkReply::NoError && !status.isValid()) {
        log(QStringLiteral("Submit FAILED: %1 — network error %2").arg(reply->errorString()).arg(int(reply->error())));
        return;
    }
    if (!status.isValid()) {
        log(QStringLiteral("Submit returned non-HTTP response: %1").arg(reply->url().toString()));
        return;
    }
    const QByteArray answer = reply->readAll();
    const int code = status.toInt();
    log(QStringLiteral("Response status=%1 body=%2").arg(code).arg(bodyText(answer)));
    if (code < 200 || code > 299)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    // A body that is not valid JSON, or not an object, counts as having no id. An id of null is
    // present, so it is not undefined and is stored as "null".
    const QJsonValue id = document.isObject() ? document.object().value(QStringLiteral("id"))
                                             : QJsonValue(QJsonValue::Undefined);
    if (id.isUndefined()) {
        log(QStringLiteral("Submitted OK, but no `id` found in response"));
        return;
    }
    QString text;
    if (id.isString())
        text = id.toString();
    else if (id.isDouble())
        text = QString::number(id.toDouble(), 'g', 17);
    else
        text = QString::fromUtf8(QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    UserDefaults::standard().setValue(QStringLiteral("survey_id"), text);
    log(QStringLiteral("Saved survey id: %1").arg(text));
}

}  // namespace

namespace {

// The address the build was configured with (TW_SURVEY_URL), if any.
QUrl configuredAddress()
{
    return QUrl(QStringLiteral(TW_SURVEY_URL));
}

bool isSendable(const QUrl& url)
{
    // The one test for both surveyEndpoint() and submitSurvey(), so sendsAnswers() agrees with
    // what is sent to the configured address.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

}  // namespace

std::optional<QUrl> surveyEndpoint()
{
    const QUrl url = configuredAddress();
    return isSendable(url) ? std::optional(url) : std::nullopt;
}

bool sendsAnswers()
{
    return surveyEndpoint().has_value();
}

QString surveyClientVersion(const QString& version, const QString& build)
{
    if (version.isEmpty())
        return QStringLiteral("1.0.0.0");
    if (build.isEmpty())
        return version;
    return QStringLiteral("%1 (%2)").arg(version, build);
}

QString surveyClientVersion()
{
    return surveyClientVersion(QCoreApplication::applicationVersion(), QStringLiteral(TW_BUILD_NUMBER));
}

QByteArray surveyBody(const SurveyAnswers& answers, const QDateTime& now, const QString& clientVersion)
{
    // The writer's free text goes out only with the type "other". The text for the uses depends
    // just on being non-empty, not on "other" being among the chosen uses.
    const bool other = answers.writerType == QStringLiteral("other");
    const bool useText = answers.primaryUseOther && !answers.primaryUseOther->isEmpty();
    const QJsonObject body{
        {QStringLiteral("writer_type"), optionalText(answers.writerType)},
        {QStringLiteral("writer_type_other"), other ? optionalText(answers.writerTypeOther) : QJsonValue()},
        {QStringLiteral("primary_uses"), QJsonArray::fromStringList(answers.primaryUses)},
        {QStringLiteral("primary_use_other"), useText ? optionalText(answers.primaryUseOther) : QJsonValue()},
        {QStringLiteral("timestamp"), now.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"))},
        {QStringLiteral("client_version"), clientVersion},
        // The server's name for this system.
        {QStringLiteral("platform"), QStringLiteral("linux")},
    };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void submitSurvey(const SurveyAnswers& answers, QNetworkAccessManager& network)
{
    submitSurvey(answers, network, configuredAddress());
}

void submitSurvey(const SurveyAnswers& answers, QNetworkAccessManager& network, const QUrl& address)
{
    if (submitted) {
        log(QStringLiteral("submit() ignored — already submitted this session"));
        return;
    }
    // Set before the address is checked, so a call that sends nothing also uses up the process's
    // one submission.
    submitted = true;
    if (address.isEmpty()) {
        log(QStringLiteral("not sent: this build names no survey address; the answers stay on this computer"));
        return;
    }
    if (!isSendable(address)) {
        log(QStringLiteral("not sent: the survey address is not an https address; the answers stay on this computer"));
        return;
    }
    const std::optional<QUrl> endpoint = address;
    log(QStringLiteral("submit() called — writerType=%1, primaryUses=%2")
            .arg(answers.writerType.value_or(QStringLiteral("nil")), quotedList(answers.primaryUses)));
    // Built once and reused for redirects, so the timestamp stays that of the submission.
    const QByteArray body = surveyBody(answers, Clock::current().now(), surveyClientVersion());
    log(QStringLiteral("POST %1 body=%2").arg(endpoint->toString(), QString::fromUtf8(body)));
    post(*endpoint, body, network, MaximumRedirects);
    log(QStringLiteral("dataTask resumed (request dispatched)"));
}

void resetForTesting()
{
    submitted = false;
}

}  // namespace SurveySubmission
