#pragma once

#include <QList>
#include <QSet>
#include <QUuid>
#include <Qt>

#include <optional>

// How clicks and keys on the index-card board turn into a new selection and
// into requests (open, climb the trail, edit a synopsis, trash, beep). It
// keeps the board's three positions: the anchor (the fixed end of a range),
// the cursor (the card the keyboard moves from) and the card to scroll to.
// All three are ids, so they survive reordering; an id no longer on the
// board counts as none. The Ctrl key stands for the command modifier.
class CardSelection {
public:
    struct Card {
        QUuid id;
        bool isGroup = false;
        bool isGuide = false;
    };

    // The board as it stands at the moment of the input.
    struct Board {
        QList<Card> cards;
        int columns = 1;
        // Groups of the trail below the heading.
        int trailLength = 0;
        // A synopsis is being typed: the field keeps the keys.
        bool editing = false;
        QSet<QUuid> selected;
    };

    enum class Arrow { left, right, up, down };

    // What the board does after an input; a key not handled goes on to the
    // platform.
    struct Outcome {
        bool handled = true;
        std::optional<QSet<QUuid>> select;
        std::optional<QUuid> open;
        // Several selected: the first selected sheet opens.
        std::optional<int> showTrail;
        std::optional<QUuid> editSynopsis;
        // Sheets to move to the Trash (the guide's are left alone by the trash).
        std::optional<QSet<QUuid>> trash;
        bool showReadOnlyHint = false;
        bool beep = false;
        // The cursor card comes into view.
        std::optional<QUuid> scrollTo;

        static Outcome ignored();
    };

    std::optional<QUuid> anchor() const { return m_anchor; }
    std::optional<QUuid> cursor() const { return m_cursor; }
    std::optional<QUuid> scrollTarget() const { return m_scrollTarget; }

    Outcome click(const Board& board, const QUuid& id, Qt::KeyboardModifiers modifiers);
    Outcome doubleClick(const Board& board, const QUuid& id) const;
    Outcome clickBackground() const;
    Outcome arrow(const Board& board, Arrow key, Qt::KeyboardModifiers modifiers);
    Outcome returnKey(const Board& board) const;
    // Ctrl+A and Ctrl+O; anything else with those letters is left alone.
    Outcome letter(const Board& board, QChar letter, Qt::KeyboardModifiers modifiers) const;
    Outcome selectAll(const Board& board) const;
    Outcome openSelection(const Board& board) const;
    // `selectedSheetIDs` are the window's selected sheets, the only ones trashed.
    Outcome deleteSelection(const Board& board, const QSet<QUuid>& selectedSheetIDs) const;
    // True when the card to scroll to changed, so the board scrolls.
    bool setScrollTarget(const QUuid& id);
    // A new board: the first selected card becomes anchor and cursor; the
    // card to centre, when there is one.
    std::optional<QUuid> revealFirstSelected(const Board& board);

private:
    static int positionOf(const Board& board, const std::optional<QUuid>& id);
    static QSet<QUuid> range(const Board& board, int from, int to);

    std::optional<QUuid> m_anchor;
    std::optional<QUuid> m_cursor;
    std::optional<QUuid> m_scrollTarget;
};
