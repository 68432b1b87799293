/*
 * Pins the JSON form of EbookPreviewTarget, which is a project id with an optional group id and an
 * optional list of sheet ids, along with its equality and hash. The first test fixes the exact
 * text written, the second reads objects back, the third lists input that must give nullopt, and
 * the last shows that the order and place of ids count in comparison. The three ids at the top are
 * shared constants, so the expected text can be spelled out in full.
 */
#include "EbookPreviewTarget.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// This id and sheet are given in lower case, so the capitals expected below show that toJson
// changes the case. The id in group has digits only and looks the same either way.
const QUuid project = QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"_s);
const QUuid group = QUuid::fromString(u"00000000-0000-4000-8000-000000000001"_s);
const QUuid sheet = QUuid::fromString(u"00000000-0000-4000-8000-00000000000a"_s);

// QJsonObject keeps its keys sorted, so the compact text does not depend on the order of insertion
// and can be compared as one string.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace

TEST(EbookPreviewTargetTest, WritesOnlyThePresentKeysWithIdsInStandardForm)
{
    EXPECT_EQ(compact(EbookPreviewTarget{project, std::nullopt, std::nullopt}.toJson()),
              R"({"projectID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})");
    EXPECT_EQ(compact(EbookPreviewTarget{project, group, std::nullopt}.toJson()),
              R"({"groupID":"00000000-0000-4000-8000-000000000001","projectID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})");
    // The list keeps the order it was given: the id ending in A stays ahead of the one ending in
    // 1.
    EXPECT_EQ(compact(EbookPreviewTarget{project, std::nullopt, QList<QUuid>{sheet, group}}.toJson()),
              R"({"projectID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","sheetIDs":)"
              R"(["00000000-0000-4000-8000-00000000000A","00000000-0000-4000-8000-000000000001"]})");
}

TEST(EbookPreviewTargetTest, ReadsBackWhatItWritesAndMissingKeysAsAbsent)
{
    // An empty sheet list must come back as an empty list and not as absent, and a repeated id
    // must stay in the list twice.
    for (const EbookPreviewTarget& target : {EbookPreviewTarget{project, std::nullopt, std::nullopt},
                                             EbookPreviewTarget{project, group, std::nullopt},
                                             EbookPreviewTarget{project, std::nullopt, QList<QUuid>{}},
                                             EbookPreviewTarget{project, group, QList<QUuid>{sheet, sheet}}})
        EXPECT_EQ(EbookPreviewTarget::fromJson(target.toJson()), target);

    // Ids are written in capitals but also read in lower case; both spellings give the same QUuid.
    const auto lowerCase = EbookPreviewTarget::fromJson(
        QJsonObject{{u"projectID"_s, u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"_s}});
    EXPECT_EQ(lowerCase, (EbookPreviewTarget{project, std::nullopt, std::nullopt}));
}

TEST(EbookPreviewTargetTest, RefusesAMissingProjectOrAnIdThatIsNotOne)
{
    const QString projectText = u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"_s;
    // The id in braces is refused although QUuid::fromString accepts that form. In the last object
    // one bad element refuses the whole target; it is not just left out of the list.
    const QList<QJsonObject> refused{
        QJsonObject{},
        QJsonObject{{u"groupID"_s, projectText}},
        QJsonObject{{u"projectID"_s, u"{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}"_s}},
        QJsonObject{{u"projectID"_s, 7}},
        QJsonObject{{u"projectID"_s, projectText}, {u"groupID"_s, u"group"_s}},
        QJsonObject{{u"projectID"_s, projectText}, {u"sheetIDs"_s, projectText}},
        QJsonObject{{u"projectID"_s, projectText}, {u"sheetIDs"_s, QJsonArray{projectText, 3}}},
    };
    for (const QJsonObject& object : refused)
        EXPECT_EQ(EbookPreviewTarget::fromJson(object), std::nullopt) << compact(object).constData();
}

TEST(EbookPreviewTargetTest, SheetListsAreEqualOnlyElementByElementInOrder)
{
    const EbookPreviewTarget forward{project, std::nullopt, QList<QUuid>{sheet, group}};
    const EbookPreviewTarget backward{project, std::nullopt, QList<QUuid>{group, sheet}};
    EXPECT_NE(forward, backward);
    // Unequal values may share a hash in general. Asking for different hashes here checks that the
    // order of the sheets goes into the hash.
    EXPECT_NE(qHash(forward), qHash(backward));
    EXPECT_EQ(qHash(forward), qHash(EbookPreviewTarget{project, std::nullopt, QList<QUuid>{sheet, group}}));
    // A group id and a one-sheet list of the same id are different targets.
    EXPECT_NE(qHash(EbookPreviewTarget{project, sheet, std::nullopt}),
              qHash(EbookPreviewTarget{project, std::nullopt, QList<QUuid>{sheet}}));
}
