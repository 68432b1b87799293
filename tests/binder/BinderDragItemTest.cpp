/*
 * Checks the JSON form of a binder drag, its mime wrapping and the helpers that pack several cards
 * into one payload. Payloads are built by hand or by BinderDrag::forCards, written with toJson,
 * read back with fromJson and unfolded with flatten, so encoding and decoding are held against one
 * another. Two outputs are also compared byte for byte with golden files, which pins key order and
 * letter case as well as content. The tests share three fixed ids and no changing state.
 */
#include "BinderDragItem.h"

#include "TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The decoding table below spells this same id without braces, so a decoded payload can be
// compared with it.
const QUuid first("{3f2a9c1e-5b7d-4e8f-9a0b-1c2d3e4f5a6b}");
const QUuid second("{0a1b2c3d-4e5f-4061-8273-94a5b6c7d8e9}");
const QUuid third("{f0e1d2c3-b4a5-4697-8879-6a5b4c3d2e1f}");

QByteArray golden(const char* name)
{
    return TestFiles::read(TestFiles::sourcePath(QStringLiteral("binder/golden/") + QLatin1String(name)));
}

// QJsonObject returns its keys sorted, so the result doesn't show their order in the text. Text
// that isn't a JSON object gives an empty list.
QStringList keysOf(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object().keys();
}

TEST(BinderDragItem, ASheetFromTheBinderWritesOnlyKindAndId)
{
    const BinderDragItem payload{BinderItemKind::sheet, first, std::nullopt};
    const QByteArray json = payload.toJson();
    EXPECT_EQ(json, golden("drag-single-sheet.json"));
    EXPECT_EQ(keysOf(json), QStringList({"id", "kind"}));
    EXPECT_EQ(BinderDragItem::fromJson(json), payload);
}

// An empty others list and an absent one are different states: forCards sets the list even for one
// card, so the key is written as [], while a payload with std::nullopt leaves the key out. No
// cards at all give no payload.
TEST(BinderDragItem, OneCardWritesAnEmptyOthersList)
{
    const auto payload = BinderDrag::forCards({{BinderItemKind::group, second}});
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->toJson(), R"({"id":"0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9","kind":"group","others":[]})");
    EXPECT_EQ(BinderDrag::flatten({*payload}), QList<DraggedItem>({{BinderItemKind::group, second}}));
    EXPECT_EQ(BinderDrag::forCards({}), std::nullopt);
}

TEST(BinderDragItem, ThreeCardsTravelAsTheFirstWithTheOthersInOrder)
{
    const QList<DraggedItem> cards{
        {BinderItemKind::sheet, first}, {BinderItemKind::group, second}, {BinderItemKind::sheet, third}};
    const auto payload = BinderDrag::forCards(cards);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->toJson(), golden("drag-three-cards.json"));
    const auto decoded = BinderDragItem::fromJson(payload->toJson());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(BinderDrag::flatten({*decoded}), cards);
    for (const BinderDragItem& other : *decoded->others)
        EXPECT_FALSE(other.others.has_value());
}

TEST(BinderDragItem, FlatteningKeepsPayloadOrderAndRepeats)
{
    const BinderDragItem row{BinderItemKind::sheet, first, std::nullopt};
    // Dereferenced without a check, since forCards returns a payload for a list that has entries.
    const BinderDragItem cards = *BinderDrag::forCards({{BinderItemKind::group, second}, {BinderItemKind::sheet, first}});
    EXPECT_EQ(BinderDrag::flatten({row, cards}),
              QList<DraggedItem>({{BinderItemKind::sheet, first},
                                  {BinderItemKind::group, second},
                                  {BinderItemKind::sheet, first}}));
}

TEST(BinderDragItem, DecodingTakesTheWholePayloadOrNothing)
{
    const QByteArray upper = "3F2A9C1E-5B7D-4E8F-9A0B-1C2D3E4F5A6B";
    const QByteArray lower = upper.toLower();
    struct Case {
        const char* what;
        QByteArray json;
        bool accepted;
    };
    // An id must be the 36 characters without braces, in either letter case: chopped(1) leaves 35,
    // the braces make 38. In the raw string the newline is still a backslash and an n, which the
    // JSON parser turns into one character, so that id has 37. One bad entry in others rejects the
    // whole payload, while an unknown key and a null others are let through.
    const Case cases[] = {
        {"lower-case id", R"({"kind":"sheet","id":")" + lower + R"("})", true},
        {"extra key", R"({"kind":"group","id":")" + upper + R"(","title":"Chapter"})", true},
        {"null others", R"({"kind":"sheet","id":")" + upper + R"(","others":null})", true},
        {"nested others", R"({"kind":"sheet","id":")" + upper + R"(","others":[{"kind":"sheet","id":")" + upper
                              + R"(","others":[{"kind":"group","id":")" + upper + R"("}]}]})",
         true},
        {"capital kind", R"({"kind":"Sheet","id":")" + upper + R"("})", false},
        {"missing id", R"({"kind":"sheet"})", false},
        {"missing kind", R"({"id":")" + upper + R"("})", false},
        {"35-character id", R"({"kind":"sheet","id":")" + upper.chopped(1) + R"("})", false},
        {"braced id", R"({"kind":"sheet","id":"{)" + upper + R"(}"})", false},
        {"id with a newline", R"({"kind":"sheet","id":")" + upper + R"(\n"})", false},
        {"numeric id", R"({"kind":"sheet","id":42})", false},
        {"others a string", R"({"kind":"sheet","id":")" + upper + R"(","others":"x"})", false},
        {"others entry without id", R"({"kind":"sheet","id":")" + upper + R"(","others":[{"kind":"sheet"}]})", false},
        {"others entry not an object", R"({"kind":"sheet","id":")" + upper + R"(","others":[1]})", false},
        {"array", R"([{"kind":"sheet","id":")" + upper + R"("}])", false},
        {"plain text", upper, false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        const auto decoded = BinderDragItem::fromJson(c.json);
        EXPECT_EQ(decoded.has_value(), c.accepted) << c.what;
        if (decoded) {
            EXPECT_EQ(decoded->id, first) << c.what;
        }
    }
}

TEST(BinderDragItem, TravelsUnderItsOwnTypeOnly)
{
    const BinderDragItem payload{BinderItemKind::group, second, std::nullopt};
    const std::unique_ptr<QMimeData> mime(payload.toMimeData());
    EXPECT_EQ(BinderDragItem::mimeType, "application/x-tarnwicket-binder-item");
    EXPECT_EQ(mime->formats(), QStringList({BinderDragItem::mimeType}));
    EXPECT_EQ(BinderDragItem::fromMimeData(*mime), payload);
    EXPECT_TRUE(BinderDragItem::carriesOnlyBinderItems(*mime));

    // Files from the file manager are never taken for binder items.
    mime->setUrls({QUrl::fromLocalFile("/home/writer/notes.txt")});
    // The binder type is still present beside the URL list, so finding it is not enough: a second
    // format has to turn the answer to false.
    EXPECT_FALSE(BinderDragItem::carriesOnlyBinderItems(*mime));

    // The same valid JSON as plain text must be refused, because the type decides and not the
    // content.
    QMimeData text;
    text.setText(QString::fromUtf8(payload.toJson()));
    EXPECT_EQ(BinderDragItem::fromMimeData(text), std::nullopt);
    EXPECT_FALSE(BinderDragItem::carriesOnlyBinderItems(text));
}

}  // namespace
