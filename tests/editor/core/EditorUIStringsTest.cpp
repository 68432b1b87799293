/*
 * Checks the editor's labels in three forms: the ordered list, the map from label to translation,
 * and the script that hands the map to the page. The script is parsed back for its values, but the
 * order of its keys is checked in the raw text, because parsing would lose it.
 */
#include "BracketTranslator.h"
#include "EditorUIStrings.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QJsonObject scriptTable(const QString& script)
{
    const QString prefix = u"window.__twStrings = "_s;
    EXPECT_TRUE(script.startsWith(prefix));
    EXPECT_TRUE(script.endsWith(u';'));
    // Cuts off the prefix and the one closing semicolon, which leaves bare JSON.
    return QJsonDocument::fromJson(script.mid(prefix.size(), script.size() - prefix.size() - 1).toUtf8()).object();
}

// Each key appears in the text after the one sorted before it.
bool keysAreSortedInText(const QString& script, const QStringList& keys)
{
    // Starting at -1 lets one test catch both faults: indexOf() gives -1 for a missing key, which
    // is not above last either.
    qsizetype last = -1;
    for (const QString& key : keys) {
        // The quotes and colon keep a key from matching inside a longer label or as a value.
        const qsizetype at = script.indexOf(u'"' + key + u"\":"_s);
        if (at <= last)
            return false;
        last = at;
    }
    return true;
}

TEST(EditorUIStrings, HoldsTheFiftyEightLabelsInOrder)
{
    const QStringList& labels = EditorUIStrings::labels();
    ASSERT_EQ(labels.size(), 58);
    EXPECT_EQ(labels.first(), u"Bold"_s);
    EXPECT_EQ(labels[16], u"Image\u2026"_s);
    EXPECT_EQ(labels[47], u"(No headings yet \u2014 add headings to build a table of contents.)"_s);
    EXPECT_EQ(labels.last(), u"Nothing to read."_s);
}

TEST(EditorUIStrings, InEnglishEveryValueIsItsKey)
{
    const QMap<QString, QString> table = EditorUIStrings::localized();
    EXPECT_EQ(table.size(), 58);
    // With no translator installed, a lookup gives back its source text.
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        EXPECT_EQ(it.key(), it.value());
}

TEST(EditorUIStrings, TheScriptHasSortedKeysAndIsTheSameEveryTime)
{
    const QString script = EditorUIStrings::script();
    EXPECT_EQ(script, EditorUIStrings::script());
    const QJsonObject table = scriptTable(script);
    EXPECT_EQ(table.size(), 58);
    EXPECT_EQ(table.value(u"Link\u2026"_s).toString(), u"Link\u2026"_s);
    QStringList sorted = EditorUIStrings::labels();
    sorted.sort();
    EXPECT_TRUE(keysAreSortedInText(script, sorted));
}

TEST(EditorUIStrings, ValuesFollowTheInstalledTranslation)
{
    BracketTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Built while the translator is installed, so a table kept from an earlier call in English
    // would fail here.
    const QString script = EditorUIStrings::script();
    // The translator is a local object and the other tests expect English, so it is taken out as
    // soon as the script is made.
    QCoreApplication::removeTranslator(&translator);

    const QJsonObject table = scriptTable(script);
    EXPECT_EQ(table.value(u"Bold"_s).toString(), u"[Bold]"_s);
    EXPECT_EQ(table.value(u"Nothing to read."_s).toString(), u"[Nothing to read.]"_s);
}

}  // namespace
