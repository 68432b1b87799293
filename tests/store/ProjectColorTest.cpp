/*
 * Checks the colour palette's fixed order, the lookup of a colour by its key, and equality with
 * hashing. The lookup falls back to the application's highlight colour, so that test sets the
 * highlight itself.
 */
#include "ProjectColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QStringList keys(const QList<ProjectColor>& colors)
{
    QStringList result;
    for (const auto& color : colors)
        result.append(color.key);
    return result;
}

TEST(ProjectColor, PaletteAndTagChoicesInOrder)
{
    EXPECT_EQ(keys(ProjectColor::all()),
              (QStringList{"blue", "purple", "pink", "red", "orange", "yellow", "green", "teal", "gray"}));
    EXPECT_EQ(keys(ProjectColor::tagChoices()),
              (QStringList{"red", "orange", "yellow", "green", "blue", "purple", "gray"}));
    EXPECT_EQ(ProjectColor::all().first().label, "Blue");

    // The set is as large as the palette only if no two entries share a colour. rgb() drops alpha,
    // so entries that differ in alpha alone would count as one.
    QSet<QRgb> distinct;
    for (const auto& color : ProjectColor::all())
        distinct.insert(color.color.rgb());
    EXPECT_EQ(distinct.size(), ProjectColor::all().size());
}

TEST(ProjectColor, KeysOutsideThePaletteGiveTheAccentColour)
{
    QPalette palette = QGuiApplication::palette();
    // With a highlight chosen here, a fallback that ignored the application's palette would fail.
    palette.setColor(QPalette::Highlight, QColor(0x12, 0x34, 0x56));
    QGuiApplication::setPalette(palette);
    const QColor accent(0x12, 0x34, 0x56);

    EXPECT_EQ(ProjectColor::colorForKey(std::nullopt), accent);
    EXPECT_EQ(ProjectColor::colorForKey(QStringLiteral("Blue")), accent) << "keys match case-sensitively";
    EXPECT_EQ(ProjectColor::colorForKey(QStringLiteral("mauve")), accent);
    EXPECT_EQ(ProjectColor::colorForKey(QString()), accent);
    EXPECT_EQ(ProjectColor::colorForKey(QStringLiteral("blue")), ProjectColor::all().first().color);
    // Pink is not offered for tags, but a tag stored as pink still draws pink.
    EXPECT_EQ(ProjectColor::colorForKey(QStringLiteral("pink")), ProjectColor::all().at(2).color);
}

TEST(ProjectColor, EqualityAndHashCoverEveryField)
{
    const ProjectColor blue = ProjectColor::all().first();
    ProjectColor relabelled = blue;
    relabelled.label = "Azure";
    ProjectColor recoloured = blue;
    recoloured.color = Qt::black;

    EXPECT_EQ(blue, ProjectColor::all().first());
    // Both calls need the same seed, as it goes into the hash.
    EXPECT_EQ(qHash(blue, 7), qHash(ProjectColor::all().first(), 7));
    EXPECT_NE(blue, relabelled);
    EXPECT_NE(blue, recoloured);
    // Each copy differs from blue in one field, so the set keeps three entries only while label
    // and colour both count in the comparison.
    EXPECT_EQ((QSet<ProjectColor>{blue, relabelled, recoloured}).size(), 3);
}

}  // namespace
