#pragma once

#include "CardSelection.h"
#include "IndexCards.h"
#include "MenuEntry.h"
#include "ModelWatcher.h"
#include "SheetMenuActions.h"

#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class CardGridView;
class ContentUnavailableView;
class DetailModePicker;
class QLabel;
class QMimeData;
class QSlider;
class QStackedLayout;
class QToolButton;
class ReadOnlyHint;
class ReadOnlyHintTimer;
class RenameDialog;
class SheetDialogState;
class SheetDialogsPresenter;
class SynopsisField;
class Workspace;

// The index-card board: the cards of a project's level, a group or a list
// of sheets as a reflowing grid, with a bar below (the way back up, the card
// count, the add menu or the read-only badge, the card size) and the
// read-only banner over the cards. The selection belongs to the window: the
// board shows the ids it is given and asks for changes through `select`.
// Synopses are typed on the cards; a draft still open when the board goes is
// saved.
class IndexCardsView final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        // The board's location now; the board asks again whenever the model changes.
        std::function<std::optional<IndexCards::Location>()> locate;
        std::function<void(const QSet<QUuid>& sheetIDs, const QSet<QUuid>& groupIDs)> select;
        std::function<void(const SheetPtr&)> openSheet;
        std::function<void(const GroupPtr&)> openGroup;
        // Keeps that many groups of the trail.
        std::function<void(int)> showTrail;
        std::function<void(const ProjectPtr&, const GroupPtr&)> newSheet;
        std::function<void(const ProjectPtr&, const GroupPtr&)> newGroup;
    };

    static inline const QString cardWidthKey = QStringLiteral("index_card_width");
    static inline const QString statusStampsKey = QStringLiteral("cards_status_stamps");

    IndexCardsView(Workspace& workspace, IndexCards::Location location, Actions actions, QWidget* parent = nullptr);
    ~IndexCardsView() override;

    // The window's selection.
    void setSelection(const QSet<QUuid>& sheetIDs, const QSet<QUuid>& groupIDs);
    QSet<QUuid> selectedIDs() const { return m_selectedSheetIDs | m_selectedGroupIDs; }
    const IndexCards::Location& location() const { return m_location; }
    QList<CardItem> cards() const;

    void beginSynopsisEdit(const CardItem& card);
    void commitSynopsis();
    void cancelSynopsis();
    std::optional<QUuid> editingID() const { return m_editingID; }

    void showReadOnlyHint();
    void hideReadOnlyHint();
    bool showsReadOnlyHint() const;

    // Makes the ids the selection, the group cards' ids as groups.
    void applySelection(const QSet<QUuid>& ids);

    // The menu a card offers, as built when it is right-clicked.
    QList<MenuEntry> cardMenu(const CardItem& card);

    // The board's keys: arrows, Return, Ctrl+A, Ctrl+O, Delete and Backspace.
    bool handleKey(QKeyEvent* event);
    const CardSelection& cardSelection() const { return m_selection; }
    // A drop of binder items: on the card at that position with that
    // placement, or on the background (no card). False when refused or
    // when the payload does not decode; the move follows on the next turn
    // of the event loop.
    bool drop(const QMimeData& mime, const std::optional<std::pair<QUuid, IndexCards::DropPlacement>>& onto);
    // The drag a press on the card starts; false in the guide.
    bool startDrag(int position);
    // The picture and payload of a drag of the card.
    QPixmap dragPicture(const CardItem& card) const;

    // Tests answer the delete-group question themselves.
    using Confirm = std::function<bool(const QString& title, const QString& message, const QString& confirmLabel)>;
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    using Alert = std::function<void(const QString& title, const QString& message)>;
    void setAlert(Alert alert) { m_alert = std::move(alert); }

    // The parts, for the window's tests.
    CardGridView* grid() const { return m_grid; }
    ContentUnavailableView* emptyView() const { return m_empty; }
    QLabel* countLabel() const { return m_count; }
    QToolButton* addButton() const { return m_add; }
    QToolButton* readOnlyButton() const { return m_readOnly; }
    QSlider* sizeSlider() const { return m_slider; }
    QList<QToolButton*> trailButtons() const { return m_trailButtons; }
    ReadOnlyHint* readOnlyHint() const { return m_hint; }
    SynopsisField* synopsisField() const;
    SheetDialogsPresenter& dialogsPresenter() const { return *m_presenter; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void rebuildTrail();
    void refreshBar();
    void readSettings();
    void followAppearance();
    void placeHint();
    void watchModel();
    SheetMenuActions menuActions();
    void showCardMenu(int position, const QPoint& globalPosition);
    void cardClicked(int position, Qt::KeyboardModifiers modifiers);
    void cardDoubleClicked(int position);
    std::optional<CardItem> card(const QUuid& id) const;
    CardSelection::Board selectionBoard() const;
    void apply(const CardSelection::Outcome& outcome);
    void open(const CardItem& card);
    bool dragEvent(QObject* target, QEvent* event);
    void clearDropTarget();

    Workspace& m_workspace;
    IndexCards::Location m_location;
    Actions m_actions;
    QSet<QUuid> m_selectedSheetIDs;
    QSet<QUuid> m_selectedGroupIDs;
    ModelWatcher m_watcher;
    Confirm m_confirm;
    Alert m_alert;
    CardSelection m_selection;
    bool m_revealed = false;
    // The guide card a drag last entered, so the hint shows once per card.
    std::optional<QUuid> m_refusedDropCard;

    std::optional<QUuid> m_editingID;
    QString m_synopsisDraft;
    QPointer<SynopsisField> m_field;

    ReadOnlyHintTimer* m_hintTimer;
    SheetDialogState* m_dialogs;
    SheetDialogsPresenter* m_presenter;
    QPointer<RenameDialog> m_rename;

    QWidget* m_cardArea;
    QStackedLayout* m_stack;
    CardGridView* m_grid;
    ContentUnavailableView* m_empty;
    ReadOnlyHint* m_hint;
    QWidget* m_trail;
    QList<QToolButton*> m_trailButtons;
    QLabel* m_count;
    QToolButton* m_add;
    QToolButton* m_readOnly;
    QSlider* m_slider;
};
