/*
 * Builds the welcome window and ties its two buttons to the callbacks it was given. Choosing a
 * folder stores it and reports its root, but does not mark the first run complete; the other
 * button does that and then calls finish.
 */
#include "FirstRunStandIn.h"

#include "LibraryRoot.h"
#include "UserDefaults.h"
#include "WindowGuidance.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FirstRunStandIn::FirstRunStandIn(FolderPanel& panel, std::function<void(const QString&)> grantedAccess,
                                 std::function<void()> finish, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Tarnwicket"));
    setMinimumSize(720, 680);
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* title = new QLabel(tr("Welcome to Tarnwicket"), this);
    QFont font = title->font();
    // Scaled from the inherited size, so a 10 point font gives an 18 point title.
    font.setPointSizeF(font.pointSizeF() * 1.8);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* message = new QLabel(tr("Choose the folder your projects live in, or start writing in "
                                  "Documents/Tarnwicket."),
                               this);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(message);
    auto* choose = new QPushButton(tr("Choose a Folder…"), this);
    auto* start = new QPushButton(tr("Start Writing"), this);
    start->setDefault(true);
    column->addWidget(choose, 0, Qt::AlignCenter);
    column->addWidget(start, 0, Qt::AlignCenter);
    column->addStretch(1);

    // The panel is held by reference and used at each click, so it must outlive this window.
    connect(choose, &QPushButton::clicked, this, [&panel, grantedAccess] {
        LibraryRoot root(panel, [](const QString&, const QString&) {});
        // A cancelled choice stores nothing and calls nobody, and the button can be used again.
        if (const auto choice = root.chooseWorkspaceRoot(LibraryRoot::fallbackWorkspaceRoot())) {
            LibraryRoot::saveWorkspaceRootBookmark(choice->folder, choice->root);
            grantedAccess(choice->root);
        }
    });
    connect(start, &QPushButton::clicked, this, [finish] {
        // Stored before finish() runs, so that whatever it opens already finds the first run
        // complete.
        complete();
        finish();
    });
}

void FirstRunStandIn::complete()
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setValue(QStringLiteral("onboarding_completed"), true);
    defaults.setValue(WindowGuidance::whatsNewVersionKey, WindowGuidance::whatsNewVersion);
}
