#include "EditorPathBar.h"

#include "MenuButton.h"
#include "PaletteFollower.h"
#include "PathEntryButton.h"
#include "TextStyles.h"
#include "WindowContext.h"

#include "GroupRef.h"
#include "ProjectColor.h"
#include "ProjectDoc.h"
#include "SheetRef.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// About the longest name automatic naming gives a sheet.
constexpr int longestSheetName = 50;

// Symbol names are stored data; every place shows the desktop's folder icon,
// in the project's colour where it has one.
QIcon placeIcon(const std::optional<QColor>& tint)
{
    const QIcon folder = QIcon::fromTheme(u"folder"_s);
    if (!tint || folder.isNull())
        return folder;
    QPixmap pixmap = folder.pixmap(16, 16);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), *tint);
    return QIcon(pixmap);
}

template <typename Button = QToolButton>
Button* flatButton(QWidget* parent)
{
    auto* button = new Button(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

EditorPathBar::EditorPathBar(SheetPtr sheet, ProjectPtr project, QWidget* parent)
    : QWidget(parent)
    , m_sheet(sheet)
    , m_project(project)
    , m_model(std::move(sheet), std::move(project), WindowContext::of(parent))
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(1);
    // The sheet's entry reads as its row in the binder list, which follows each save of its text.
    for (auto signal : {&SheetRef::titleChanged, &SheetRef::fileNameChanged, &SheetRef::lastModifiedDateChanged,
                        &SheetRef::contentRevisionChanged})
        connect(m_sheet.get(), signal, this, &EditorPathBar::scheduleRebuild);
    for (auto signal : {&ProjectDoc::titleChanged, &ProjectDoc::iconNameChanged, &ProjectDoc::colorNameChanged,
                        &ProjectDoc::itemsChanged, &ProjectDoc::trashChanged})
        connect(m_project.get(), signal, this, &EditorPathBar::scheduleRebuild);
    rebuild();
}

// A move takes the sheet (or a group around it) out of one place before it
// puts it into the next: the row is worked out once the change is whole, so
// it never settles on the moment between and loses sight of the new place.
void EditorPathBar::scheduleRebuild()
{
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_rebuildQueued = false;
        rebuild();
    });
}

void EditorPathBar::rebuild()
{
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();  // it may be the one whose signal is running
        }
        delete item;
    }
    const QList<EditorPathModel::Place> places = m_model.places();
    for (qsizetype i = 0; i < places.size(); ++i) {
        if (i > 0)
            addSeparator();
        addPlace(places[i]);
    }
    addSeparator();
    addSheetMenu();
    m_row->addStretch(1);
    watch();
}

void EditorPathBar::watch()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_groupWatches))
        disconnect(connection);
    m_groupWatches.clear();
    for (const GroupPtr& group : m_model.ancestors().value_or(QList<GroupPtr>())) {
        m_groupWatches.append(connect(group.get(), &GroupRef::titleChanged, this, &EditorPathBar::scheduleRebuild));
        m_groupWatches.append(connect(group.get(), &GroupRef::childrenChanged, this, &EditorPathBar::scheduleRebuild));
    }
}

void EditorPathBar::addSeparator()
{
    auto* separator = new QLabel(u"\u203A"_s, this);
    separator->setForegroundRole(QPalette::PlaceholderText);
    m_row->addWidget(separator);
}

void EditorPathBar::addPlace(const EditorPathModel::Place& place)
{
    // Groups give way first when the row is short, cut in the middle; the
    // project keeps its whole title.
    QToolButton* button = place.isProject() ? flatButton(this) : flatButton<PathEntryButton>(this);
    button->setText(place.title);
    if (place.isProject()) {
        // In the project's colour, or else in the accent tone of the appearance of the moment.
        followPalette(button, "placeIcon", [this, button] {
            button->setIcon(placeIcon(ProjectColor::pickedColor(m_project->colorName())
                                          .value_or(TextStyles::color(TextTone::accent, button->palette()))));
        });
    } else {
        button->setIcon(placeIcon(std::nullopt));
    }
    button->setToolTip(EditorPathModel::helpText(place.title));
    // Queued: showing the cards may take this row down.
    connect(button, &QToolButton::clicked, this, [this, place] { m_model.activate(place); }, Qt::QueuedConnection);
    m_row->addWidget(button);
}

void EditorPathBar::addSheetMenu()
{
    // A first paragraph may be long: cut in the middle, as the places are.
    const QString title = fontMetrics().elidedText(EditorPathModel::shownName(*m_sheet, *m_project), Qt::ElideMiddle,
                                                   fontMetrics().averageCharWidth() * longestSheetName);
    if (!m_model.ancestors()) {
        auto* label = new QLabel(title, this);
        label->setContentsMargins(4, 0, 4, 0);
        m_row->addWidget(label);
        TextStyles::setTextTone(label, TextTone::secondary);
        return;
    }
    // Its own "⌄" marks the menu: the button draws no arrow of its own.
    QToolButton* button = flatButton<MenuButton>(this);
    button->setText(title + u" \u2304"_s);
    button->setToolTip(tr("Other sheets here"));
    auto* menu = new QMenu(button);
    // The siblings as they are when the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (const EditorPathModel::SiblingEntry& entry : m_model.siblingMenu()) {
            QAction* action = menu->addAction(entry.title);
            action->setCheckable(true);
            action->setChecked(entry.isOn);
            connect(action, &QAction::triggered, this, [this, id = entry.id] { m_model.chooseSibling(id); },
                    Qt::QueuedConnection);
        }
    });
    button->setMenu(menu);
    m_row->addWidget(button);
}
