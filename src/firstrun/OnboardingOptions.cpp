/*
 * Supplies the fixed answers to the two first-run questions, each pairing a stable id with a title
 * and subtitle translated for display.
 */
#include "OnboardingOptions.h"

#include <QCoreApplication>

namespace {

// The lookup happens at the time of the call; a text without a translation comes back in English.
QString text(const char* english)
{
    return QCoreApplication::translate("Onboarding", english);
}

}  // namespace

const QList<WriterTypeOption>& WriterTypeOption::all()
{
    // Built on the first call and kept until exit, so the titles stay in the language in force
    // then; a translator has to be installed before that. The id "other" is also what surveyBody()
    // compares the writer type with before it sends the free text.
    static const QList<WriterTypeOption> options = {
        {"blogger", text("Blogger / Content Creator"), text("Articles, blog posts, newsletters, etc.")},
        {"journal", text("Journal Keeper"), text("Personal journaling, diary entries, reflections")},
        {"creative", text("Creative Writer"), text("Fiction, poetry, screenplays, etc.")},
        {"student", text("Student"), text("Essays, research papers, notes")},
        {"professional", text("Professional"), text("Reports, documentation, business writing")},
        {"other", text("Other"), text("Other specific needs")},
    };
    return options;
}

const QList<PrimaryUseOption>& PrimaryUseOption::all()
{
    static const QList<PrimaryUseOption> options = {
        {"focus", text("Distraction-Free Writing"), text("Focus on words without UI clutter")},
        {"organization", text("Project Organization"), text("Keeping multiple documents in one place")},
        {"habit", text("Daily Writing Habit"), text("Regular journaling or writing practice")},
        {"publishing", text("Publishing / Exporting"), text("Creating finished documents for sharing")},
        {"sync", text("Cross-Device Workflow"), text("Starting on one device, continuing on another")},
        {"other", text("Other"), text("Other specific needs")},
    };
    return options;
}
