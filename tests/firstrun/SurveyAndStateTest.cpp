/*
 * Checks the first-run survey (its JSON body, the single POST per session, redirects and log
 * lines), then the state object that stores the answers and submits them, and finally the option
 * lists. A survey test queues a canned reply, submits, and lets the event loop run before it looks
 * at the requests, log and defaults. The once-per-session mark is process-wide, so a test must
 * reset it before it can send again. Failures show up only in the log, which is why so many checks
 * compare its lines.
 */
#include "Clock.h"
#include "CannedNetwork.h"
#include "LogCapture.h"
#include "OnboardingOptions.h"
#include "OnboardingState.h"
#include "SurveySubmission.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Handed in explicitly because this build names no address of its own. It has to be https; a plain
// http address is not sent to.
const QUrl endpoint(QStringLiteral("https://survey.example/api/surveys.php"));

class SurveyTest : public ::testing::Test {
protected:
    SurveyTest()
    {
        UserDefaults::setStandard(&defaults);
        SurveySubmission::resetForTesting();
    }
    // Clears the session mark for later tests and lets go of the defaults before the member is
    // destroyed.
    ~SurveyTest() override
    {
        SurveySubmission::resetForTesting();
        UserDefaults::setStandard(nullptr);
    }

    // A reply handled in one round can queue more events, such as the request that follows a
    // redirect, so a single round might not be enough.
    static void settle()
    {
        for (int round = 0; round < 10; ++round)
            QCoreApplication::processEvents();
    }
    QStringList surveyLines() const
    {
        QStringList lines = log.linesStartingWith(QStringLiteral("[Survey] "));
        // Cuts off the prefix, which is 9 characters long including the space.
        for (QString& line : lines)
            line.remove(0, 9);
        return lines;
    }
    void send(CannedNetwork::Answer answer)
    {
        // The reply has to be queued before submitting, because the request takes its answer from
        // this list. Without a queued one the network answers 200 with no id.
        network.answers.push_back(answer);
        SurveySubmission::submitSurvey({QStringLiteral("creative"), std::nullopt, {"focus"}, std::nullopt}, network,
                                       endpoint);
        settle();
    }

    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath("defaults.json")};
    CannedNetwork network;
    LogCapture log;
};

// Builds the body for a fixed moment and version, so the checks can compare exact strings. 11:00
// in Berlin on 7 March is one hour ahead of UTC and must be sent as 10:00:00Z.
QJsonObject body(const SurveyAnswers& answers)
{
    const QDateTime now(QDate(2025, 3, 7), QTime(11, 0), QTimeZone("Europe/Berlin"));
    const QByteArray bytes = SurveySubmission::surveyBody(answers, now, QStringLiteral("1.2 (45)"));
    // A space after a key's colon or a line break would mean indented JSON.
    EXPECT_FALSE(bytes.contains("\": ") || bytes.contains('\n')) << "compact";
    return QJsonDocument::fromJson(bytes).object();
}

}  // namespace

TEST(SurveyBodyTest, SevenKeysWithTheirNulls)
{
    // The text belongs to "other" only: there it is sent even when empty, while for "blogger" the
    // typed "poet" becomes null. With no type chosen both values are null.
    const struct {
        std::optional<QString> type;
        std::optional<QString> text;
        QJsonValue writerType;
        QJsonValue writerTypeOther;
    } cases[] = {
        {"other", "poet", "other", "poet"},
        {"other", "", "other", ""},
        {"blogger", "poet", "blogger", QJsonValue::Null},
        {std::nullopt, std::nullopt, QJsonValue::Null, QJsonValue::Null},
    };
    for (const auto& example : cases) {
        const QJsonObject sent = body({example.type, example.text, {}, QString()});
        // QJsonObject returns its keys sorted, so this list checks which keys exist, not the order
        // they are sent in. Unanswered questions keep their key with a null.
        EXPECT_EQ(sent.keys(), QStringList({"client_version", "platform", "primary_use_other", "primary_uses",
                                            "timestamp", "writer_type", "writer_type_other"}));
        EXPECT_EQ(sent.value("writer_type"), example.writerType);
        EXPECT_EQ(sent.value("writer_type_other"), example.writerTypeOther);
        // Unlike the writer's text, which stays an empty string for "other", this one turns into
        // null.
        EXPECT_EQ(sent.value("primary_use_other"), QJsonValue(QJsonValue::Null)) << "an empty text is null";
        EXPECT_EQ(sent.value("primary_uses"), QJsonValue(QJsonArray()));
        EXPECT_EQ(sent.value("platform"), QJsonValue("linux"));
        EXPECT_EQ(sent.value("timestamp"), QJsonValue("2025-03-07T10:00:00Z"));
        EXPECT_EQ(sent.value("client_version"), QJsonValue("1.2 (45)"));
    }
    const QJsonObject uses = body({std::nullopt, std::nullopt, {"focus", "habit"}, QString("notes")});
    EXPECT_EQ(uses.value("primary_uses"), QJsonValue(QJsonArray({"focus", "habit"})));
    EXPECT_EQ(uses.value("primary_use_other"), QJsonValue("notes"));

    EXPECT_EQ(SurveySubmission::surveyClientVersion("1.2", "45"), "1.2 (45)");
    EXPECT_EQ(SurveySubmission::surveyClientVersion("1.2", ""), "1.2");
    // Without a version the build number is dropped too, and a fixed version takes its place.
    EXPECT_EQ(SurveySubmission::surveyClientVersion("", "45"), "1.0.0.0");
}

TEST_F(SurveyTest, PostsOnceAndKeepsTheId)
{
    send({200, R"({"id":17})"});
    ASSERT_EQ(network.sent.size(), 1);
    const CannedNetwork::Sent& request = network.sent.first();
    EXPECT_EQ(request.operation, QNetworkAccessManager::PostOperation);
    EXPECT_EQ(request.request.url(), endpoint);
    EXPECT_EQ(request.request.header(QNetworkRequest::ContentTypeHeader).toString(), "application/json");
    // In milliseconds, so the request gives up after 10 seconds without progress.
    EXPECT_EQ(request.request.transferTimeout(), 10000);
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object().value("writer_type"), QJsonValue("creative"));
    // The id arrives as a number and is stored as a string.
    EXPECT_EQ(defaults.stringValue("survey_id"), QStringLiteral("17"));
    EXPECT_TRUE(surveyLines().contains("Saved survey id: 17"));
    EXPECT_TRUE(surveyLines().contains(R"(submit() called — writerType=creative, primaryUses=["focus"])"));

    log.clear();
    // The mark is deliberately not reset, so this call stops before the network: the request count
    // stays at 1 and id 18 is never read.
    send({200, R"({"id":18})"});
    EXPECT_EQ(network.sent.size(), 1);
    EXPECT_EQ(surveyLines(), QStringList{"submit() ignored — already submitted this session"});
}

TEST_F(SurveyTest, AnswersWithoutAnIdAndFailuresAreLogLinesOnly)
{
    // An id from an earlier submission, which no reply below may overwrite or remove.
    defaults.setValue("survey_id", QStringLiteral("9"));
    // The first two replies succeed but carry no id: an array instead of an object, and an empty
    // body. Status 0 makes the canned network fail the connection, so there is no HTTP status to
    // log.
    const struct {
        CannedNetwork::Answer answer;
        QString lastLine;
    } cases[] = {
        {{200, "[]"}, "Submitted OK, but no `id` found in response"},
        {{200, ""}, "Submitted OK, but no `id` found in response"},
        {{500, "oops"}, "Response status=500 body=oops"},
        {{0, ""}, "Submit FAILED: Connection refused — network error 1"},
    };
    for (const auto& example : cases) {
        // Needed in each round, or every submission after the first would be ignored as a repeat.
        SurveySubmission::resetForTesting();
        log.clear();
        send(example.answer);
        ASSERT_FALSE(surveyLines().isEmpty());
        EXPECT_EQ(surveyLines().last(), example.lastLine);
        EXPECT_EQ(defaults.stringValue("survey_id"), QStringLiteral("9"));
    }
}

TEST_F(SurveyTest, RedirectsOnlyWithinTheSameSite)
{
    // The relative address is resolved against the endpoint, and the survey is sent again as a
    // POST with the same body.
    send({308, "", "/api/v2/surveys.php"});
    // The second answer (the default, 200 without an id) comes from the same host.
    ASSERT_EQ(network.sent.size(), 2);
    EXPECT_EQ(network.sent.at(1).request.url(), QUrl("https://survey.example/api/v2/surveys.php"));
    EXPECT_EQ(network.sent.at(1).operation, QNetworkAccessManager::PostOperation);
    EXPECT_EQ(network.sent.at(1).body, network.sent.at(0).body);

    // One address changes the host, the other keeps it but drops to http. Both are refused, so the
    // answers go out only in the first request.
    for (const QByteArray& elsewhere : {QByteArray("https://collector.example/x"), QByteArray("http://survey.example/x")}) {
        SurveySubmission::resetForTesting();
        network.sent.clear();
        log.clear();
        send({302, "", elsewhere});
        EXPECT_EQ(network.sent.size(), 1) << elsewhere.toStdString();
        EXPECT_EQ(surveyLines().last(), "redirect refused: " + QString::fromUtf8(elsewhere));
    }
}

TEST_F(SurveyTest, NoAddressNoRequest)
{
    for (const QUrl& address : {QUrl(), QUrl("http://survey.example/api/surveys.php")}) {
        // The mark has to be cleared even though nothing was sent, because an attempt without an
        // address may use it up as well.
        SurveySubmission::resetForTesting();
        log.clear();
        SurveySubmission::submitSurvey({}, network, address);
        settle();
        EXPECT_TRUE(network.sent.isEmpty());
        ASSERT_EQ(surveyLines().size(), 1);
        EXPECT_TRUE(surveyLines().first().startsWith("not sent: "));
    }
    EXPECT_FALSE(SurveySubmission::sendsAnswers()) << "this build names no address";
}

TEST_F(SurveyTest, CompleteStoresTheAnswersAndMarksTheFirstRunDone)
{
    // With no flag stored the first run counts as not done; the stored false further down gives
    // the same result.
    OnboardingState fresh(network);
    EXPECT_FALSE(fresh.isCompleted());
    // Leftovers that the empty answers below must clear, so that old replies do not mix with new
    // ones.
    defaults.setValue("onboarding_writer_type", QStringLiteral("journal"));
    defaults.setValue("onboarding_writer_type_other", QStringLiteral("x"));
    defaults.setValue("onboarding_primary_use_other", QStringLiteral("y"));
    defaults.setValue("whats_new_version", QStringLiteral("0.9"));
    defaults.setValue("onboarding_completed", false);
    OnboardingState state(network);
    EXPECT_FALSE(state.isCompleted());
    QSignalSpy completed(&state, &OnboardingState::isCompletedChanged);

    state.complete(std::nullopt, std::nullopt, {}, std::nullopt);
    EXPECT_TRUE(log.lines().contains("[Onboarding] complete() called — submitting survey"));
    for (const char* key : {"onboarding_writer_type", "onboarding_writer_type_other", "onboarding_primary_use_other"})
        EXPECT_FALSE(defaults.contains(key)) << key;
    // Having no uses is stored as an empty list, whereas the missing texts have their keys
    // removed.
    EXPECT_EQ(defaults.arrayValue("onboarding_primary_uses"), QVariantList());
    EXPECT_EQ(defaults.boolValue("onboarding_completed"), true);
    EXPECT_EQ(defaults.stringValue("whats_new_version"), QStringLiteral("1.0.4"));
    EXPECT_TRUE(state.isCompleted());
    EXPECT_EQ(completed.size(), 1);
    // A newly built state reads the stored flag, so completion holds for the next start.
    EXPECT_TRUE(OnboardingState(network).isCompleted());

    log.clear();
    // Completing again still stores the new answers, but the survey is ignored: the first call
    // used up the session's submission although, with no address, no request was made.
    state.complete(QStringLiteral("other"), QStringLiteral("poet"), {"focus", "habit"}, std::nullopt);
    EXPECT_EQ(defaults.stringValue("onboarding_writer_type_other"), QStringLiteral("poet"));
    EXPECT_EQ(defaults.arrayValue("onboarding_primary_uses"), QVariantList({"focus", "habit"}));
    EXPECT_EQ(surveyLines(), QStringList{"submit() ignored — already submitted this session"});
    EXPECT_TRUE(network.sent.isEmpty());
}

// These ids are the values written to the defaults and sent in the survey, so renaming one would
// break the link to answers already stored.
TEST(OnboardingOptionsTest, SixEachInOrderWithOtherLast)
{
    QStringList writers;
    for (const WriterTypeOption& option : WriterTypeOption::all())
        writers.append(option.id);
    EXPECT_EQ(writers, QStringList({"blogger", "journal", "creative", "student", "professional", "other"}));
    QStringList uses;
    for (const PrimaryUseOption& option : PrimaryUseOption::all())
        uses.append(option.id);
    EXPECT_EQ(uses, QStringList({"focus", "organization", "habit", "publishing", "sync", "other"}));
    EXPECT_EQ(WriterTypeOption::all().at(0).title, "Blogger / Content Creator");
    EXPECT_EQ(PrimaryUseOption::all().at(4).subtitle, "Starting on one device, continuing on another");
}
