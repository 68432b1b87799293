#include "LogCapture.h"
#include "TestFiles.h"
#include "TiptapAssetServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A TiptapAssets folder with a few files, and a secret file beside it that
// must never be served.
class TiptapAssetServerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so links or files that one test adds never
    // reach another.
    TiptapAssetServerTest()
    {
        TestFiles::write(root + "/index.html"_L1, "<!doctype html><title>editor</title>");
        TestFiles::write(root + "/app.js"_L1, "console.log('app');");
        TestFiles::write(root + "/sub/style.css"_L1, "p{}");
        TestFiles::write(root + "/fonts/Serif.WOFF2"_L1, "wOF2");
        TestFiles::write(root + "/bundle.map"_L1, "{}");
        TestFiles::write(secret, "secret");
    }

    // Must stay the first member: root and secret are initialised from its path, in declaration
    // order.
    QTemporaryDir temp;
    QString root = temp.path() + "/TiptapAssets"_L1;
    QString secret = temp.path() + "/secret.txt"_L1;
};

TEST_F(TiptapAssetServerTest, ServesFilesByPathWithTheirContentType)
{
    const TiptapAssetServer server(root);
    struct Case {
        const char* url;
        QByteArray body;
        QByteArray mimeType;
    };
    // An empty path means index.html, and the query, fragment and host do not affect the choice of
    // file. A path whose folders do not exist still finds app.js in the root.
    const Case cases[] = {
        {"tarnwicket://app/", "<!doctype html><title>editor</title>", "text/html"},
        {"tarnwicket://app", "<!doctype html><title>editor</title>", "text/html"},
        {"tarnwicket://app/index.html?v=2#top", "<!doctype html><title>editor</title>", "text/html"},
        {"tarnwicket://app/sub/style.css", "p{}", "text/css"},
        {"tarnwicket://app/missing/dir/app.js", "console.log('app');", "application/javascript"},
        {"tarnwicket://app/fonts/Serif.WOFF2", "wOF2", "font/woff2"},
        {"tarnwicket://app/bundle.map", "{}", "application/octet-stream"},
        {"tarnwicket://elsewhere/app.js", "console.log('app');", "application/javascript"},
    };
    for (const Case& c : cases) {
        const TiptapAssetServer::Reply reply = server.serve(QUrl(QString::fromLatin1(c.url)));
        EXPECT_TRUE(reply.ok()) << c.url << ' ' << reply.error.toStdString();
        EXPECT_EQ(reply.body, c.body) << c.url;
        EXPECT_EQ(reply.mimeType, c.mimeType) << c.url;
    }
}

TEST_F(TiptapAssetServerTest, ContentTypesFollowTheLowerCasedExtension)
{
    const std::pair<const char*, const char*> types[] = {
        {"html", "text/html"}, {"JS", "application/javascript"}, {"css", "text/css"}, {"json", "application/json"},
        {"woff2", "font/woff2"}, {"woff", "font/woff"}, {"ttf", "font/ttf"}, {"SVG", "image/svg+xml"},
        {"png", "image/png"}, {"map", "application/octet-stream"}, {"", "application/octet-stream"},
    };
    for (const auto& [extension, type] : types)
        EXPECT_EQ(TiptapAssetServer::mimeTypeForExtension(QString::fromLatin1(extension)), type) << extension;
}

TEST_F(TiptapAssetServerTest, AMissingFileFailsAsNotFound)
{
    LogCapture log;
    // nothing.js is neither in sub/ nor in the root, so the root lookup cannot rescue it. The
    // error gives the path without its leading slash.
    const TiptapAssetServer::Reply reply = TiptapAssetServer(root).serve(QUrl(u"tarnwicket://app/sub/nothing.js"_s));
    EXPECT_EQ(reply.error, u"Not found: sub/nothing.js"_s);
    EXPECT_TRUE(reply.body.isEmpty());
    EXPECT_EQ(log.linesStartingWith(u"[Tiptap] "_s),
              QStringList{u"[Tiptap] scheme handler: NOT FOUND sub/nothing.js (looked in %1)"_s.arg(root)});
}

TEST_F(TiptapAssetServerTest, WithoutAnAssetsFolderEveryRequestFails)
{
    LogCapture log;
    const TiptapAssetServer server(std::nullopt);
    for (const QUrl& url : {QUrl(u"tarnwicket://app/"_s), QUrl(u"tarnwicket://app/index.html"_s), QUrl()})
        EXPECT_EQ(server.serve(url).error, u"No assets root or URL"_s);
    // The reverse case: the folder is there but the URL is empty, and the error is the same.
    EXPECT_EQ(TiptapAssetServer(root).serve(QUrl()).error, u"No assets root or URL"_s);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(TiptapAssetServerTest, NeverServesAFileOutsideTheFolder)
{
    // Asserted because, without the links, the link cases below would be plain missing files and
    // would pass without testing anything.
    ASSERT_TRUE(QFile::link(secret, root + "/link.txt"_L1));
    ASSERT_TRUE(QFile::link(temp.path(), root + "/outside"_L1));
    const TiptapAssetServer server(root);
    // %2F is an encoded slash, %5C a backslash and %00 a zero byte, so these paths take their real
    // shape only once decoded. From sub/, two steps up reach the secret file. missing/link.txt
    // combines the root lookup with a link that leads outside.
    const char* attacks[] = {
        "tarnwicket://app/..%2Fsecret.txt",
        "tarnwicket://app/%2E%2E%2Fsecret.txt",
        "tarnwicket://app/%2e%2e/secret.txt",
        "tarnwicket://app/sub/..%2F..%2Fsecret.txt",
        "tarnwicket://app/missing/..%2F..%2Fsecret.txt",
        "tarnwicket://app/.%2F..%2Fsecret.txt",
        "tarnwicket://app/..%5Csecret.txt",
        "tarnwicket://app/sub%5C..%5C..%5Csecret.txt",
        "tarnwicket://app/index.html%00.png",
        "tarnwicket://app/link.txt",
        "tarnwicket://app/missing/link.txt",
        "tarnwicket://app/outside/secret.txt",
    };
    LogCapture log;
    for (const char* attack : attacks) {
        const TiptapAssetServer::Reply reply = server.serve(QUrl(QString::fromLatin1(attack)));
        EXPECT_FALSE(reply.ok()) << attack;
        // The refusal reads the same as for a file that does not exist.
        EXPECT_TRUE(reply.error.startsWith("Not found: "_L1)) << attack;
        EXPECT_FALSE(reply.body.contains("secret")) << attack;
    }
    // Each request must log exactly one line, so the count equals the number of URLs.
    EXPECT_EQ(log.linesStartingWith(u"[Tiptap] scheme handler: NOT FOUND "_s).size(), std::size(attacks));
}

TEST_F(TiptapAssetServerTest, AFolderReachedThroughALinkStillServesItsOwnFiles)
{
    // The file's resolved path lies under TiptapAssets, not linked-assets. A containment check
    // that compared it with the unresolved root would refuse every file here.
    const QString linkedRoot = temp.path() + "/linked-assets"_L1;
    ASSERT_TRUE(QFile::link(root, linkedRoot));
    const TiptapAssetServer::Reply reply = TiptapAssetServer(linkedRoot).serve(QUrl(u"tarnwicket://app/sub/style.css"_s));
    EXPECT_TRUE(reply.ok());
    EXPECT_EQ(reply.body, "p{}");
}

}  // namespace
