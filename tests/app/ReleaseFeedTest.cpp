/*
 * Checks how release descriptions are parsed and compared, then how an updater answers when its
 * feed address is empty or plain http. The parsing tests call static functions on literal input.
 * The updater test passes one counting network manager to two updaters and reads their answers
 * through signal spies.
 */
#include "ReleaseFeed.h"
#include "Updater.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(ReleaseFeedTest, VersionsCompareNumberByNumber)
{
    // As text "1.10" would sort before "1.9"; by number, 10 beats 9.
    EXPECT_GT(ReleaseFeed::compareVersions(u"1.10"_qs, u"1.9"_qs), 0);
    // A missing part counts as zero, so 1 equals 1.0.
    EXPECT_EQ(ReleaseFeed::compareVersions(u"1.0"_qs, u"1"_qs), 0);
    EXPECT_LT(ReleaseFeed::compareVersions(u"0.1"_qs, u"0.1.1"_qs), 0);
}

TEST(ReleaseFeedTest, OnlyTheOneJsonObjectIsARelease)
{
    const auto good = ReleaseFeed::read(R"({"version":"2.0","notes":"New.","url":"https://example.org/2.0"})");
    // Stops the test here, because the lines below dereference the optional.
    ASSERT_TRUE(good.release);
    EXPECT_EQ(good.release->version, u"2.0"_qs);
    EXPECT_EQ(good.release->url, QUrl(u"https://example.org/2.0"_qs));

    for (const QByteArray& bad : {QByteArray("[]"), QByteArray("not json"), QByteArray(R"({"version":"2.0"})"),
                                  QByteArray(R"({"version":"x","notes":"","url":"https://e.org"})"),
                                  QByteArray(R"({"version":"2","notes":"","url":"file:///etc/passwd"})"),
                                  QByteArray(ReleaseFeed::maxBytes + 1, ' ')}) {
        const auto reading = ReleaseFeed::read(bad);
        EXPECT_FALSE(reading.release);
        // A refusal must also carry a reason, not just an absent release.
        EXPECT_FALSE(reading.problem.isEmpty());
    }
    EXPECT_FALSE(ReleaseFeed::isAcceptableAddress(QUrl(u"http://example.org/feed"_qs)));
    EXPECT_TRUE(ReleaseFeed::isAcceptableAddress(QUrl(u"https://example.org/feed"_qs)));
}

// Counts the requests it is asked to make, and makes none.
class CountingNetwork final : public QNetworkAccessManager {
public:
    int requests = 0;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override
    {
        ++requests;
        // The caller still needs a reply object, so the base class builds one for a blank page
        // instead of the requested address.
        return QNetworkAccessManager::createRequest(operation, QNetworkRequest(QUrl(u"about:blank"_qs)), data);
    }
};

TEST(ReleaseFeedTest, WithoutAFeedNothingIsAskedAndThePackageIsNamed)
{
    CountingNetwork network;
    Updater updater(QUrl(), &network);
    QSignalSpy answers(&updater, &Updater::answered);

    updater.checkQuietly();
    EXPECT_EQ(answers.count(), 0);
    updater.checkForUpdates();
    // No event loop runs in between, so the answer must be emitted within the call itself.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.first().first().value<Updater::Answer>().kind, Updater::Answer::Kind::noFeed);

    Updater plain(QUrl(u"http://example.org/feed"_qs), &network);
    QSignalSpy refused(&plain, &Updater::answered);
    plain.checkForUpdates();
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.first().first().value<Updater::Answer>().kind, Updater::Answer::Kind::failed);
    // The count covers both updaters, since they share this manager.
    EXPECT_EQ(network.requests, 0);
}

}  // namespace
