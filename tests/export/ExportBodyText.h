#pragma once

#include <QString>
#include <QStringList>

// Compiled export HTML of about `words` words, for the timing programs:
// groups with titles, sheets of paragraphs with some emphasis and a scene
// break now and then.
inline QString exportBodyOfWords(int words)
{
    static const QStringList vocabulary{u"the"_qs,    u"night"_qs, u"train"_qs, u"rolled"_qs, u"through"_qs,
                                        u"valleys"_qs, u"where"_qs, u"nobody"_qs, u"waited"_qs, u"anymore"_qs};
    QString html;
    int written = 0;
    int chapter = 0;
    while (written < words) {
        html += u"<h1>Chapter %1</h1>"_qs.arg(++chapter);
        for (int sheet = 0; sheet < 4 && written < words; ++sheet) {
            html += u"<section class=\"tw-sheet\">"_qs;
            for (int paragraph = 0; paragraph < 12 && written < words; ++paragraph) {
                html += u"<p>"_qs;
                for (int i = 0; i < 80; ++i, ++written) {
                    const QString& word = vocabulary[(written * 7 + i) % vocabulary.size()];
                    html += i % 17 == 5 ? u"<em>"_qs + word + u"</em> "_qs : word + u' ';
                }
                html += u"</p>"_qs;
            }
            html += u"<p>* * *</p></section>"_qs;
        }
    }
    return html;
}
