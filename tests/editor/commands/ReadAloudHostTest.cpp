/*
 * Drives ReadAloudHost with the JSON messages an editor page sends and checks both of its ends:
 * what reaches the speaker, and which commands go back to the page. Messages enter through
 * host.receive(), and answers leave through the bridge into the recording sink. The test plays the
 * speech engine itself by calling finishText(), fail() or learnVoices() on the fake speaker. Both
 * records grow over a whole test, so a check compares either the full history or just its last
 * entry.
 */
#include "FakeSpeaker.h"
#include "ReadAloudHost.h"
#include "RecordingScriptSink.h"
#include "TiptapBridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QJsonObject json(const char* text)
{
    // Text that does not parse gives an empty object, so a typing slip here shows up as a failed
    // comparison, not as an error.
    return QJsonDocument::fromJson(text).object();
}

// A host for one editor page, with a fake speaker made on demand.
struct ReadAloudHostTest : ::testing::Test {
    ReadAloudHostTest() { bridge.setScriptSink(&page); }

    // Each call of the returned function is counted and gives the same speaker, which is how two
    // hosts in one test come to compete for it.
    ReadAloudHost::SpeakerProvider provider()
    {
        return [this] {
            ++speakersAsked;
            return &speaker;
        };
    }

    // The order of these members matters: the host is built last, from the bridge, and destroyed
    // first, while the page outlives the bridge that points to it.
    RecordingScriptSink page;
    TiptapBridge bridge;
    FakeSpeaker speaker;
    int speakersAsked = 0;
    ReadAloudHost host{&bridge, provider()};
};

TEST_F(ReadAloudHostTest, SpeaksTheSentencesInOrderAndTellsThePageWhenTheQueueIsEmpty)
{
    EXPECT_EQ(speakersAsked, 0);  // nothing is started before it is needed
    // The blank sentence and the number 3 are dropped, which leaves three sentences. Progress
    // counts the kept ones: "Two?" is at place 2 in this array but is reported as index 1.
    host.receive(json(R"({"type":"speak","sentences":["One.","  ","Two?",3,"Three!"],"voiceName":"Kim","rate":1.5})"));
    EXPECT_EQ(speakersAsked, 1);
    // One sentence is handed over at a time; the next follows when the speaker reports the end of
    // the one before.
    EXPECT_EQ(speaker.said, (QStringList{u"One."_s}));
    EXPECT_EQ(speaker.lastVoice, u"Kim"_s);
    EXPECT_EQ(speaker.lastRate, 1.5);
    speaker.finishText();
    speaker.finishText();
    // Two ends have passed, so the third sentence is now being spoken and the queue is not yet
    // done.
    EXPECT_TRUE(host.isSpeaking());
    speaker.finishText();
    EXPECT_EQ(speaker.said, (QStringList{u"One."_s, u"Two?"_s, u"Three!"_s}));
    EXPECT_FALSE(host.isSpeaking());
    EXPECT_EQ(page.commands(), (QList<QJsonObject>{
                                   json(R"({"type":"readAloudProgress","index":0})"),
                                   json(R"({"type":"readAloudProgress","index":1})"),
                                   json(R"({"type":"readAloudProgress","index":2})"),
                                   json(R"({"type":"readAloudFinished"})"),
                               }));
    speaker.finishText();  // a late end changes nothing
    EXPECT_EQ(page.commands().size(), 4);
}

TEST_F(ReadAloudHostTest, WithNoVoicesThePageIsToldSpeechIsUnavailable)
{
    speaker.voiceNames.clear();
    host.receive(json(R"({"type":"speak","sentences":["One."]})"));
    // The refusal comes before any text is handed over, so the page gets no progress command
    // first.
    EXPECT_TRUE(speaker.said.isEmpty());
    host.receive(json(R"({"type":"voices"})"));
    EXPECT_EQ(page.commands(), (QList<QJsonObject>{
                                   json(R"({"type":"readAloudUnavailable"})"),
                                   json(R"({"type":"readAloudVoices","voices":[]})"),
                               }));

    // A provider that gives no speaker counts as having no speech. This second host shares the
    // bridge, so its answer lands in the same page record.
    ReadAloudHost without(&bridge, [] { return static_cast<Speaker*>(nullptr); });
    without.receive(json(R"({"type":"speak","sentences":["One."]})"));
    EXPECT_EQ(page.commands().last(), json(R"({"type":"readAloudUnavailable"})"));
}

TEST_F(ReadAloudHostTest, PauseSeekSettingsAndStopReachTheSpeaker)
{
    host.receive(json(R"({"type":"speak","sentences":["A.","B.","C."],"voiceName":"Alex","rate":7})"));
    EXPECT_EQ(speaker.lastRate, 1.0);  // out of range: normal speed
    host.receive(json(R"({"type":"pause"})"));
    host.receive(json(R"({"type":"resume"})"));
    // Voice and rate are checked after the seek below, so the test holds whether new settings
    // apply at once or with the next text.
    host.receive(json(R"({"type":"settings","voiceName":"Kim","rate":0.5})"));
    host.receive(json(R"({"type":"seek","index":2})"));
    // Three sentences give the indexes 0 to 2, so 9 is ignored and "C." goes on being spoken.
    host.receive(json(R"({"type":"seek","index":9})"));
    EXPECT_EQ(speaker.said, (QStringList{u"A."_s, u"C."_s}));
    EXPECT_EQ(speaker.lastVoice, u"Kim"_s);
    EXPECT_EQ(speaker.lastRate, 0.5);
    host.receive(json(R"({"type":"stop"})"));
    // Seeking from "A." to "C." adds no stop of its own to this list.
    EXPECT_EQ(speaker.calls, (QStringList{u"pause"_s, u"resume"_s, u"stop"_s}));
    EXPECT_FALSE(host.isSpeaking());
    speaker.finishText();  // the stopped text never moves the queue on
    EXPECT_EQ(speaker.said.size(), 2);
}

TEST_F(ReadAloudHostTest, AnotherEditorTakingTheSpeakerEndsThisOnesQueue)
{
    RecordingScriptSink otherPage;
    TiptapBridge otherBridge;
    otherBridge.setScriptSink(&otherPage);
    // Each host has its own bridge and page, but both get the one fake speaker.
    ReadAloudHost other(&otherBridge, provider());

    host.receive(json(R"({"type":"speak","sentences":["Mine.","More."]})"));
    other.receive(json(R"({"type":"speak","sentences":["Theirs."]})"));
    EXPECT_FALSE(host.isSpeaking());
    EXPECT_EQ(page.commands().last(), json(R"({"type":"readAloudFinished"})"));
    // This ends "Theirs.", not "Mine.", so the first host must not react by sending "More." to the
    // speaker.
    speaker.finishText();
    EXPECT_EQ(speaker.said, (QStringList{u"Mine."_s, u"Theirs."_s}));
    EXPECT_EQ(otherPage.commands().last(), json(R"({"type":"readAloudFinished"})"));

    // A failure of the speech engine ends the queue too.
    host.receive(json(R"({"type":"speak","sentences":["Again."]})"));
    speaker.fail();
    EXPECT_FALSE(host.isSpeaking());
    EXPECT_EQ(page.commands().last(), json(R"({"type":"readAloudFinished"})"));
}

TEST_F(ReadAloudHostTest, SpeechThatDoesNotStartInTimeEndsTheQueueAndThePageIsTold)
{
    speaker.setStartBound(std::chrono::milliseconds(10));
    // Heard at once: the bound never cuts it off.
    host.receive(json(R"({"type":"speak","sentences":["Heard."]})"));
    // Waits five times the bound with the event loop running, so a timer wrongly left active would
    // have fired.
    QTest::qWait(50);
    EXPECT_TRUE(host.isSpeaking());
    host.stop();

    speaker.startsAtOnce = false;
    host.receive(json(R"({"type":"speak","sentences":["Never heard.","Nor this."]})"));
    // The wait must run the event loop, because the bound passes in real time and receive() has
    // already returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host.isSpeaking(); }));
    EXPECT_EQ(page.commands().last(), json(R"({"type":"readAloudUnanswered"})"));
    // The first stop comes from host.stop() above, the second from the bound running out. "Nor
    // this." is not tried after that.
    EXPECT_EQ(speaker.calls, (QStringList{u"stop"_s, u"stop"_s}));  // the text that did not start is stopped
    EXPECT_EQ(speaker.said.last(), u"Never heard."_s);
}

TEST_F(ReadAloudHostTest, VoicesStillBeingAskedForHoldNothingUp)
{
    speaker.knows = false;
    // An empty list means no speech only once the voices are known. Here they are not, so the
    // speak message goes through.
    speaker.voiceNames.clear();
    host.receive(json(R"({"type":"voices"})"));
    host.receive(json(R"({"type":"speak","sentences":["One."]})"));
    EXPECT_EQ(speaker.said, QStringList{u"One."_s});  // the speaker looks for a voice itself
    speaker.voiceNames = {u"Alex"_s};
    speaker.learnVoices();
    speaker.findNoVoice();  // none that can say it, after all
    EXPECT_FALSE(host.isSpeaking());
    // The voices were asked for first but are answered second, because that answer waits for
    // learnVoices() while speaking does not.
    EXPECT_EQ(page.commands(), (QList<QJsonObject>{
                                   json(R"({"type":"readAloudProgress","index":0})"),
                                   json(R"({"type":"readAloudVoices","voices":["Alex"]})"),
                                   json(R"({"type":"readAloudUnavailable"})"),
                               }));
}

TEST_F(ReadAloudHostTest, StoppingTheHostStopsOnlyItsOwnSpeech)
{
    // With nothing being spoken, stopping must not even ask for a speaker, as that would start one
    // for no use.
    host.stop();
    EXPECT_TRUE(speaker.calls.isEmpty());
    EXPECT_EQ(speakersAsked, 0);
    host.receive(json(R"({"type":"speak","sentences":["A."]})"));
    host.stop();
    EXPECT_EQ(speaker.calls, (QStringList{u"stop"_s}));
    // The one command is the progress report for "A."; no finished command follows a stop.
    EXPECT_TRUE(page.commands().size() == 1);  // the page itself asked, or is going away
}

}  // namespace
