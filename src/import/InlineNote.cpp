/*
 * Builds inline notes and decides whether a space sets them apart from the word before. That space
 * can only be judged once the following text is known, so footnoteAtEnd records where it stands
 * and continueAfter takes it back if the word goes on. The caller must pass the same Separation to
 * both, with continueAfter called before the next text is added.
 */
#include "InlineNote.h"

#include <QCoreApplication>

#include <utility>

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
        // One character replaces one, so the length and the loop's index stay right.
        if (c == u'\n' || c == QChar(0x2028))
            note.replace({i, 1}, AttributedText(QStringLiteral(" "), note.attributesAt(i)));
    }
    if (note.isEmpty())
        return note;
    // Done before the comment attribute is set, so that the label is marked along with the text.
    note.insert(0, AttributedText(QCoreApplication::translate("InlineNote", "Footnote:") + u' ', note.attributesAt(0)));
    note.setAttribute({0, note.length()}, &TextAttributes::twComment, true);
    return note;
}

AttributedText setApart(AttributedText note)
{
    if (!note.isEmpty())
        note.insert(0, AttributedText(QStringLiteral(" "), note.attributesAt(0)));
    return note;
}

bool insideWord(QChar before, QChar after)
{
    return before.isLetterOrNumber() && (after.isLetterOrNumber() || after.isMark());
}

Separation footnoteAtEnd(AttributedText& text, int start)
{
    if (start < 0 || start > text.length())
        return {};
    const AttributedText note = footnote(text.substring({start, text.length() - start}));
    text.remove({start, text.length() - start});
    if (note.isEmpty())
        return {};
    Separation separation;
    if (start > 0 && !text.string()[start - 1].isSpace()) {
        // Only after a letter or digit can a word go on, so after "end." the space is added but
        // not recorded, and stays.
        if (text.string()[start - 1].isLetterOrNumber())
            separation.space = start;
        text.append(setApart(note));
    } else {
        text.append(note);
    }
    separation.end = text.length();
    return separation;
}

void continueAfter(AttributedText& text, Separation& separation, QStringView next)
{
    const Separation settled = std::exchange(separation, Separation());
    // A different length means the text has changed since the note was added, so the recorded
    // positions no longer hold.
    if (settled.space < 0 || settled.end != text.length() || next.isEmpty())
        return;
    if (insideWord(text.string()[settled.space - 1], next.front()))
        text.remove({settled.space, 1});
}

}  // namespace InlineNote
