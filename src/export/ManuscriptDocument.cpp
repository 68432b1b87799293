/*
 * Turns a manuscript's body, title, contact and settings into a flat list of blocks and a running
 * header. build() first settles whether the text is a novel or a story, because that decides the
 * blank lines, the section break and how chapters look. It then appends the first page, the body
 * and the end mark in reading order, and last composes the header, falling back on surname() and
 * shortTitle() where the settings give no text.
 */
#include "ManuscriptDocument.h"

#include "TrimBlanks.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

using Block = ManuscriptBlock;
using BodyKind = ManuscriptLayout::BodyBlock::Kind;

// Used twice: as the length from which a text counts as a novel, and as the point where word
// counts start rounding to 500 instead of 100.
constexpr int novelWords = 17500;
constexpr int blankLinesNovel = 12;
constexpr int blankLinesStory = 8;
constexpr int blankLinesAtLeast = 2;
constexpr int contactLinesWithoutCost = 4;
constexpr int chapterDrop = 7;  // blank lines above a novel's chapter title

QString groupedDigits(int number)
{
    QString digits = QString::number(number);
    // Works from the right, so an insertion doesn't shift the places still to come: 1234567
    // becomes "1234,567", then "1,234,567".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

// The match covers the whole word only because the patterns passed in carry ^ and $; a new pattern
// needs them too.
bool matchesWhole(const QString& word, const QRegularExpression& pattern)
{
    return pattern.match(word).hasMatch();
}

}  // namespace

Block Block::titleLine(QString text, QString rightText, bool centered, bool doubleSpaced, bool keepNext)
{
    return {Kind::titleLine, {ManuscriptRun::plain(std::move(text))}, std::move(rightText), centered, doubleSpaced,
            keepNext};
}

Block Block::heading(ManuscriptRuns runs)
{
    return {Kind::heading, std::move(runs), {}, false, false, false};
}

Block Block::paragraph(ManuscriptRuns runs, bool centered, bool keepNext)
{
    return {Kind::paragraph, std::move(runs), {}, centered, false, keepNext};
}

Block Block::of(Kind kind)
{
    return {kind, {}, {}, false, false, false};
}

int ManuscriptDocument::roundedWordCount(int words)
{
    if (words < 100)
        return words;
    const int step = words < novelWords ? 100 : words < 40000 ? 500 : 1000;
    // Adding half a step before the division rounds to the nearest step: 1,249 gives 1,200, 23,260
    // gives 23,500 and 45,499 gives 45,000. The 64-bit sum cannot overflow near the largest int.
    const qint64 rounded = (qint64(words) + step / 2) / step * step;
    return int(std::max<qint64>(rounded, step));
}

QString ManuscriptDocument::wordCountText(int words)
{
    return u"about "_s + groupedDigits(roundedWordCount(words)) + u" words"_s;
}

// Drops a suffix such as ", Jr." and then picks the last word with the particles before it. "Jane
// Doe Jr." gives "Doe", a single word is returned as it is, and a blank name gives an empty
// string.
QString ManuscriptDocument::surname(const QString& name)
{
    static const QRegularExpression suffix(uR"(,?\s+(jr\.?|sr\.?|ii|iii|iv)$)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pairParticle(u"^(le|de|la|van|von)$"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression particle(
        uR"(^(le|la|de|del|della|der|den|di|da|du|des|van|von|st\.?|bin|ibn|al|el|dos|das|ten|ter)$)"_s,
        QRegularExpression::CaseInsensitiveOption);

    QString trimmed = trimBlanks(name);
    trimmed.remove(suffix);
    const QStringList words = trimmed.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    // With two words, a leading particle belongs to the surname, so "van Berg" stays whole. This
    // list is shorter than the one for longer names.
    if (words.size() == 2 && matchesWhole(words[0], pairParticle))
        return words.join(u' ');
    if (words.size() <= 2)
        return words.last();
    qsizetype start = words.size() - 1;
    // Walks left over particles but stops before the first word, which counts as the given name:
    // "Jane van der Berg" moves start from 3 to 1 and gives "van der Berg".
    while (start - 1 > 0 && matchesWhole(words[start - 1], particle))
        --start;
    return words.mid(start).join(u' ');
}

// "The Light at Dawn of the North" loses its article, is cut to "Light at Dawn of", loses the "of"
// and comes out as "LIGHT AT DAWN". A title with nothing before its colon gives an empty string.
QString ManuscriptDocument::shortTitle(const QString& title)
{
    static const QRegularExpression dash(uR"(\s[—–-]\s|—)"_s);
    static const QRegularExpression article(uR"(^(the|a|an)\s+)"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trailingPunctuation(u"[:;,.!?]+$"_s);
    static const QRegularExpression minorWord(u"^(of|the|a|an|and|or|in|on|at|to|for|with|from|by|&)$"_s,
                                              QRegularExpression::CaseInsensitiveOption);

    QString text = title.section(u':', 0, 0);
    // An em dash cuts even without blanks around it, a hyphen only between blanks, so "Well-Kept"
    // stays whole.
    const qsizetype cut = text.indexOf(dash);
    if (cut >= 0)
        text.truncate(cut);
    text = trimBlanks(text);
    text.remove(article);
    QStringList words = text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    if (words.size() >= 5)
        words = words.mid(0, 4);
    // Stops at one word, so a title made of minor words alone doesn't vanish here. Punctuation is
    // taken off a copy for the test, so that "and," is recognised as "and".
    while (words.size() >= 2) {
        QString last = words.last();
        last.remove(trailingPunctuation);
        if (!matchesWhole(last, minorWord))
            break;
        words.removeLast();
    }
    QString joined = words.join(u' ');
    joined.remove(trailingPunctuation);
    return joined.toUpper();
}

ManuscriptDocument ManuscriptDocument::build(const QList<ManuscriptLayout::BodyBlock>& body, int words,
                                             const QString& title, const ManuscriptContact& contact,
                                             const ManuscriptSettings& settings)
{
    using Kind = ManuscriptSettings::Kind;
    ManuscriptDocument document;
    document.settings = settings;
    document.words = words;
    document.author = contact.legalName;
    // A kind set by the writer wins. Otherwise one chapter is enough to make even a short text a
    // novel.
    document.kind = settings.kind.value_or(
        words >= novelWords || ManuscriptLayout::chapterCount(body) > 0 ? Kind::novel : Kind::story);
    const bool novel = document.kind == Kind::novel;
    document.title = title.trimmed().isEmpty() ? u"Untitled"_s : title;

    QStringList contactLines = contact.lines();
    // The first line also carries the word count, so there has to be one even without contact
    // details.
    if (contactLines.isEmpty())
        contactLines.append(QString());
    const QString penName = trimBlanks(settings.penName);
    // The byline prefers the pen name; document.author keeps the legal name.
    const QString authorName = penName.isEmpty() ? trimBlanks(contact.legalName) : penName;

    // The first page.
    QList<Block>& blocks = document.blocks;
    blocks.append(Block::titleLine(contactLines[0], wordCountText(words), false, false, false));
    for (qsizetype i = 1; i < contactLines.size(); ++i)
        blocks.append(Block::titleLine(contactLines[i], {}, false, false, false));
    // Lines beyond the fourth are taken from the blanks, which holds the title at the same height.
    // Six contact lines leave a novel 12 - 2 = 10 blanks and a story 6; with very many lines, two
    // blanks remain.
    const int extraLines = std::max<int>(0, int(contactLines.size()) - contactLinesWithoutCost);
    const int blanks = std::max(blankLinesAtLeast, (novel ? blankLinesNovel : blankLinesStory) - extraLines);
    for (int i = 0; i < blanks; ++i)
        blocks.append(Block::of(Block::Kind::blank));
    blocks.append(Block::titleLine(document.title, {}, true, true, true));
    if (!authorName.isEmpty())
        blocks.append(Block::titleLine(u"by "_s + authorName, {}, true, true, true));

    // The body.
    if (novel) {
        blocks.append(Block::of(Block::Kind::section));
        // A chapter brings its own drop in the loop below, so adding one here as well would give
        // 14 blank lines.
        if (body.isEmpty() || body.first().kind != BodyKind::chapter) {
            for (int i = 0; i < chapterDrop; ++i)
                blocks.append(Block::of(Block::Kind::blank));
        }
    } else {
        blocks.append(Block::of(Block::Kind::blank));
    }
    for (qsizetype i = 0; i < body.size(); ++i) {
        const ManuscriptLayout::BodyBlock& block = body[i];
        switch (block.kind) {
        case BodyKind::chapter:
            if (novel) {
                // The section block already stands before the first body block, so a chapter there
                // needs no page break.
                if (i > 0)
                    blocks.append(Block::of(Block::Kind::pageBreak));
                for (int k = 0; k < chapterDrop; ++k)
                    blocks.append(Block::of(Block::Kind::blank));
                blocks.append(Block::heading(block.runs));
            } else {
                // In a story a chapter title gets no page break or drop and looks like a
                // subheading.
                blocks.append(Block::paragraph(block.runs, true, true));
            }
            break;
        case BodyKind::subheading:
            blocks.append(Block::paragraph(block.runs, true, true));
            break;
        case BodyKind::paragraph:
            blocks.append(Block::paragraph(block.runs, block.centered, false));
            break;
        case BodyKind::scene:
            blocks.append(Block::of(Block::Kind::scene));
            break;
        }
    }

    if (!settings.endMark.isEmpty()) {
        blocks.append(Block::of(Block::Kind::blank));
        blocks.append(Block::paragraph({ManuscriptRun::plain(settings.endMark)}, true, false));
    }

    // The running header.
    QString headerName = trimBlanks(settings.headerName);
    // The fallback takes the surname from the legal name, even when the byline shows a pen name. A
    // name or title from the settings is used as given, apart from blanks at its ends.
    if (headerName.isEmpty())
        headerName = surname(contact.legalName.isEmpty() ? authorName : contact.legalName);
    QString headerTitle = trimBlanks(settings.headerTitle);
    if (headerTitle.isEmpty())
        headerTitle = shortTitle(document.title);
    QStringList parts;
    for (const QString& part : {headerName, headerTitle}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    // "Doe" and "LIGHT AT DAWN" give "Doe / LIGHT AT DAWN / ". Empty parts were left out above, so
    // no separator is doubled when one is missing.
    document.headerText = parts.join(u" / "_s) + u" / "_s;
    return document;
}
