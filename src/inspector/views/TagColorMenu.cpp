/*
 * Builds one checkable action for each colour choice, plus "None", and writes the chosen key to
 * the library. An empty key stands for no colour throughout: when reading, when checking and when
 * writing.
 */
#include "TagColorMenu.h"

#include "ProjectColor.h"
#include "TagOperations.h"
#include "Workspace.h"

#include <QActionGroup>
#include <QPainter>
#include <QPixmap>

namespace {

// A 12 × 12 image holding a 10-point dot of the colour, drawn as it is.
QIcon dotIcon(const QColor& color)
{
    // The pixmap has 24 × 24 pixels at ratio 2, so the painter works in 12 × 12 points and the dot
    // keeps a margin of one point.
    const qreal ratio = 2;
    QPixmap pixmap(QSize(12, 12) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(pixmap);
}

}  // namespace

TagColorMenu::TagColorMenu(Workspace& workspace, QString tag, QWidget* parent) : QMenu(tr("Color"), parent)
{
    // A tag without a colour gives the empty key, which checks "None".
    const QString stored = workspace.tagColor(tag).value_or(QString());
    auto* group = new QActionGroup(this);
    const auto addChoice = [&](const QString& label, const QString& key, const QIcon& icon) {
        QAction* action = addAction(icon, label);
        action->setCheckable(true);
        action->setChecked(key == stored);
        action->setData(key);
        group->addAction(action);
        // The workspace is captured by reference and must outlive the menu; the tag and the key
        // are copies.
        connect(action, &QAction::triggered, this, [&workspace, tag, key] {
            setTagColor(key.isEmpty() ? std::nullopt : std::optional(key), tag, workspace);
        });
    };
    addChoice(tr("None"), QString(), QIcon());
    for (const ProjectColor& choice : ProjectColor::tagChoices())
        addChoice(choice.label, choice.key, dotIcon(choice.color));
}
