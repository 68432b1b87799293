/*
 * Drives FeedbackForm against FakeNetwork: which fields allow sending, how they are encoded, and
 * how the status moves from editing through sending to sent or failed. A test fills in the form,
 * calls send(), and lets settle() run the event loop so that the queued answer arrives. What went
 * out is then read from the network's record, and the outcome from the form's status.
 */
#include "FakeNetwork.h"
#include "FeedbackForm.h"
#include "FormEncoding.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = FeedbackForm::Status::Kind;

namespace {

const QUrl endpoint(u"https://feedback.example/api/fenlarock_feedback.php"_s);

class FeedbackFormTest : public ::testing::Test {
protected:
    static void settle()
    {
        // The fake's answer is queued on a zero timer, so nothing arrives until events are
        // processed; the extra rounds leave room for work that the answer itself queues.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    // Declared before the form, which is built with a reference to it; the form is thus also
    // destroyed first.
    FakeNetwork network;
    FeedbackForm form{endpoint, network};
};

TEST_F(FeedbackFormTest, WhatMaySend)
{
    struct Case {
        const char* name;
        QString what, suggestion, email;
        bool canSend;
    };
    // Either text is enough to send, and a line break counts as text while spaces and tabs do not.
    // The address is optional and judged without its padding, so a blank one counts as none;
    // otherwise it needs a dot and an @ that is neither first nor last.
    const QList<Case> cases{
        {"nothing", {}, {}, {}, false},
        {"only an e-mail address", {}, {}, u"a@b.c"_s, false},
        {"spaces and tabs", u"  \t "_s, {}, {}, false},
        {"a line break", u"\n"_s, {}, {}, true},
        {"a suggestion alone", {}, u"More themes"_s, {}, true},
        {"no dot", u"Crash"_s, {}, u"a@b"_s, false},
        {"starts with @", u"Crash"_s, {}, u"@a.b"_s, false},
        {"ends with @", u"Crash"_s, {}, u"a.b@"_s, false},
        {"padded address", u"Crash"_s, {}, u" a@b.c "_s, true},
        {"blank address", u"Crash"_s, {}, u" \t"_s, true},
    };
    for (const Case& test : cases) {
        form.setWhat(test.what);
        form.setSuggestion(test.suggestion);
        form.setEmail(test.email);
        EXPECT_EQ(form.canSend(), test.canSend) << test.name;
    }
}

TEST_F(FeedbackFormTest, ValuesAreEncodedAsTyped)
{
    // Letters and digits of any script stay as raw UTF-8, here the two bytes of é, and so do the
    // marks - . _ ~; the rest is percent-encoded byte by byte, so the emoji below becomes four
    // escapes.
    EXPECT_EQ(FormEncoding::encodeValue(u"a b&c=é"_s), "a%20b%26c%3D\xC3\xA9");
    EXPECT_EQ(FormEncoding::encodeValue(u" a@b.c "_s), "%20a%40b.c%20");
    EXPECT_EQ(FormEncoding::encodeValue(u"-._~+/\n"_s), "-._~%2B%2F%0A");
    EXPECT_EQ(FormEncoding::encodeValue(u"日本語 ٣ 😀"_s), "日本語%20٣%20%F0%9F%98%80");

    form.setWhat(u"a b&c=é"_s);
    form.setEmail(u" a@b.c "_s);
    // An empty field is still sent with its name, and the address keeps the padding that canSend()
    // overlooks.
    EXPECT_EQ(form.body(), "feedback=a%20b%26c%3D\xC3\xA9&suggestions=&email=%20a%40b.c%20");
}

TEST_F(FeedbackFormTest, SendPostsTheFormOnceAndThanks)
{
    QSignalSpy changes(&form, &FeedbackForm::changed);
    form.setWhat(u"It froze"_s);
    form.send();
    // The answer cannot have come yet, as no events have run since send().
    EXPECT_EQ(form.status().kind, Kind::sending);
    form.send();  // a second press while sending
    settle();
    ASSERT_EQ(network.sent.size(), 1);
    const FakeNetwork::Sent& sent = network.sent.first();
    EXPECT_EQ(sent.operation, QNetworkAccessManager::PostOperation);
    EXPECT_EQ(sent.request.url(), endpoint);
    EXPECT_EQ(sent.request.header(QNetworkRequest::ContentTypeHeader).toString(),
              u"application/x-www-form-urlencoded"_s);
    EXPECT_EQ(sent.request.transferTimeout(), 60000);
    EXPECT_EQ(sent.body, "feedback=It%20froze&suggestions=&email=");
    EXPECT_EQ(form.status(), (FeedbackForm::Status{Kind::sent, {}}));
    // After a success, another send() must not post the same feedback again.
    form.send();
    EXPECT_EQ(network.sent.size(), 1);
}

TEST_F(FeedbackFormTest, FailuresKeepTheTextsAndAllowAnotherTry)
{
    struct Case {
        const char* name;
        FakeNetwork::Answer answer;
        QString message;
    };
    // With an HTTP status the message names it; without one it speaks of the connection, even when
    // the reply reports no error, as in the last case.
    const QList<Case> cases{
        {"404", {404, QNetworkReply::ContentNotFoundError}, u"Server returned 404. Please try again."_s},
        {"503", {503, QNetworkReply::ServiceUnavailableError}, u"Server returned 503. Please try again."_s},
        {"no connection", {std::nullopt, QNetworkReply::HostNotFoundError},
         u"Couldn't send — check your connection and try again."_s},
        {"time-out", {std::nullopt, QNetworkReply::OperationCanceledError},
         u"Couldn't send — check your connection and try again."_s},
        {"not HTTP", {std::nullopt, QNetworkReply::NoError}, u"Couldn't send — check your connection and try again."_s},
    };
    // Set once, before the loop: each later try can only send if the failure before it left the
    // text in place.
    form.setWhat(u"Crash on save"_s);
    for (const Case& test : cases) {
        network.next = test.answer;
        form.send();
        settle();
        EXPECT_EQ(form.status(), (FeedbackForm::Status{Kind::failed, test.message})) << test.name;
        EXPECT_EQ(form.what(), u"Crash on save"_s);
        EXPECT_TRUE(form.canSend());
    }
    EXPECT_EQ(network.sent.size(), cases.size());
}

TEST_F(FeedbackFormTest, WithoutAnAddressNothingIsEverSent)
{
    FeedbackForm unaddressed(QUrl(), network);
    // With text filled in, the missing address is the only thing left to stop the form from
    // sending.
    unaddressed.setWhat(u"Hello"_s);
    EXPECT_FALSE(unaddressed.hasEndpoint());
    EXPECT_FALSE(unaddressed.canSend());
    unaddressed.send();
    settle();
    EXPECT_TRUE(network.sent.isEmpty());
    EXPECT_EQ(unaddressed.status().kind, Kind::editing);
    // This build names no address.
    EXPECT_TRUE(FeedbackForm::configuredEndpoint().isEmpty());
}

TEST_F(FeedbackFormTest, AnAnswerAfterTheFormWentReachesNoOne)
{
    // Leaves the reply open, so that the form can be destroyed while its request is still under
    // way.
    network.next = std::nullopt;
    auto closed = std::make_unique<FeedbackForm>(endpoint, network);
    closed->setWhat(u"Bye"_s);
    closed->send();
    ASSERT_EQ(network.open.size(), 1);
    // Turns null when the reply is deleted. It must still be set after the form is gone, because
    // answer() uses the pointer without a check.
    QPointer<QNetworkReply> reply = network.open.first();
    closed.reset();
    network.answer(reply, {200, QNetworkReply::NoError});
    settle();
    // processEvents() leaves deferred deletions waiting when no event loop is running, so they are
    // delivered here by hand; otherwise a reply given to deleteLater() would still exist at the
    // check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(reply.isNull());
}

}  // namespace
