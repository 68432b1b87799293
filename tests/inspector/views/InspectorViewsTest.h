/*
 * Declares a Qt Test case: QTest::qExec calls the private slots in declaration order, running init
 * before and cleanup after each of the tests, so those two are not tests themselves.
 */
#pragma once

#include <QObject>

class InspectorViewsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tabsAreSymbolsAndTheChoiceIsKept();
    void infoShowsTheSavedSheetAndTheGoals();
    void outlineAndAnnotationsRevealWhatIsClicked();
    void notesTypedAreSavedWhenTheEditorGoes();
    void notesTypedAreSavedWhenTheTabChanges();
    void guideNotesAreShownReadOnly();
    void unreadableNotesAreKeptAsTheyAre();
    void synopsisTypedIsSavedWhenTheFieldGoes();
    void severalSheetsSummary();
    void theInspectorFollowsADarkPalette();
    void theSynopsisBeingTypedStaysThroughAnAppearanceSwitch();
};
