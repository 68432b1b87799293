/*
 * Builds pseudo-random Markdown for tests from a seed. A document is a run of blocks; a block
 * draws one of several shapes and fills most of them with inline text, which is itself a run of
 * pieces drawn from a fixed list. Each draw goes through next(), which moves the one shared state
 * on, so adding a piece, a shape or a draw changes the documents that existing seeds give.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Markdown made of the pieces that stress the reader's HTML: raw tags with
// script and event attributes, script addresses, markers that cross each
// other, links and code inside addresses, unclosed underline tags, tables,
// images alone on a line, entities and odd characters. The same seed gives
// the same document.
class TrickyMarkdown {
public:
    // The multiplication spreads small neighbouring seeds over all 64 bits, wrapping on overflow.
    // The + 1 is for seed 0: a state of zero would stay zero through the shifts in next(), while
    // seed 0 starts at 1.
    explicit TrickyMarkdown(std::uint64_t seed)
        : state_(seed * 0x9E3779B97F4A7C15ull + 1)
    {
    }

    QString document()
    {
        QString text;
        const int blocks = 1 + int(next(8));
        // About one block in three is followed by a blank line. After a single line end the next
        // block can merge with this one: text followed by a block of --- becomes a heading.
        for (int b = 0; b < blocks; ++b)
            text += block() + (next(3) == 0 ? QStringLiteral("\n\n") : QStringLiteral("\n"));
        return text;
    }

private:
    // A xorshift step, then the remainder, so the result lies in 0 to bound - 1 and bound must not
    // be 0. From state 1 the three lines give 8193, 8257 and 1082269761; next(8) is then 1, and
    // seed 0 makes a document of two blocks.
    std::uint64_t next(std::uint64_t bound)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_ % bound;
    }

    // The list must not be empty, as its size is the bound. An entry listed twice is drawn twice
    // as often, as the space in inlinePiece() is.
    QString pick(const QStringList& choices) { return choices[qsizetype(next(std::uint64_t(choices.size())))]; }

    QString inlinePiece()
    {
        static const QStringList pieces{
            QStringLiteral("word"), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("**"), QStringLiteral("*"),
            QStringLiteral("__"), QStringLiteral("_"), QStringLiteral("~~"), QStringLiteral("=="), QStringLiteral("`"),
            QStringLiteral("``"), QStringLiteral("<u>"), QStringLiteral("</u>"), QStringLiteral("<br>"),
            QStringLiteral("<br/>"), QStringLiteral("<b>"), QStringLiteral("<script>alert(1)</script>"),
            QStringLiteral("<img src=x onerror=alert(1)>"), QStringLiteral("<a href=\"javascript:x\">"),
            QStringLiteral("<style>p{}</style>"), QStringLiteral("<https://a.org/_x_>"), QStringLiteral("<http://b.org/**y**>"),
            QStringLiteral("[link](https://c.org/a_b_c)"), QStringLiteral("[l*i*nk](x*y*)"), QStringLiteral("[x](javascript:alert(1))"),
            QStringLiteral("[x](JavaScript:a)"), QStringLiteral("[x](data:text/html,y)"), QStringLiteral("[x](mailto:a@b)"),
            QStringLiteral("[x](a\"b)"), QStringLiteral("[x](==a==)"), QStringLiteral("[x](~~a~~)"), QStringLiteral("[x](_a_)"),
            QStringLiteral("[x](`c`)"), QStringLiteral("[x](<https://d.org>)"), QStringLiteral("[<https://e.org>](https://f.org)"),
            QStringLiteral("[![i](p.png)](https://g.org)"), QStringLiteral("![alt](javascript:x)"), QStringLiteral("![a*b*](p*q*.png)"),
            QStringLiteral("![a\"b](data:image/png;base64,AA==)"), QStringLiteral("![x](data:text/html,y)"),
            QStringLiteral("[t](u \"title\")"), QStringLiteral("\\*"), QStringLiteral("\\_"), QStringLiteral("\\<"),
            QStringLiteral("\\`"), QStringLiteral("&amp;"), QStringLiteral("&copy;"), QStringLiteral("&#x3C;"), QStringLiteral("&"),
            QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("|"),
            QStringLiteral("\\|"), QStringLiteral("["), QStringLiteral("]"), QStringLiteral("("), QStringLiteral(")"),
            QStringLiteral("!"), QStringLiteral("\u00e9"), QStringLiteral("e\u0301"), QStringLiteral("\U0001F600"),
            QStringLiteral("\uE000"), QString(QChar(0)), QStringLiteral("\r"), QString(QChar(0xD800)), QStringLiteral("\u00a0"),
            QStringLiteral("\t"), QString(QChar(0x01)), QString(QChar(0x0B)), QString(QChar(0x0C)), QString(QChar(0x7F)),
            QString(QChar(0x85)), QString(QChar(0xFDD0)), QString(QChar(0xFFFE)), QStringLiteral("\U0001FFFF"),
            QStringLiteral("x_y_z"), QStringLiteral("<!-- c -->"), QStringLiteral("<![CDATA[x]]>"),
            // An opening marker in the text whose closing one falls inside a link's address.
            QStringLiteral("*w [x](y*)"), QStringLiteral("**w [x](y**)"), QStringLiteral("~~w [x](y~~)"),
            QStringLiteral(" _w [x](y_)"), QStringLiteral("==w [x](y==)"), QStringLiteral("[x](y*) z*"),
        };
        return pick(pieces);
    }

    QString inlineText()
    {
        // One to fourteen pieces are joined with nothing between them, so markers can fuse: two
        // single stars in a row become a double one.
        QString text;
        const int count = 1 + int(next(14));
        for (int i = 0; i < count; ++i)
            text += inlinePiece();
        return text;
    }

    QString block()
    {
        // Values 11 to 15 have no case of their own, so plain inline text comes up in five draws
        // of sixteen.
        switch (next(16)) {
        // One to seven signs: seven are one too many for a heading, so that line must stay text.
        case 0: return QStringLiteral("#").repeated(1 + int(next(7))) + u' ' + inlineText();
        case 1: return inlineText() + QStringLiteral("\n") + pick({QStringLiteral("==="), QStringLiteral("---"), QStringLiteral("-")});
        // When the empty string is picked the fence stays open and takes in the blocks after it.
        case 2: return QStringLiteral("```\n") + inlineText() + QStringLiteral("\n") + pick({QStringLiteral("```"), QString()});
        case 3: return pick({QStringLiteral("* * *"), QStringLiteral("---"), QStringLiteral("___")});
        case 4: return QStringLiteral("> ").repeated(1 + int(next(3))) + inlineText();
        case 5: return pick({QStringLiteral("- "), QStringLiteral("* "), QStringLiteral("3. "), QStringLiteral("1) ")}) + inlineText();
        case 6: return QStringLiteral("  - ") + inlineText();
        // The delimiter row has two columns, but a bare | among the drawn pieces can give a row
        // more cells than that.
        case 7: return QStringLiteral("| ") + inlineText() + QStringLiteral(" | b |\n|---|:-:|\n| ") + inlineText() + QStringLiteral(" |");
        case 8: return pick({QStringLiteral("![alt](pic.png)"), QStringLiteral("![x](javascript:y)"), QStringLiteral("![a\\]b](p.png \"t\")"),
            QStringLiteral("![i](data:image/gif;base64,R0)")});
        case 9: return inlineText() + QStringLiteral("  ");
        case 10: return inlineText() + QStringLiteral("\\");
        default: return inlineText();
        }
    }

    std::uint64_t state_;
};
