#pragma once

#include "BoardGeometry.h"
#include "CardBoard.h"
#include "IndexCards.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

class QVariantAnimation;
class SynopsisField;
class Workspace;

// The board's scrolling grid of index cards. It paints only the cards whose
// rows meet the viewport (and a row either side), reading their faces as it
// paints, and reports clicks, double clicks and menu requests by position.
class CardGridView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    struct DropTarget {
        QUuid id;
        IndexCards::DropPlacement placement;
        bool operator==(const DropTarget&) const = default;
    };

    explicit CardGridView(const Workspace* workspace, QWidget* parent = nullptr);

    void setCards(const QList<CardItem>& cards);
    const QList<CardItem>& cards() const { return m_cards; }
    void setSelectedIDs(const QSet<QUuid>& ids);
    void setCardWidth(double width);
    void setShowsProject(bool shows);
    void setShowsStamps(bool shows);
    void setDropTarget(const std::optional<DropTarget>& target);
    std::optional<DropTarget> dropTarget() const { return m_dropTarget; }
    // The widget that stands in the body of the card with that id while its
    // synopsis is edited; none ends it.
    void setEditor(SynopsisField* editor, const QUuid& id);

    BoardGeometry geometry() const;
    int positionOf(const QUuid& id) const;
    // The card frame in viewport coordinates.
    QRectF cardRectInViewport(int position) const;
    int cardAt(const QPoint& viewportPoint) const;
    int cardAreaAt(const QPoint& viewportPoint) const;

    // Scrolls just far enough for the card to be in view, in 0.15 s when
    // animated; or centres it.
    void scrollToCard(int position, bool animated);
    void centreCard(int position);

    // How many card faces were read and painted since the count was reset.
    int paintedCards() const { return m_paintedCards; }
    void resetPaintedCards() { m_paintedCards = 0; }

    // Key presses go here first; a handler returning true has taken them.
    // `takesKey` says which keys the board takes before the window's menus.
    void setKeyHandler(std::function<bool(QKeyEvent*)> handler, std::function<bool(const QKeyEvent*)> takesKey)
    {
        m_keyHandler = std::move(handler);
        m_takesKey = std::move(takesKey);
    }
    // Called once a press on a card has moved far enough to be a drag; false
    // when the card may not be dragged (dragRefused follows at the release).
    void setDragStarter(std::function<bool(int position)> starter) { m_dragStarter = std::move(starter); }
    static constexpr int dragDistance = 6;

public slots:
    // The Edit menu's Select All while the board has the keyboard.
    void selectAll() { emit selectAllRequested(); }

signals:
    void selectAllRequested();
    void cardClicked(int position, Qt::KeyboardModifiers modifiers);
    void cardDoubleClicked(int position);
    void backgroundClicked();
    void contextMenuRequested(int position, const QPoint& globalPosition);
    void boardWidthChanged(double width);
    void dragRefused();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void relayout();
    void placeEditor();
    void scrollTo(int value, bool animated);

    const Workspace* m_workspace;
    QList<CardItem> m_cards;
    QSet<QUuid> m_selected;
    double m_cardWidth = BoardGeometry::defaultCardWidth;
    bool m_showsProject = false;
    bool m_showsStamps = true;
    std::optional<DropTarget> m_dropTarget;
    QPointer<SynopsisField> m_editor;
    QUuid m_editingID;
    int m_paintedCards = 0;
    std::function<bool(QKeyEvent*)> m_keyHandler;
    std::function<bool(const QKeyEvent*)> m_takesKey;
    std::function<bool(int)> m_dragStarter;
    // The press a click or a drag starts from.
    struct Press {
        QPoint position;
        int card = -1;
        Qt::KeyboardModifiers modifiers;
        bool dragged = false;
        bool refused = false;
    };
    std::optional<Press> m_press;
    QVariantAnimation* m_scrollAnimation;
};
