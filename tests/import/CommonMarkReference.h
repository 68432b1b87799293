#pragma once

#include "ExternalTool.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The CommonMark reference reader, and the ways the tests that compare with
// it read an HTML: the reader's dialect may shape its elements otherwise,
// but keeps the writer's words and, where the tests ask, the same marks.
namespace CommonMarkReference {

inline QString decoded(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The words of the HTML: inline elements join what they hold to the text
// around them, every other tag parts words.
inline QStringList wordsOf(QString html)
{
    static const QRegularExpression inlineTag(QStringLiteral("</?(strong|em|code|a|s|del|mark|u)\\b[^>]*>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.remove(inlineTag).replace(tag, QStringLiteral(" "));
    return decoded(html).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The words of the HTML with its inline elements among them, each opening
// and closing tag a token of its own, such as "{em}", without attributes:
// where emphasis, code and links begin and end.
inline QStringList marksOf(QString html)
{
    static const QRegularExpression inlineTag(QStringLiteral("<(/?)(strong|em|code|a)\\b[^>]*>"));
    return wordsOf(html.replace(inlineTag, QStringLiteral(" {\\1\\2} ")));
}

inline QString html(const QString& markdown)
{
    const ExternalTool::Output reference = ExternalTool::run(QStringLiteral("cmark"), {}, markdown.toUtf8());
    EXPECT_TRUE(reference.ok()) << reference.err.toStdString();
    return QString::fromUtf8(reference.out);
}

}  // namespace CommonMarkReference

#define TW_REQUIRE_CMARK()                                                                                             \
    if (!ExternalTool::available(QStringLiteral("cmark"))) {                                                           \
        if (ExternalTool::missingIsFailure())                                                                          \
            FAIL() << "cmark is missing";                                                                              \
        GTEST_SKIP() << "cmark is not installed";                                                                      \
    }
