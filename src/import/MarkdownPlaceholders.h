#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

// Finished inline fragments stand in the text as single private-use
// characters while the later passes run, so those passes cannot touch them.
// The characters are chosen among those the line does not already hold: a
// private-use character the writer typed stays what it is.
class MarkdownPlaceholders {
public:
    explicit MarkdownPlaceholders(QStringView line);

    enum class Form { Html, Text };

    // Sets a fragment aside and returns the character that stands for it;
    // `text` is what the fragment reads as inside an attribute value. Both
    // are escaped already and may hold earlier placeholders. In the unlikely
    // case that every private-use character is taken, the HTML itself is
    // returned.
    QString setAside(const QString& html, const QString& text);

    // Replaces the placeholders in `text` by their fragments' HTML or text.
    QString resolve(QStringView text, Form form) const;

    // An attribute value from text escaped for element content, which may
    // hold placeholders. Double quotes become entities, so the value cannot
    // end early, and each placeholder gives way to one that stands for its
    // fragment's text, equally quoted and equally protected from later passes.
    QString attributeValue(QStringView escapedText);

private:
    struct Fragment {
        QString html;
        QString text;
    };

    char32_t nextFree();

    QSet<char32_t> taken_;  // private-use characters of the line itself
    char32_t next_ = 0xE000;
    bool exhausted_ = false;
    QHash<char32_t, qsizetype> index_;
    QList<Fragment> fragments_;
};
