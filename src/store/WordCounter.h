#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The program-wide word counter. Words are the maximal runs of characters
// that are not one of three separators: the space, the line feed and the
// tab. Characters are whole grapheme clusters, so a carriage return and line
// feed pair is one character that separates nothing, and neither does a
// space that carries a combining mark. No-break and other spaces are letters
// as far as counting goes.

// The words of text, in order.
QStringList splitWords(QStringView text);

// How many words splitWords would give, without making them.
qsizetype countWords(QStringView text);

// The stored word count of a sheet, of its HTML as every reader reads it
// (SheetAsRead::forReaders): a formula counts as its source, once
// (formulasAsWritten); every tag ("<" … ">") of the HTML becomes one space,
// then the words are counted. Character references stay as they are
// ("&amp;" is a word of its own, "a&nbsp;b" is one word).
qsizetype countWordsInHTML(QStringView html);

// html with every match of "<[^>]+>" replaced by a single space.
QString replaceTagsWithSpaces(QStringView html);
