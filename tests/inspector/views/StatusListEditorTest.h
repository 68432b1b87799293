/*
 * Declares the Qt Test case for the status list editor; each private slot is a separate test run
 * by QTest::qExec.
 */
#pragma once

#include <QObject>

class StatusListEditorTest : public QObject {
    Q_OBJECT

private slots:
    void addingFocusesEachNewRow();
    void theNewRowsNameIsTypedOver();
    void namesCommitOnReturnFocusLossAndDone();
    void deletingAsksWhenInUse();
    void restoreDefaultsFollowsTheList();
    void reorderKeepsTheRowBeingTyped();
    void hostReplacesTheEditorForAnotherProject();
};
