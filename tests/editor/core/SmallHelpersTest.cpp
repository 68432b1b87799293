// The editor's small helpers: finding the assets folder, image data URLs,
// message bodies and the web inspector setting.
#include "EditorAssets.h"
#include "ImageInsert.h"
#include "LogCapture.h"
#include "ScriptMessageBody.h"
#include "TestFiles.h"
#include "WebInspectorSetting.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Points the assets override at a folder for the test's lifetime.
class AssetsOverride {
public:
    // The variable belongs to the whole process, so the object must live through the lookup it is
    // meant for.
    explicit AssetsOverride(const QString& folder) { qputenv(EditorAssets::overrideVariable, folder.toLocal8Bit()); }
    // Removes the variable and does not put back an earlier value, so two of these must not be
    // nested.
    ~AssetsOverride() { qunsetenv(EditorAssets::overrideVariable); }
};

TEST(EditorAssets, TheOverrideIsTheOnlyCandidate)
{
    QTemporaryDir temp;
    LogCapture log;
    {
        // The folder exists but has no index.html yet, so the lookup returns nothing and tries no
        // other place.
        AssetsOverride useEmptyFolder(temp.path());
        EXPECT_EQ(EditorAssets::rootFolder(), std::nullopt);
    }
    TestFiles::write(temp.path() + "/index.html"_L1, "<!doctype html>");
    {
        AssetsOverride useFolder(temp.path());
        EXPECT_EQ(EditorAssets::rootFolder(), temp.path());
    }
    // One capture spans both lookups, so the list also fixes their order: the failure first, then
    // the success.
    EXPECT_EQ(log.linesStartingWith(u"[Tiptap] "_s),
              (QStringList{u"[Tiptap] FAILED to locate TiptapAssets: no index.html in "_s + temp.path(),
                           u"[Tiptap] assets root (TARNWICKET_TIPTAP_ASSETS): "_s + temp.path()}));
}

TEST(ImageInsert, MakesADataUrlNamedAfterTheFile)
{
    QTemporaryDir temp;
    const QString photo = temp.path() + "/Photo.JPG"_L1;
    // Three bytes make exactly four base64 characters with no padding: FF D8 FF splits into the
    // 6-bit values 63, 61, 35, 63, which are "/9j/".
    TestFiles::write(photo, "\xff\xd8\xff");
    const std::optional<ImageInsert> image = ImageInsert::fromFile(photo);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->src, u"data:image/jpeg;base64,/9j/"_s);
    EXPECT_EQ(image->alt, u"Photo"_s);

    EXPECT_FALSE(ImageInsert::fromFile(temp.path() + "/missing.png"_L1));
    // A folder exists as a path but cannot be read as an image, so it gives an empty result like
    // the missing file.
    EXPECT_FALSE(ImageInsert::fromFile(temp.path()));
}

TEST(ImageInsert, LabelsUnknownExtensionsAsPng)
{
    const std::pair<const char*, const char*> types[] = {
        {"jpg", "image/jpeg"}, {"JPEG", "image/jpeg"}, {"gif", "image/gif"}, {"bmp", "image/bmp"},
        {"webp", "image/webp"}, {"svg", "image/svg+xml"}, {"tiff", "image/png"}, {"", "image/png"},
    };
    for (const auto& [extension, type] : types)
        EXPECT_EQ(ImageInsert::mimeTypeForExtension(QString::fromLatin1(extension)), QString::fromLatin1(type));
}

TEST(ScriptMessageBody, UnwrapsTheOneElementList)
{
    EXPECT_EQ(ScriptMessageBody::decode(uR"([{"type":"ready"}])"_s), QJsonValue(QJsonObject{{u"type"_s, u"ready"_s}}));
    EXPECT_EQ(ScriptMessageBody::decode(uR"(["warn: a 2"])"_s), QJsonValue(u"warn: a 2"_s));
    // A null element is still a decoded value, unlike the empty result the malformed bodies below
    // give.
    EXPECT_EQ(ScriptMessageBody::decode(u"[null]"_s), QJsonValue(QJsonValue::Null));
    for (const QString& bad : {u"{}"_s, u"[]"_s, u"[1,2]"_s, u"\"text\""_s, u"[{"_s, QString()})
        EXPECT_FALSE(ScriptMessageBody::decode(bad)) << bad.toStdString();
}

TEST(ScriptMessageBody, WritesABodyAsOneLine)
{
    // A string is written without quotes, while an object becomes compact JSON.
    EXPECT_EQ(ScriptMessageBody::asText(u"log: hi"_s), u"log: hi"_s);
    EXPECT_EQ(ScriptMessageBody::asText(QJsonObject{{u"a"_s, 1}}), u"{\"a\":1}"_s);
    EXPECT_EQ(ScriptMessageBody::asText(2), u"2"_s);
}

TEST(WebInspectorSetting, OpensALoopbackPortOnlyWhenAsked)
{
    EXPECT_EQ(WebInspectorSetting::remoteDebuggingAddress("9222"), QByteArray("127.0.0.1:9222"));
    EXPECT_EQ(WebInspectorSetting::remoteDebuggingAddress(" 9333\n"), QByteArray("127.0.0.1:9333"));
    // Ports run from 1 to 65535, so 0 and 65536 fall just outside. Text that brings its own host
    // is refused too, so the setting picks only the port.
    for (const char* off : {"", "0", "65536", "abc", "0.0.0.0:9222", "-1"})
        EXPECT_FALSE(WebInspectorSetting::remoteDebuggingAddress(off)) << off;
}

}  // namespace
