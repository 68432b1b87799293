/*
 * Draws an index card with QPainter from the content, look and palette passed in, keeping no state
 * between calls. The painting goes from back to front: paper, band and selection tint, then title,
 * marks, rule and body text or editing hint, and last the stamp, frame and drop bar. One layout
 * step serves both the painting and the rectangle offered to the synopsis field. Its title grows
 * down from the top, its footer stands at the bottom, and the body gets what is left between. The
 * drag picture runs the same painting into a pixmap and adds a count badge.
 */
#include "IndexCardPainter.h"

#include "StatusLook.h"
#include "StatusPaint.h"
#include "SymbolIcons.h"
#include "TagChipPaint.h"
#include "TextStyles.h"
#include "WorkspaceModels.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTextLayout>

namespace {

constexpr qreal radius = 7;
constexpr qreal padX = 11;
constexpr qreal padY = 9;
constexpr qreal gap = 5;
constexpr qreal markSize = 12;
// In logical units; dragPicture scales them by the device pixel ratio.
constexpr QSizeF dragSize{200, 124};

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

QPainterPath cardShape(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The lines of `text` that fit the width, at most `maxLines` and no more
// than the height holds; the last one is elided when text remains.
QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int maxLines, qreal height)
{
    const QFontMetricsF metrics(font);
    // The last line needs no leading below it, so one leading is added to the height before
    // dividing. With a line spacing of 16, a leading of 1 and a height of 47, (47 + 1) / 16 gives
    // 3 lines; without it the result would be 2.
    const int fitting = std::min(maxLines, int(std::floor((height + metrics.leading()) / metrics.lineSpacing())));
    QStringList lines;
    if (fitting <= 0 || text.isEmpty() || width <= 0)
        return lines;
    // Paragraphs of the text are kept as line breaks.
    QString flat = text;
    // QTextLayout lays out a single paragraph and breaks at a line separator, not at a newline.
    // The replacement is one character for one, so positions in the text stay the same.
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font);
    layout.beginLayout();
    while (int(lines.size()) < fitting) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const bool last = int(lines.size()) == fitting - 1;
        // Text remains when the line ends before the end of the whole text. The elision then
        // starts from everything after the line's start, not from the wrapped line, so the last
        // line is filled up to the ellipsis.
        if (last && line.textStart() + line.textLength() < flat.size()) {
            QString rest = flat.mid(line.textStart());
            // Elision works on one line, so later breaks become spaces.
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // The separator belongs to the line it ends and is dropped, since the lines are drawn one
        // by one.
        lines.append(flat.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator));
    }
    layout.endLayout();
    return lines;
}

// Returns the height used, which is the number of lines times the line spacing, and 0 for an empty
// list. The y given is the top of the first line; drawText wants the baseline, hence the added
// ascent.
qreal drawLines(QPainter& painter, const QPointF& topLeft, const QStringList& lines, const QFont& font,
                const QColor& color)
{
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    qreal y = topLeft.y();
    for (const QString& line : lines) {
        painter.drawText(QPointF(topLeft.x(), y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
    return y - topLeft.y();
}

struct Mark {
    QString symbol;
    QColor color;
};

// The order of the checks is the order from left to right in which paint draws the marks. The
// warning and the star have fixed colours; the other two follow the palette.
QList<Mark> marksOf(const CardFaceContent& content, const QPalette& palette)
{
    QList<Mark> marks;
    if (content.isMissing)
        marks.append({QStringLiteral("exclamationmark.triangle.fill"), QColor(0xed, 0x5b, 0x00)});
    if (content.hasNotes)
        marks.append({QStringLiteral("note.text"), TextStyles::secondary(palette)});
    if (content.isReference)
        marks.append({QStringLiteral("bookmark.fill"), TextStyles::secondary(palette)});
    if (content.isFavorite)
        marks.append({QStringLiteral("star.fill"), QColor(0xe5, 0xa5, 0x0a)});
    return marks;
}

// The parts of a card, top to bottom.
struct Parts {
    QRectF content;
    QRectF title;
    qreal ruleY = 0;
    QRectF body;
    QRectF footer;
    QStringList titleLines;
};

// Works from both ends: the title sets the rule and the top of the body, the footer hangs from the
// bottom, and the body takes the rest. `marksWidth` is the room kept free at the right of the
// title, 0 for none.
Parts partsOf(const QRectF& card, const CardFaceContent& content, qreal marksWidth)
{
    Parts parts;
    parts.content = card.adjusted(padX, padY, -padX, -padY);
    const QFont headline = TextStyles::font(TextStyle::headline);
    const QFont caption = TextStyles::font(TextStyle::caption1);
    const qreal iconWidth = content.isGroup ? markSize + 4 : 0;
    // A card 200 wide has 178 inside the padding. Three marks take 3 × 12 + 2 × 4 = 44 plus 2 of
    // space, which leaves 132 for the title; a group without marks loses 16 to its icon and keeps
    // 162.
    const qreal titleWidth = parts.content.width() - iconWidth - (marksWidth > 0 ? marksWidth + 2 : 0);
    parts.titleLines = wrappedLines(content.title, headline, titleWidth, 2, parts.content.height());
    // An empty title still takes one line, so the rule does not slide up to the card's edge.
    const qreal titleHeight = std::max<qreal>(1, parts.titleLines.size()) * QFontMetricsF(headline).lineSpacing();
    parts.title = QRectF(parts.content.left(), parts.content.top(), parts.content.width(), titleHeight);
    parts.ruleY = parts.title.bottom() + gap;
    const qreal footerHeight = QFontMetricsF(caption).lineSpacing() + 2;
    parts.footer = QRectF(parts.content.left(), parts.content.bottom() - footerHeight, parts.content.width(),
                          footerHeight);
    const qreal bodyTop = parts.ruleY + 1 + gap;
    // On a card too low for title and footer the height stops at 0 instead of turning negative;
    // wrappedLines then returns no lines for it.
    parts.body = QRectF(parts.content.left(), bodyTop, parts.content.width(),
                        std::max<qreal>(0, parts.footer.top() - gap - bodyTop));
    return parts;
}

void paintSheetOfPaper(QPainter& painter, const QRectF& rect, bool dark, const QPalette& palette)
{
    const QPainterPath shape = cardShape(rect);
    // The shadow is the same shape one unit lower, with alpha int(27.54) = 27 of 255. It is filled
    // before the paper, which covers all but its lower edge.
    painter.fillPath(cardShape(rect.translated(0, 1)), QColor(0, 0, 0, int(0.18 * 255 * 0.6)));
    painter.fillPath(shape, IndexCardPainter::cardFill(dark));
    painter.setPen(QPen(withAlpha(TextStyles::primary(palette), 0.09), 0.5));
    // A stroke lies half on each side of its path, so a pen of 0.5 is moved in by 0.25 to stay
    // within the card.
    painter.drawPath(cardShape(rect.adjusted(0.25, 0.25, -0.25, -0.25)));
}

// Fills the line from both sides. `right` is the limit still free and moves left with each text
// placed there, while the tags grow from the left towards it.
void paintFooter(QPainter& painter, const Parts& parts, const CardFaceContent& content, const Workspace* workspace,
                 const QPalette& palette)
{
    const QFont caption = TextStyles::font(TextStyle::caption1);
    const QFontMetricsF metrics(caption);
    const QRectF& footer = parts.footer;
    // Centres the text's full height on the footer. With a centre of 50, an ascent of 12 and a
    // descent of 4 the baseline is 54, and the text reaches from 42 to 58.
    const qreal baseline = footer.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.setFont(caption);
    // From the right: the word count, then the project's name.
    qreal right = footer.right();
    const QString words = content.wordCount;
    painter.setPen(TextStyles::secondary(palette));
    const qreal wordsWidth = metrics.horizontalAdvance(words);
    painter.drawText(QPointF(right - wordsWidth, baseline), words);
    right -= wordsWidth + 4;
    // A group shows its sheet count at the left and stops here: no project name and no tags.
    if (content.isGroup) {
        painter.drawText(QPointF(footer.left(), baseline),
                         metrics.elidedText(content.sheetCount, Qt::ElideRight, right - 4 - footer.left()));
        return;
    }
    if (!content.projectTitle.isEmpty()) {
        // The name may take half of what the word count left, so the tags keep the other half. If
        // 134 remain, the name is elided at 67.
        const QString project =
            metrics.elidedText(content.projectTitle, Qt::ElideRight, std::max<qreal>(0, (right - footer.left()) / 2));
        const qreal width = metrics.horizontalAdvance(project);
        painter.setPen(TextStyles::tertiary(palette));
        painter.drawText(QPointF(right - width, baseline), project);
        right -= width + 4;
    }
    qreal x = footer.left();
    for (const QString& tag : content.tags) {
        const TagChipPaint::Look look{tag, TagChipPaint::colorOf(workspace, tag), false};
        const QSizeF size = TagChipPaint::size(look);
        // The last chip that fits in part is narrowed to the space left. Below 16 it is not drawn,
        // and the loop ends, as later tags would have no more room.
        const qreal width = std::min(size.width(), right - 4 - x);
        if (width < 16)
            break;
        TagChipPaint::paint(painter, QRectF(QPointF(x, footer.center().y() - size.height() / 2), QSizeF(width, size.height())),
                            look, palette);
        x += width + 4;
    }
    // Unlike the chips, this text is drawn whole or not at all. Font and pen are set again because
    // the chips were painted with the same painter.
    if (!content.moreTags.isEmpty() && x + metrics.horizontalAdvance(content.moreTags) < right) {
        painter.setFont(caption);
        painter.setPen(TextStyles::secondary(palette));
        painter.drawText(QPointF(x, baseline), content.moreTags);
    }
}

void paintDropBar(QPainter& painter, const QRectF& card, IndexCards::DropPlacement drop, const QPalette& palette)
{
    // The bar stands beside the card, outside its rectangle: for a right edge at 200 its centre is
    // 210.5 and it covers 209 to 212. The painter must therefore not be clipped to the card.
    // Placement `into` does not come here; paint shows it as a selection.
    const qreal x = drop == IndexCards::DropPlacement::after ? card.right() + 10.5 : card.left() - 10.5;
    const QRectF bar(x - 1.5, card.top() - 4, 3, card.height() + 8);
    QPainterPath path;
    path.addRoundedRect(bar, 1.5, 1.5);
    painter.fillPath(path, TextStyles::accent(palette));
}

}  // namespace

namespace IndexCardPainter {

bool isDark(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so the window colour's lower half counts as dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor cardFill(bool dark)
{
    return dark ? QColor::fromRgbF(0.17f, 0.17f, 0.17f) : QColor(Qt::white);
}

QColor boardBackground(bool dark)
{
    return dark ? QColor::fromRgbF(0.085f, 0.085f, 0.085f) : QColor::fromRgbF(0.925f, 0.925f, 0.925f);
}

// Runs the whole layout, since the body's top depends on whether the title wraps to one line or
// two.
QRectF bodyRect(const QRectF& card, const CardFaceContent& content)
{
    // The editor takes the footer's place too, less the hint's line.
    Parts parts = partsOf(card, content, content.isGroup ? 0 : markSize);
    return parts.body;
}

// Leaves the painter as it was found: the outer save and restore enclose everything, and the inner
// pairs hold the clips for the band and the content.
void paint(QPainter& painter, const QRectF& card, const CardFaceContent& content, const ProjectDoc& project,
           const Workspace* workspace, const Look& look, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark(palette);
    // A card about to take the dragged ones in looks like a selected one. An empty `drop` compares
    // unequal to `into`.
    const bool selected = look.selected || look.drop == IndexCards::DropPlacement::into;
    if (content.isGroup) {
        // The sheets behind a group go first, the farthest one before the nearer, so each covers
        // part of the one below. They reach 6 units past the card to the right and below.
        paintSheetOfPaper(painter, card.translated(6, 6), dark, palette);
        paintSheetOfPaper(painter, card.translated(3, 3), dark, palette);
    }
    paintSheetOfPaper(painter, card, dark, palette);
    const QPainterPath shape = cardShape(card);
    if (content.band && !content.isGroup) {
        painter.save();
        // The band is a plain rectangle; the clip cuts it to the card's round corners.
        painter.setClipPath(shape);
        painter.fillRect(QRectF(card.left(), card.top(), 5, card.height()), *content.band);
        painter.restore();
    }
    if (selected)
        painter.fillPath(shape, withAlpha(TextStyles::accent(palette), 0.08));

    const QList<Mark> marks = content.isGroup ? QList<Mark>() : marksOf(content, palette);
    // There is one gap of 4 fewer than there are marks, so two marks take 2 × 12 + 4 = 28. Without
    // the check for an empty list the sum would be -4.
    const qreal marksWidth = marks.isEmpty() ? 0 : marks.size() * markSize + (marks.size() - 1) * 4;
    const Parts parts = partsOf(card, content, marksWidth);
    painter.save();
    // Holds title, rule, body and footer within the padding, with one unit more at the bottom.
    painter.setClipRect(parts.content.adjusted(0, 0, 0, 1));

    // The title line.
    const QFont headline = TextStyles::font(TextStyle::headline);
    qreal titleX = parts.title.left();
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QFontMetricsF headlineMetrics(headline);
    // Centres the icon and the marks on the first title line, even when the title has two.
    const qreal iconTop = parts.title.top() + (headlineMetrics.height() - markSize) / 2;
    if (content.isGroup) {
        painter.drawPixmap(QRectF(titleX, iconTop, markSize, markSize),
                           SymbolIcons::pixmap(QStringLiteral("folder"), int(markSize), TextStyles::primary(palette), dpr),
                           QRectF());
        titleX += markSize + 4;
    }
    drawLines(painter, QPointF(titleX, parts.title.top()), parts.titleLines, headline, TextStyles::primary(palette));
    qreal markX = parts.title.right() - marksWidth;
    for (const Mark& mark : marks) {
        painter.drawPixmap(QRectF(markX, iconTop, markSize, markSize),
                           SymbolIcons::pixmap(mark.symbol, int(markSize), mark.color, dpr), QRectF());
        markX += markSize + 4;
    }

    // The red rule.
    painter.fillRect(QRectF(parts.content.left(), parts.ruleY, parts.content.width(), 1), QColor::fromRgbF(1, 0, 0, 0.4));

    const QFont callout = TextStyles::font(TextStyle::callout);
    const QFont caption = TextStyles::font(TextStyle::caption1);
    if (look.editing) {
        const QFontMetricsF metrics(caption);
        painter.setFont(caption);
        painter.setPen(TextStyles::tertiary(palette));
        painter.drawText(QPointF(parts.footer.left(), parts.footer.center().y() + (metrics.ascent() - metrics.descent()) / 2),
                         metrics.elidedText(CardTexts::editingHint(), Qt::ElideRight, parts.footer.width()));
    } else {
        const QColor bodyColor = content.bodyStyle == CardFaceContent::BodyStyle::primary     ? TextStyles::primary(palette)
                                 : content.bodyStyle == CardFaceContent::BodyStyle::secondary ? TextStyles::secondary(palette)
                                                                                               : TextStyles::tertiary(palette);
        drawLines(painter, parts.body.topLeft(),
                  wrappedLines(content.body, callout, parts.body.width(), 1000, parts.body.height()), callout, bodyColor);
        paintFooter(painter, parts, content, workspace, palette);
    }
    painter.restore();

    if (look.showsStamp && !look.editing && content.status)
        StatusPaint::stamp(painter, parts.content, StatusLook::of(*content.status, project));
    // Drawn after the content clip is lifted, since the frame runs along the card's edge, outside
    // the padding. The inset of 1.25 is half the pen, so the frame stays inside the card.
    if (selected) {
        painter.setPen(QPen(TextStyles::accent(palette), 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(cardShape(card.adjusted(1.25, 1.25, -1.25, -1.25)));
    }
    if (look.drop && *look.drop != IndexCards::DropPlacement::into)
        paintDropBar(painter, card, *look.drop, palette);
    painter.restore();
}

QPixmap dragPicture(const CardFaceContent& content, const ProjectDoc& project, const Workspace* workspace, int count,
                    const QPalette& palette, qreal devicePixelRatio)
{
    // Room for the group's stack and the badge standing out at the corner.
    const qreal overhang = 8;
    const QSizeF size(dragSize.width() + 2 * overhang, dragSize.height() + 2 * overhang);
    // The pixmap is sized in device pixels: 216 × 140 logical units become 432 × 280 at a ratio of
    // 2. The ratio is set before the painter opens, so the drawing below stays in logical units.
    QPixmap pixmap((size * devicePixelRatio).toSize());
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRectF card(QPointF(overhang, overhang), dragSize);
    CardFaceContent face = content;
    // Cleared in a copy, so the caller's content keeps its project name.
    face.projectTitle.clear();
    paint(painter, card, face, project, workspace, Look{}, palette);
    if (count >= 2) {
        const QFont font = [] {
            QFont bold = TextStyles::font(TextStyle::caption1);
            bold.setBold(true);
            return bold;
        }();
        const QString text = QLocale().toString(count);
        const QFontMetricsF metrics(font);
        // The width is at least the height, so a single digit gets a circle. With a text height of
        // 15 the badge is 19 high: a digit 6 wide needs 18 and gets 19, two digits 12 wide get 24.
        const QSizeF badge(std::max(metrics.horizontalAdvance(text) + 12, metrics.height() + 4), metrics.height() + 4);
        // The badge stands 6 out over the top right corner, within the overhang of 8.
        const QRectF rect(QPointF(card.right() + 6 - badge.width(), card.top() - 6), badge);
        // paint restored the painter on its way out, so antialiasing has to be turned on again.
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(rect, badge.height() / 2, badge.height() / 2);
        painter.fillPath(capsule, QColor(0xe0, 0x30, 0x2c));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect, Qt::AlignCenter, text);
    }
    return pixmap;
}

}  // namespace IndexCardPainter
