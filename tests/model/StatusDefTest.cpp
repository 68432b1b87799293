/*
 * Pins down how a status gets the name shown for it and how it passes through JSON. A status is an
 * id with an optional name, and the tests fix the order in which names are tried, the built-in
 * list and the equality of two statuses. Decoding reports trouble through the reader and not
 * through the returned value, so ok() is asked after decode().
 */
#include "JsonReader.h"
#include "StatusDef.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusDef, BuiltInNamesMatchTheIdExactly)
{
    EXPECT_EQ(builtInStatusName("done"), "Done");
    EXPECT_EQ(builtInStatusName("revised-draft"), "Revised Draft");
    // Wrong case, a missing letter, a trailing space and an underscore for the hyphen all miss:
    // the id is neither trimmed nor folded.
    for (const char* other : {"Done", "don", "done ", "to_do", ""})
        EXPECT_FALSE(builtInStatusName(other)) << other;
}

TEST(StatusDef, DisplayNamePrefersTheWritersNameThenTheBuiltInThenTheId)
{
    EXPECT_EQ((StatusDef{"done", std::nullopt}).displayName(), "Done");
    // A name that is present but empty counts as no name, so the built-in one still shows.
    EXPECT_EQ((StatusDef{"done", QString()}).displayName(), "Done");
    EXPECT_EQ((StatusDef{"done", QString("Finished")}).displayName(), "Finished");
    const QString custom = "7C9E6679-7425-40DE-944B-E07FC1F90AE7";
    EXPECT_EQ((StatusDef{custom, std::nullopt}).displayName(), custom);
}

TEST(StatusDef, DefaultsAreTheSixBuiltInsWithoutNames)
{
    const QList<StatusDef>& defaults = defaultStatuses();
    ASSERT_EQ(defaults.size(), 6);
    EXPECT_EQ(defaults.first().id, "to-do");
    EXPECT_EQ(defaults.last().id, "done");
    for (const StatusDef& status : defaults)
        EXPECT_FALSE(status.name);
    QList<StatusDef> named = defaults;
    // The name given equals the one that would be shown anyway, yet equality and hash go by the
    // stored name, so the two differ.
    named.last().name = QString("Done");
    EXPECT_NE(named, defaults);
    EXPECT_NE(qHash(named.last()), qHash(defaults.last()));
}

TEST(StatusDef, JsonWithOnlyAnIdOrANullNameReadsWithoutNameAndWritesTheIdOnly)
{
    for (const QJsonObject& object : {QJsonObject{{"id", "done"}}, QJsonObject{{"id", "done"}, {"name", QJsonValue::Null}}}) {
        const JsonReader reader(object);
        const StatusDef status = StatusDef::decode(reader);
        ASSERT_TRUE(reader.ok());
        EXPECT_EQ(status, (StatusDef{"done", std::nullopt}));
        // A null name is not written back as null: the key is left out.
        EXPECT_EQ(status.toJson(), QJsonObject({{"id", "done"}}));
    }
}

TEST(StatusDef, JsonWithoutIdOrWithAWrongNameFails)
{
    for (const QJsonObject& object : {QJsonObject{{"name", "Draft"}}, QJsonObject{{"id", "done"}, {"name", 3}}}) {
        const JsonReader reader(object);
        StatusDef::decode(reader);
        EXPECT_FALSE(reader.ok());
    }
}

}  // namespace
