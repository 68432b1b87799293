/*
 * Gives window tests a ContentView that runs without the user's real preferences, a real clock or
 * an audible beep. The constructor puts a fresh defaults file and a counting beep player in the
 * global slots, and the destructor takes both out again. A test fills the inherited workspace
 * through the add helpers, calls makeView, drives the view, and calls settle where the outcome
 * arrives through the event loop. What happened can then be read from the view, the defaults, the
 * beep count and the guidance log.
 */
#pragma once

#include "Beep.h"
#include "ContentView.h"
#include "EditorController.h"
#include "EditorSettings.h"
#include "GroupRef.h"
#include "LibraryFixture.h"
#include "ManualClockScheduler.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "UserDefaults.h"
#include "WindowGuidance.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

// Guidance that records what the window asks of it and answers as told.
class RecordingGuidance final : public WindowGuidance {
public:
    void donateTipEvent(const QString& event) override { calls.append(u"tip:"_qs + event); }
    void invalidateTip(const QString& tip) override { calls.append(u"invalidate:"_qs + tip); }
    bool canPromptForReview() override { return ask(u"canPromptForReview"_qs); }
    bool shouldRequestReview(const Workspace&, qint64) override { return ask(u"shouldRequestReview"_qs); }
    bool claimReviewPrompt() override { return ask(u"claimReviewPrompt"_qs); }
    bool reviewMilestoneReached(qint64 count) override { return ask(u"milestone:"_qs + QString::number(count)); }
    void requestReview() override { calls.append(u"requestReview"_qs); }
    void startDailyReminderUpkeep(Workspace&) override { calls.append(u"reminderUpkeep"_qs); }

    bool ask(const QString& question)
    {
        // The log keeps the full question, but a refusal is matched on the part before the first
        // colon: "milestone" in refusing turns down "milestone:1" and "milestone:50" alike.
        // Anything not listed is answered yes.
        calls.append(question);
        return !refusing.contains(question.section(u':', 0, 0));
    }

    QStringList calls;
    QStringList refusing;
};

// A window's state over a temporary library, with the standard user
// defaults in a fresh file, time that moves by hand and a counted beep.
class ContentViewFixture : public LibraryFixture {
protected:
    ContentViewFixture()
    {
        UserDefaults::setStandard(&defaults);
        settings = std::make_unique<EditorSettings>();
        Beep::setPlayer([this] { ++beeps; });
    }
    ~ContentViewFixture() override
    {
        // The view goes first, while the defaults and the player are still in place. The player's
        // lambda holds this fixture, so it must not outlive it.
        view.reset();
        Beep::setPlayer({});
        UserDefaults::setStandard(nullptr);
    }

    ContentView& makeView(ContentView::Services services = {})
    {
        if (!services.guidance)
            services.guidance = &guidance;
        // A second call destroys the earlier view, so references returned before it dangle.
        view = std::make_unique<ContentView>(*workspace, controller, *settings, std::move(services));
        return *view;
    }

    // Lets the work queued for the next turn of the event loop run.
    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    GroupPtr addGroup(const ProjectPtr& project, const QString& title, const GroupPtr& parent = nullptr)
    {
        GroupPtr group = GroupRef::create({.id = QUuid::createUuid(), .title = title});
        // With a parent, the project argument goes unused.
        if (parent)
            parent->setChildren(parent->children() + QList<BinderItem>{BinderItem(group)});
        else
            project->appendItem(BinderItem(group));
        return group;
    }
    SheetPtr addSheetTo(const GroupPtr& group, const QString& title)
    {
        SheetPtr sheet = StoreTestSupport::makeSheet(title, title + u".html"_qs);
        group->setChildren(group->children() + QList<BinderItem>{BinderItem(sheet)});
        return sheet;
    }

    QTemporaryDir defaultsFolder;
    // Needs defaultsFolder declared above it, since its path is taken from there.
    UserDefaults defaults{defaultsFolder.filePath(u"user-defaults.json"_qs)};
    EditorController controller;
    std::unique_ptr<EditorSettings> settings;
    RecordingGuidance guidance;
    ManualClockScheduler scheduler{clock};
    ScopedScheduler useScheduler{scheduler};
    std::unique_ptr<ContentView> view;
    int beeps = 0;
};
