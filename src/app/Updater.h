#pragma once

#include "ReleaseFeed.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Check for Updates: reads the release feed set when the program was built
// and says whether a newer release exists. It never downloads or runs
// anything; the writer is pointed at the release page. Without a feed no
// request is ever made: updates come with the package the program was
// installed from. Made once at start-up; main thread only.
class Updater final : public QObject {
    Q_OBJECT
public:
    struct Answer {
        enum class Kind { noFeed, newer, newest, failed };
        Kind kind = Kind::noFeed;
        std::optional<ReleaseFeed::Release> release;
        QString problem;
        bool quiet = false;
    };

    // The feed address and the network are the build's and the program's
    // unless given; an address that is not https is never asked.
    explicit Updater(QUrl feed, QNetworkAccessManager* network = nullptr, QObject* parent = nullptr);

    static Updater& shared();
    // The feed address this build was made with; empty without one.
    static QUrl builtInFeed();

    QUrl feed() const { return m_feed; }

    // The check the writer asked for: every answer is announced.
    void checkForUpdates();
    // The launch's check: only a newer release is announced.
    void checkQuietly();

signals:
    void answered(const Updater::Answer& answer);

private:
    void check(bool quiet);
    void finished(QNetworkReply* reply, bool quiet);

    QUrl m_feed;
    QPointer<QNetworkAccessManager> m_network;
};
