#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class UserDefaults;

// The first run's answers, sent once per process to the survey address when
// the build names one. Sending never blocks and never shows anything: each
// step is one "[Survey] …" log line, and the server's "id" is kept under
// "survey_id".
struct SurveyAnswers {
    std::optional<QString> writerType;
    std::optional<QString> writerTypeOther;
    QStringList primaryUses;
    std::optional<QString> primaryUseOther;
};

namespace SurveySubmission {

// The address the build was configured with, when it is an https address.
std::optional<QUrl> surveyEndpoint();
// Whether answers leave this computer at all.
bool sendsAnswers();

// "1.2 (45)", "1.2" without a build number, "1.0.0.0" without a version.
QString surveyClientVersion(const QString& version, const QString& build);
// Of this program.
QString surveyClientVersion();

// The compact JSON body with exactly its seven keys.
QByteArray surveyBody(const SurveyAnswers& answers, const QDateTime& now, const QString& clientVersion);

// Sends the answers to the configured address over the network (the first
// call in a process only). Redirects are followed by hand, and only to the
// same scheme and host, with the same body.
void submitSurvey(const SurveyAnswers& answers, QNetworkAccessManager& network);
// The same to a given address (tests); an empty or non-https one sends nothing.
void submitSurvey(const SurveyAnswers& answers, QNetworkAccessManager& network, const QUrl& address);

// Forgets that a survey was sent in this process (tests).
void resetForTesting();

}  // namespace SurveySubmission
