/*
 * Fetches the release feed, compares its version with the running one and announces the outcome
 * through one signal. Both public checks go through the same request and differ only in a quiet
 * flag, which travels with the request to its reply. The feed's address is tested before anything
 * is sent, and a reply's size is watched during the transfer and again when it is read.
 */
#include "Updater.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

Updater::Updater(QUrl feed, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , m_feed(std::move(feed))
    , m_network(network)
{
}

Updater& Updater::shared()
{
    // The first call needs the application object to exist, since it becomes the parent that
    // deletes the updater.
    static Updater* const updater = new Updater(builtInFeed(), nullptr, QCoreApplication::instance());
    return *updater;
}

QUrl Updater::builtInFeed()
{
    return QUrl(QStringLiteral(TW_RELEASE_FEED_URL));
}

void Updater::checkForUpdates()
{
    check(false);
}

void Updater::checkQuietly()
{
    check(true);
}

void Updater::check(bool quiet)
{
    if (m_feed.isEmpty()) {
        if (!quiet)
            emit answered(Answer{Answer::Kind::noFeed, std::nullopt, QString(), quiet});
        return;
    }
    if (!ReleaseFeed::isAcceptableAddress(m_feed)) {
        if (!quiet)
            emit answered(Answer{Answer::Kind::failed, std::nullopt, tr("The release feed's address isn't https."), quiet});
        return;
    }
    // A network manager handed in and since deleted reads as null here and is replaced by one of
    // the updater's own.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_feed);
    // Redirects are followed, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = m_network->get(request);
    // Aborting still emits finished, with OperationCanceledError, which finished() turns into the
    // size message.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > ReleaseFeed::maxBytes || total > ReleaseFeed::maxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, quiet] { finished(reply, quiet); });
}

void Updater::finished(QNetworkReply* reply, bool quiet)
{
    reply->deleteLater();
    Answer answer;
    answer.quiet = quiet;
    if (reply->error() != QNetworkReply::NoError) {
        answer.kind = Answer::Kind::failed;
        answer.problem = reply->error() == QNetworkReply::OperationCanceledError
                             ? tr("The release feed is larger than 1 MB.")
                             : reply->errorString();
    } else {
        // One byte past the limit is asked for, so that an oversized body fails the size test in
        // read() instead of being cut to a length that passes.
        const ReleaseFeed::Reading reading = ReleaseFeed::read(reply->read(ReleaseFeed::maxBytes + 1));
        if (!reading.release) {
            answer.kind = Answer::Kind::failed;
            answer.problem = reading.problem;
        } else {
            answer.release = reading.release;
            answer.kind = ReleaseFeed::compareVersions(reading.release->version, QCoreApplication::applicationVersion()) > 0
                              ? Answer::Kind::newer
                              : Answer::Kind::newest;
        }
    }
    if (!quiet || answer.kind == Answer::Kind::newer)
        emit answered(answer);
}
