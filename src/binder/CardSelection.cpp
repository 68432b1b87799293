/*
 * Decides what clicks and keys on a card board should do, without doing it. Each handler reads a
 * snapshot of the board and returns an outcome naming the selection, opening, scrolling or beep
 * for the caller to carry out. Between calls it remembers an anchor, where ranges start, a cursor,
 * where arrow movement starts, and the last scroll target. These are ids, not positions, so they
 * are looked up again in every snapshot and may no longer be found.
 */
#include "CardSelection.h"

#include <algorithm>

namespace {

constexpr Qt::KeyboardModifiers commandAndShift = Qt::ControlModifier | Qt::ShiftModifier;

}  // namespace

CardSelection::Outcome CardSelection::Outcome::ignored()
{
    Outcome outcome;
    outcome.handled = false;
    return outcome;
}

int CardSelection::positionOf(const Board& board, const std::optional<QUuid>& id)
{
    if (!id)
        return -1;
    for (int i = 0; i < board.cards.size(); ++i)
        if (board.cards[i].id == *id)
            return i;
    return -1;
}

QSet<QUuid> CardSelection::range(const Board& board, int from, int to)
{
    // Includes both ends in either direction; `from` and `to` must be valid positions on the
    // board.
    QSet<QUuid> ids;
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        ids.insert(board.cards[i].id);
    return ids;
}

CardSelection::Outcome CardSelection::click(const Board& board, const QUuid& id, Qt::KeyboardModifiers modifiers)
{
    Outcome outcome;
    const int anchor = positionOf(board, m_anchor);
    const int clicked = positionOf(board, id);
    // The anchor is left in place, so further Shift-clicks extend or shrink the range from the
    // same card. If the anchor is gone from the board, the click is treated as one without Shift.
    if (modifiers & Qt::ShiftModifier && anchor >= 0 && clicked >= 0) {
        const QSet<QUuid> ids = range(board, anchor, clicked);
        outcome.select = modifiers & Qt::ControlModifier ? board.selected | ids : ids;
    } else if (modifiers & Qt::ControlModifier) {
        QSet<QUuid> ids = board.selected;
        // `remove` returns false when the id was not selected, which makes this a toggle. The card
        // becomes the anchor even when it was just deselected.
        if (!ids.remove(id))
            ids.insert(id);
        outcome.select = ids;
        m_anchor = id;
    } else {
        outcome.select = QSet<QUuid>{id};
        m_anchor = id;
    }
    m_cursor = id;
    return outcome;
}

CardSelection::Outcome CardSelection::doubleClick(const Board&, const QUuid& id) const
{
    Outcome outcome;
    outcome.open = id;
    return outcome;
}

CardSelection::Outcome CardSelection::clickBackground() const
{
    Outcome outcome;
    outcome.select = QSet<QUuid>();
    return outcome;
}

CardSelection::Outcome CardSelection::arrow(const Board& board, Arrow key, Qt::KeyboardModifiers modifiers)
{
    if (board.editing)
        return Outcome::ignored();
    Outcome outcome;
    if (modifiers & Qt::ControlModifier) {
        if (key == Arrow::up) {
            // Goes up one level: a trail of 2 asks for depth 1, and at the top there is only a
            // beep.
            if (board.trailLength > 0)
                outcome.showTrail = board.trailLength - 1;
            else
                outcome.beep = true;
            return outcome;
        }
        if (key == Arrow::down)
            return openSelection(board);
        return Outcome::ignored();
    }
    const int n = int(board.cards.size());
    if (n == 0)
        return outcome;
    // At least 1, since the row arithmetic below divides by it.
    const int columns = std::max(1, board.columns);
    int current = positionOf(board, m_cursor);
    // The cursor may be unset or its card gone; the last selected card in board order then takes
    // its place.
    if (current < 0) {
        for (int i = n - 1; i >= 0; --i)
            if (board.selected.contains(board.cards[i].id)) {
                current = i;
                break;
            }
    }
    // With neither cursor nor selection, any arrow goes to the first card.
    int target = 0;
    if (current >= 0) {
        switch (key) {
        case Arrow::left:
            target = std::max(0, current - 1);
            break;
        case Arrow::right:
            target = std::min(n - 1, current + 1);
            break;
        case Arrow::up:
            target = current >= columns ? current - columns : current;
            break;
        case Arrow::down:
            // With 7 cards in 3 columns, Down from position 5 would reach 8, past the end; row 1
            // still lies above the last row 2, so it goes to 6. From 6 it stays put.
            if (current + columns < n)
                target = current + columns;
            else if (current / columns < (n - 1) / columns)
                target = n - 1;  // the last row lies below: its last card
            else
                target = current;
            break;
        }
    }
    if (modifiers & Qt::ShiftModifier) {
        int anchor = positionOf(board, m_anchor);
        // A lost anchor is replaced by the card the movement starts from, and stored so that the
        // next Shift-arrow extends the same range.
        if (anchor < 0)
            anchor = std::max(current, 0);
        outcome.select = range(board, anchor, target);
        m_anchor = board.cards[anchor].id;
    } else {
        outcome.select = QSet<QUuid>{board.cards[target].id};
        m_anchor = board.cards[target].id;
    }
    m_cursor = board.cards[target].id;
    // Only a new target scrolls.
    if (m_scrollTarget != m_cursor) {
        m_scrollTarget = m_cursor;
        outcome.scrollTo = m_cursor;
    }
    return outcome;
}

CardSelection::Outcome CardSelection::returnKey(const Board& board) const
{
    if (board.editing)
        return Outcome::ignored();
    Outcome outcome;
    // The selection may hold an id that is not on this board, so one selected id is not enough:
    // its card must be found too.
    if (board.selected.size() == 1 && positionOf(board, *board.selected.begin()) >= 0)
        outcome.editSynopsis = *board.selected.begin();
    else
        outcome.beep = true;
    return outcome;
}

CardSelection::Outcome CardSelection::letter(const Board& board, QChar letter, Qt::KeyboardModifiers modifiers) const
{
    // Other flags, such as the keypad's, are masked out so they don't block a shortcut, while an
    // added Shift, Alt or Meta does.
    const Qt::KeyboardModifiers relevant = modifiers & (commandAndShift | Qt::AltModifier | Qt::MetaModifier);
    if (board.editing || relevant != Qt::ControlModifier)
        return Outcome::ignored();
    if (letter.toLower() == QLatin1Char('a'))
        return selectAll(board);
    if (letter.toLower() == QLatin1Char('o'))
        return openSelection(board);
    return Outcome::ignored();
}

CardSelection::Outcome CardSelection::selectAll(const Board& board) const
{
    Outcome outcome;
    QSet<QUuid> ids;
    for (const Card& card : board.cards)
        ids.insert(card.id);
    outcome.select = ids;
    return outcome;
}

CardSelection::Outcome CardSelection::openSelection(const Board& board) const
{
    Outcome outcome;
    QList<Card> chosen;
    for (const Card& card : board.cards)
        if (board.selected.contains(card.id))
            chosen.append(card);
    // A lone card opens whether it is a sheet or a group. Among several, the first sheet in board
    // order opens; several groups without a sheet only beep.
    if (chosen.size() == 1) {
        outcome.open = chosen.front().id;
        return outcome;
    }
    const auto sheet = std::find_if(chosen.begin(), chosen.end(), [](const Card& card) { return !card.isGroup; });
    if (sheet != chosen.end())
        outcome.open = sheet->id;
    else
        outcome.beep = true;
    return outcome;
}

CardSelection::Outcome CardSelection::deleteSelection(const Board& board, const QSet<QUuid>& selectedSheetIDs) const
{
    if (board.editing)
        return Outcome::ignored();
    Outcome outcome;
    // One selected guide card is enough to ask for the hint; selected ids without a card on the
    // board don't count.
    outcome.showReadOnlyHint = std::any_of(board.cards.begin(), board.cards.end(), [&board](const Card& card) {
        return card.isGuide && board.selected.contains(card.id);
    });
    outcome.trash = selectedSheetIDs;
    return outcome;
}

bool CardSelection::setScrollTarget(const QUuid& id)
{
    // Shares its target with arrow movement, so scrolling already requested there is not requested
    // again; true means the caller has a new target.
    if (m_scrollTarget == id)
        return false;
    m_scrollTarget = id;
    return true;
}

std::optional<QUuid> CardSelection::revealFirstSelected(const Board& board)
{
    for (const Card& card : board.cards) {
        if (board.selected.contains(card.id)) {
            // Moves the anchor and cursor as well, so the next arrow or Shift-click starts from
            // the revealed card. With nothing selected on the board, both keep their values.
            m_anchor = card.id;
            m_cursor = card.id;
            return card.id;
        }
    }
    return std::nullopt;
}
