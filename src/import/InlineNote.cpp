#include "InlineNote.h"

#include <QCoreApplication>

namespace InlineNote {

AttributedText footnote(AttributedText note)
{
    const QString& text = note.string();
    int first = 0;
    while (first < text.size() && text[first].isSpace())
        ++first;
    int last = int(text.size());
    while (last > first && text[last - 1].isSpace())
        --last;
    note = note.substring({first, last - first});
    for (int i = 0; i < note.length(); ++i) {
        const QChar c = note.string()[i];
        if (c == u'\n' || c == QChar(0x2028))
            note.replace({i, 1}, AttributedText(QStringLiteral(" "), note.attributesAt(i)));
    }
    if (note.isEmpty())
        return note;
    note.insert(0, AttributedText(QCoreApplication::translate("InlineNote", "Footnote:") + u' ', note.attributesAt(0)));
    note.setAttribute({0, note.length()}, &TextAttributes::twComment, true);
    return note;
}

void footnoteAtEnd(AttributedText& text, int start)
{
    if (start < 0 || start > text.length())
        return;
    const AttributedText note = footnote(text.substring({start, text.length() - start}));
    text.remove({start, text.length() - start});
    if (note.isEmpty())
        return;
    if (start > 0 && !text.string()[start - 1].isSpace())
        text.append(QStringLiteral(" "), TextAttributes{});
    text.append(note);
}

}  // namespace InlineNote
