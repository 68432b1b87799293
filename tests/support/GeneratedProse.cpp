/*
 * Makes HTML prose of a given word count from a seed. One Dice is handed down from the document
 * through paragraphs, sentences and clauses to single words, and each choice takes the next
 * numbers from it. The text therefore depends on the order of the draws and on the word lists:
 * adding a draw, or a word to a list, changes what a given seed yields. The words gather as
 * separate list items in Words, so that a paragraph can be counted and cut before it becomes
 * markup.
 */
#include "GeneratedProse.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// splitmix64: the same numbers for a seed on every machine and Qt version.
class Dice {
public:
    explicit Dice(quint64 seed) : m_state(seed) {}

    // The state moves on by a fixed odd step and wraps around at 64 bits; the mixing works on a
    // copy, so it never feeds back into the sequence.
    quint64 next()
    {
        quint64 z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // From 0 to bound - 1. The bound must be positive, since 0 would divide by zero.
    int below(int bound) { return int(next() % quint64(bound)); }
    // Both ends can come up: between(3, 5) is 3 + below(3), so 3, 4 or 5.
    int between(int low, int high) { return low + below(high - low + 1); }
    bool percent(int chance) { return below(100) < chance; }
    // The list must not be empty, and it must outlive the reference returned; the lists passed
    // here are all static.
    const QString& pick(const QStringList& words) { return words[below(int(words.size()))]; }

private:
    quint64 m_state;
};

// A word written twice in a list is picked twice as often: "she" stands at two of the seven
// pronouns, so it comes up about two times in seven.
QStringList wordsOf(const char16_t* text)
{
    return QString::fromUtf16(text).split(u' ', Qt::SkipEmptyParts);
}

const QStringList names = wordsOf(u"Mara Tomas Elsie Jonah Agnes Felix Ruth Owen Clara Ivo Nell Hugo Bea Silas");
const QStringList pronouns = wordsOf(u"she he they she he we I");
const QStringList people = wordsOf(
    u"woman man boy girl ferryman doctor stranger neighbour postman baker sailor teacher keeper child widow");
const QStringList things = wordsOf(
    u"door window lamp letter kitchen table harbour boat road field river hill coat station train bridge garden "
    u"wall stair room chair cup key book photograph fire rain wind sea sky house roof gate path orchard village "
    u"church bell clock map candle knife loaf basket dog horse cart shop market street square fountain glass "
    u"mirror bed blanket stove kettle shelf drawer envelope ticket suitcase hat glove boot shoulder hand face "
    u"voice silence noise smell light shadow dust snow frost mud stone pier lighthouse ferry net rope anchor "
    u"gull barn ladder well bucket curtain floor ceiling corner hallway porch fence hedge tide shore cliff");
const QStringList adjectives = wordsOf(
    u"old cold narrow quiet grey wet dark small heavy pale warm empty bright long broken crooked faded familiar "
    u"distant careful tired sudden low thin bitter green blue yellow salt-stained half-open rusted patient "
    u"strange ordinary steep wooden soft brittle");
const QStringList doneTo = wordsOf(
    u"opened closed lifted carried found watched touched pushed pulled folded read held dropped followed crossed "
    u"climbed mended counted remembered noticed wiped locked unlocked painted washed filled emptied turned "
    u"studied kept left straightened");
const QStringList done = wordsOf(
    u"waited laughed listened hesitated nodded shrugged sighed slept woke stood sat walked ran stopped smiled "
    u"whispered shivered paused lingered");
const QStringList manners = wordsOf(u"slowly quietly carefully again already suddenly finally almost still only once");
const QStringList places = wordsOf(
    u"across along behind beside under over through towards near against past beyond into onto");
// Phrases with blanks inside are listed one by one, as wordsOf would break them into words.
const QStringList openers = {u"In the morning,"_s, u"By evening,"_s, u"After a while,"_s, u"Later,"_s,
                             u"At first,"_s,       u"For a long time,"_s, u"That winter,"_s, u"Before dawn,"_s,
                             u"Some days,"_s,      u"Years later,"_s,  u"Even then,"_s,    u"Outside,"_s};
const QStringList joins = wordsOf(u"and but so and while until");
const QStringList leads = wordsOf(u"When As Before After While Because Although");
const QStringList saying = wordsOf(u"said asked replied whispered called muttered answered");
const QStringList shortOnes = {u"Nothing moved."_s, u"It was late."_s, u"No one answered."_s,
                               u"The rain went on."_s, u"She did not look back."_s, u"That was all."_s,
                               u"He knew."_s,         u"It was not enough."_s};
const QStringList sayings = {u"I don’t know"_s,           u"You should have told me"_s,
                             u"It’s only the wind"_s,     u"We can’t stay here"_s,
                             u"Nobody comes this way now"_s, u"Wait for me"_s,
                             u"I thought you had gone"_s, u"There’s bread on the table"_s,
                             u"It doesn’t matter anymore"_s, u"Did you hear that"_s};

// Words being put together into a paragraph.
class Words {
public:
    void add(const QString& word) { m_words.append(word); }
    // Splits a phrase so that each of its words counts towards the total and can be cut off or set
    // in italics by itself.
    void addAll(const QString& words) { m_words.append(words.split(u' ')); }
    // Punctuation on the last word.
    void close(const QString& mark) { m_words.last() += mark; }
    // The first word of a sentence starting at `from`, capitalised.
    void capitalise(qsizetype from) { m_words[from][0] = m_words[from][0].toUpper(); }
    qsizetype size() const { return m_words.size(); }
    // Gives the list itself, not a copy: speech, paragraph and html change the words through it.
    QStringList& words() { return m_words; }

private:
    QStringList m_words;
};

void thing(Dice& dice, Words& out)
{
    static const QStringList determiners = wordsOf(u"the the the her his their a that");
    QString determiner = dice.pick(determiners);
    QString noun = dice.pick(things);
    // The adjective is drawn before the article is settled, because "a" must agree with whichever
    // word follows it: "a door" becomes "an old door" once "old" is put in.
    QString adjective = dice.percent(35) ? dice.pick(adjectives) : QString();
    const QChar first = (adjective.isEmpty() ? noun : adjective).at(0);
    if (determiner == u"a" && QStringView(u"aeiou").contains(first))
        determiner = u"an"_s;
    out.add(determiner);
    if (!adjective.isEmpty())
        out.add(adjective);
    out.add(noun);
}

void someone(Dice& dice, Words& out)
{
    // Out of ten, three are a name, four a pronoun and three a person with "the", who has an
    // adjective in 30 of 100 cases.
    const int kind = dice.below(10);
    if (kind < 3) {
        out.add(dice.pick(names));
    } else if (kind < 7) {
        out.add(dice.pick(pronouns));
    } else {
        out.add(u"the"_s);
        if (dice.percent(30))
            out.add(dice.pick(adjectives));
        out.add(dice.pick(people));
    }
}

void clause(Dice& dice, Words& out)
{
    someone(dice, out);
    if (dice.percent(15))
        out.add(dice.pick(manners));
    // A verb from doneTo needs an object, so a thing follows it; one from done stands without.
    if (dice.percent(55)) {
        out.add(dice.pick(doneTo));
        thing(dice, out);
    } else {
        out.add(dice.pick(done));
    }
    if (dice.percent(45)) {
        out.add(dice.pick(places));
        thing(dice, out);
    }
}

void sentence(Dice& dice, Words& out)
{
    // Remembers where this sentence begins in the paragraph, since the capital is set once the
    // words are there.
    const qsizetype start = out.size();
    // The limits below are running totals, so a form's share is the gap to the one before: 28 in
    // 100 are a plain clause, 20 two joined clauses (28 to 47), and the last form takes the 7 from
    // 93 up.
    const int form = dice.below(100);
    if (form < 28) {
        clause(dice, out);
    } else if (form < 48) {
        clause(dice, out);
        out.close(u","_s);
        out.add(dice.pick(joins));
        clause(dice, out);
    } else if (form < 62) {
        out.addAll(dice.pick(openers));
        clause(dice, out);
    } else if (form < 76) {
        out.add(dice.pick(leads));
        clause(dice, out);
        out.close(u","_s);
        clause(dice, out);
    } else if (form < 86) {
        thing(dice, out);
        out.add(u"was"_s);
        out.add(dice.pick(adjectives));
        if (dice.percent(50)) {
            out.add(u"and"_s);
            out.add(dice.pick(adjectives));
        }
        out.close(u","_s);
        out.add(u"and"_s);
        clause(dice, out);
    } else if (form < 93) {
        // The phrase loses its own full stop here because the closing mark is added below for
        // every form; "It was late." would otherwise end in two.
        out.addAll(dice.pick(shortOnes).chopped(1));
    } else {
        // A run of things done, one after another.
        const int parts = dice.between(3, 5);
        // The comma goes on the clause before, and "and" comes ahead of the last one only: three
        // parts read "…, …, and …".
        for (int part = 0; part < parts; ++part) {
            if (part > 0) {
                out.close(u","_s);
                if (part + 1 == parts)
                    out.add(u"and"_s);
            }
            clause(dice, out);
        }
    }
    out.capitalise(start);
    out.close(dice.percent(8) ? u"?"_s : u"."_s);
}

void speech(Dice& dice, Words& out)
{
    const qsizetype start = out.size();
    if (dice.percent(50)) {
        out.addAll(dice.pick(sayings));
    } else {
        clause(dice, out);
    }
    // The capital has to come before the quotation mark is put in front: capitalise changes the
    // word's first character, which would then be the mark.
    out.capitalise(start);
    out.words()[start].prepend(u'“');
    out.close(u",”"_s);
    out.add(dice.pick(names));
    out.add(dice.pick(saying));
    out.close(u"."_s);
}

// One paragraph's words: narrative, a line of dialogue or a single sentence.
Words paragraph(Dice& dice)
{
    Words out;
    const int kind = dice.below(100);
    if (kind < 60) {
        // Wide bounds make paragraphs of very uneven length, from 2 to 13 sentences.
        const int sentences = dice.between(2, 13);
        for (int s = 0; s < sentences; ++s)
            sentence(dice, out);
    } else if (kind < 90) {
        speech(dice, out);
        // The draw is made once, in the loop's start, and gives none, one or two sentences after
        // the speech.
        for (int more = dice.below(3); more > 0; --more)
            sentence(dice, out);
    } else {
        sentence(dice, out);
    }
    // Now and then a word in italics, its punctuation with it.
    for (QString& word : out.words())
        if (dice.below(400) == 0)
            word = u"<em>"_s + word + u"</em>"_s;
    // The tags are put on after the sentences are finished, so capitals and punctuation were set
    // on bare words; a tagged word is still one item and counts as one.
    return out;
}

}  // namespace

// Writes exactly `words` words, the headings' included, and an empty string when the count is zero
// or less.
QString GeneratedProse::html(int words, quint64 seed)
{
    Dice dice(seed);
    QString html;
    // A guess at seven characters a word, to spare repeated growing; a longer text still fits, as
    // the string grows by itself.
    html.reserve(qsizetype(words) * 7);
    int written = 0;
    int chapter = 1;
    // Zero puts the first heading ahead of the first paragraph, provided more than 50 words are
    // wanted.
    int nextChapterAt = 0;
    while (written < words) {
        if (written >= nextChapterAt && words - written > 50) {
            html += u"<h2>Chapter %1</h2>"_s.arg(chapter++);
            // "Chapter" and its number count as two words, whatever the number.
            written += 2;
            // Counted from after this heading: the first one leaves 2 written, so the second is
            // due between 2502 and 6002, at the next paragraph's end.
            nextChapterAt = written + dice.between(2500, 6000);
            // More than 50 words were left before the heading, so the loop surely runs again and a
            // paragraph follows it.
            continue;
        }
        Words block = paragraph(dice);
        QStringList& list = block.words();
        if (written + list.size() > words) {
            // The last paragraph ends where the count does.
            list.resize(words - written);
            // With 100 words wanted and 95 written, a paragraph of 12 is cut to 5. The cut may
            // fall inside a sentence, so trailing marks are taken off and a full stop set: "door,"
            // becomes "door.". A word ending in "</em>" is left as it is, which keeps its tag
            // whole.
            QString& last = list.last();
            while (!last.isEmpty() && !last.back().isLetter() && !last.endsWith(u'>'))
                last.chop(1);
            if (!last.isEmpty() && last.back().isLetter())
                last += u'.';
        }
        written += int(list.size());
        // Joined without escaping, so that the <em> tags reach the page as markup; a word list
        // must hold no characters that HTML treats specially.
        html += u"<p>"_s + list.join(u' ') + u"</p>"_s;
    }
    return html;
}
