#include "MarkdownEmphasis.h"

#include "MarkdownText.h"

namespace MarkdownEmphasis {
namespace {

bool isAsciiWordCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

class Markers {
public:
    Markers(QStringView text, QStringView marker, Boundary boundary)
        : text_(text)
        , marker_(marker)
        , outsideWords_(boundary == Boundary::OutsideWords)
    {
    }

    // A run of the marker's character counts as a whole: a marker opens only
    // at the end of its run and closes only at its start, so "******x" has
    // no span, and the words around the run decide for underscores.
    bool opensAt(qsizetype p) const
    {
        const qsizetype after = p + marker_.size();
        return markerAt(p) && after < text_.size() && !text_[after].isSpace() && text_[after] != mark()
            && !(outsideWords_ && wordCharacterAt(runStart(p) - 1));
    }

    bool closesAt(qsizetype q) const
    {
        return markerAt(q) && q > 0 && !text_[q - 1].isSpace() && text_[q - 1] != mark()
            && !(outsideWords_ && wordCharacterAt(runEnd(q)));
    }

private:
    bool markerAt(qsizetype i) const
    {
        if (i + marker_.size() > text_.size())
            return false;
        for (qsizetype k = 0; k < marker_.size(); ++k) {
            if (text_[i + k] != marker_[k])
                return false;
        }
        return true;
    }
    QChar mark() const { return marker_.front(); }
    qsizetype runStart(qsizetype i) const
    {
        while (i > 0 && text_[i - 1] == mark())
            --i;
        return i;
    }
    qsizetype runEnd(qsizetype i) const
    {
        while (i < text_.size() && text_[i] == mark())
            ++i;
        return i;
    }
    bool wordCharacterAt(qsizetype i) const { return i >= 0 && i < text_.size() && isAsciiWordCharacter(text_[i]); }

    QStringView text_;
    QStringView marker_;
    bool outsideWords_;
};

}  // namespace

QString enclose(const QString& text, QStringView marker, Boundary boundary, QStringView open, QStringView close)
{
    if (!MarkdownText::holds(text, marker))
        return text;
    const Markers markers(text, marker, boundary);
    const qsizetype length = marker.size();
    QString out;
    qsizetype copied = 0;
    // Whether a closing marker fits does not depend on the opening one, and
    // the earliest acceptable closing position only grows: one forward
    // search serves every opening marker.
    qsizetype closing = 0;
    const QChar first = marker.front();
    for (qsizetype p = text.indexOf(first); p >= 0; p = text.indexOf(first, p + 1)) {
        if (!markers.opensAt(p))
            continue;
        closing = qMax(closing, p + length + 1);
        while (closing < text.size() && !markers.closesAt(closing)) {
            closing = text.indexOf(first, closing + 1);
            if (closing < 0)
                closing = text.size();
        }
        if (closing >= text.size())
            break;  // no later opening marker can be closed either
        out += QStringView(text).sliced(copied, p - copied);
        out += open + QStringView(text).sliced(p + length, closing - p - length) + close;
        copied = closing + length;
        p = copied - 1;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

}  // namespace MarkdownEmphasis
