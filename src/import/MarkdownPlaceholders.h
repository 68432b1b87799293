#pragma once

#include "MarkdownHtmlSink.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <array>

// Finished inline fragments stand in the text as single private-use
// characters while the later passes run, so those passes cannot touch them.
// The tags the passes write stand in the text as private-use characters of
// their own, so the result becomes elements without being parsed again.
// The characters are chosen among those the line does not already hold: a
// private-use character the writer typed stays what it is.
class MarkdownPlaceholders {
public:
    explicit MarkdownPlaceholders(QStringView line);

    enum class Form { Html, Text };

    // The tags of the inline passes. A link is its opening character, its
    // address, the end of the address and its text up to its closing
    // character; an image likewise with its source and alternative text.
    enum class Mark {
        CodeOpen, CodeClose, LinkOpen, LinkAddressEnd, LinkClose, ImageOpen, ImageSourceEnd, ImageClose,
        UOpen, UClose, Br, StrongOpen, StrongClose, EmOpen, EmClose, SOpen, SClose, HighlightOpen, HighlightClose,
        Count
    };
    // The character that stands for a tag.
    QString mark(Mark mark) const;

    // Where a fragment goes when every private-use character is taken: into
    // the text as markup, which the escaping that follows turns into text,
    // or as its tags.
    enum class Overflow { AsMarkup, AsTags };

    // Sets a fragment aside and returns the character that stands for it;
    // `text` is what the fragment reads as inside an attribute value. Both
    // are escaped already and may hold earlier placeholders.
    QString setAside(const QString& html, const QString& text, Overflow overflow);

    // Replaces the placeholders in `text` by their fragments' HTML or text.
    QString resolve(QStringView text, Form form) const;

    // An attribute value from text escaped for element content, which may
    // hold placeholders. Double quotes become entities, so the value cannot
    // end early, and each placeholder gives way to one that stands for its
    // fragment's text, equally quoted and equally protected from later passes.
    QString attributeValue(QStringView escapedText);

    // Resolved text written out as HTML markup. Text with placeholders given
    // to a sink as elements. Inside an address or an alternative text, a tag
    // of a later pass is text.
    QString markup(QStringView resolved) const;
    void write(QStringView text, MarkdownHtmlSink& sink) const;

private:
    class Writer;

    struct Fragment {
        QString html;
        QString text;
    };

    bool isMark(char32_t c) const { return c >= lowestMark_ && markIndex(c) >= 0; }
    int markIndex(char32_t c) const;
    char32_t nextFree();

    QSet<char32_t> taken_;  // private-use characters of the line itself
    std::array<char32_t, int(Mark::Count)> marks_{};
    char32_t lowestMark_ = 0;
    char32_t next_ = 0xE000;
    bool exhausted_ = false;
    QHash<char32_t, qsizetype> index_;
    QList<Fragment> fragments_;
};
