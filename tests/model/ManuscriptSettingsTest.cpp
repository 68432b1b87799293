/*
 * Checks the JSON form of ManuscriptSettings and ManuscriptContact, going out through toJson and
 * back through decode with a JsonReader. Problems are not reported by decode's return value but
 * gathered in the reader, so a decoded value counts only once reader.ok() has been asked. The
 * tests cover the default form, a full round trip, the error text for bad or missing keys, and
 * equality.
 */
#include "JsonReader.h"
#include "ManuscriptSettings.h"

#include <gtest/gtest.h>

namespace {

// Turns the reader's state into an optional: decode returns settings even after a failure, so they
// are dropped here unless the reader is ok. The path "manuscript" given to the reader is what the
// errors expected below begin with. A caller that passes error gets the reader's text in either
// case.
std::optional<ManuscriptSettings> decodeSettings(const QJsonObject& object, QString* error = nullptr)
{
    const JsonReader reader(object, "manuscript");
    const ManuscriptSettings settings = ManuscriptSettings::decode(reader);
    if (error)
        *error = reader.error();
    return reader.ok() ? std::optional(settings) : std::nullopt;
}

TEST(ManuscriptSettings, DefaultEncodesSevenKeysWithoutKind)
{
    // A default object writes its empty strings but no kind key at all. Decoding the same seven
    // keys must succeed, so a missing kind is valid input.
    const QJsonObject expected{{"font", "Courier New"}, {"underlineItalics", false}, {"sceneBreak", "#"},
                               {"endMark", "END"},      {"penName", ""},             {"headerName", ""},
                               {"headerTitle", ""}};
    EXPECT_EQ(ManuscriptSettings().toJson(), expected);
    EXPECT_EQ(decodeSettings(expected), ManuscriptSettings());
}

TEST(ManuscriptSettings, EveryFieldSurvivesTheJsonForm)
{
    // Each field is set to something other than its default, so one that toJson or decode forgets
    // comes back different and the comparison fails. The empty endMark differs too, as the default
    // is "END".
    ManuscriptSettings settings;
    settings.kind = ManuscriptSettings::Kind::story;
    settings.font = ManuscriptSettings::Font::times;
    settings.underlineItalics = true;
    settings.sceneBreak = "~";
    settings.endMark = "";
    settings.penName = "A. Pen";
    settings.headerName = "Pen";
    settings.headerTitle = "Short";
    EXPECT_EQ(settings.toJson()["kind"], "story");
    EXPECT_EQ(settings.toJson()["font"], "Times New Roman");
    EXPECT_EQ(decodeSettings(settings.toJson()), settings);
}

TEST(ManuscriptSettings, KindOrFontOtherThanTheRawValuesFails)
{
    const QJsonObject valid = ManuscriptSettings().toJson();
    // errorStart is matched as a prefix, so a case may pin only the path of the key or the reason
    // as well. An Undefined value means that the key is removed.
    const struct {
        const char* key;
        QJsonValue value;
        const char* errorStart;
    } cases[] = {
        {"kind", "Story", "manuscript.kind: unknown value \"Story\""},
        {"kind", "poem", "manuscript.kind"},
        {"kind", 1, "manuscript.kind"},
        {"font", "courier new", "manuscript.font: unknown value"},
        {"font", QJsonValue::Undefined, "manuscript.font: missing"},
        {"endMark", QJsonValue::Undefined, "manuscript.endMark: missing"},
        {"underlineItalics", "yes", "manuscript.underlineItalics"},
    };
    // Each round starts again from the valid object and alters one key, so the failure can only
    // come from that key.
    for (const auto& c : cases) {
        QJsonObject object = valid;
        if (c.value.isUndefined())
            object.remove(c.key);
        else
            object[c.key] = c.value;
        QString error;
        EXPECT_FALSE(decodeSettings(object, &error)) << c.key;
        EXPECT_TRUE(error.startsWith(c.errorStart)) << error.toStdString();
    }
    // For kind, null reads the same as a missing key, unlike a wrong string or a number, which
    // fail above.
    QJsonObject nullKind = valid;
    nullKind["kind"] = QJsonValue::Null;
    EXPECT_EQ(decodeSettings(nullKind), ManuscriptSettings());
}

TEST(ManuscriptSettings, SettingsDifferingOnlyInUnderliningDiffer)
{
    ManuscriptSettings underlined;
    underlined.underlineItalics = true;
    EXPECT_NE(underlined, ManuscriptSettings());
}

TEST(ManuscriptContact, JsonFormNeedsAllFourKeys)
{
    // The carriage return and line feed in the address must survive the round trip; splitting and
    // trimming belong to lines(), not to the JSON form.
    const ManuscriptContact contact{"Mara Keel", "1 Harbour Road\r\nPortwick", "555 0100", "mara@example.org"};
    const QJsonObject object = contact.toJson();
    EXPECT_EQ(object.keys(), QStringList({"address", "email", "legalName", "phone"}));
    {
        const JsonReader reader(object);
        EXPECT_EQ(ManuscriptContact::decode(reader), contact);
        EXPECT_TRUE(reader.ok());
    }
    QJsonObject withoutEmail = object;
    withoutEmail.remove("email");
    const JsonReader reader(withoutEmail);
    // The returned contact is ignored on purpose of the check: the missing key shows up in the
    // reader.
    ManuscriptContact::decode(reader);
    EXPECT_FALSE(reader.ok());
}

}  // namespace
