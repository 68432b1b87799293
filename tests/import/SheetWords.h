#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The words of an imported sheet: its HTML without tags (the inline ones
// join what they hold to its neighbours), a picture as one word.
inline QStringList wordsOf(QString html)
{
    html.replace(QRegularExpression(QStringLiteral("<img[^>]*>")), QStringLiteral(" [picture] "));
    html.remove(QRegularExpression(QStringLiteral("</?(span|strong|em|u|s|mark|a)\\b[^>]*>")));
    html.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The words of a plain text.
inline QStringList wordsOfText(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}
