/*
 * Declares the Qt Test case for the tag editor and tag chips.
 */
#pragma once

#include <QObject>

class TagEditorTest : public QObject {
    Q_OBJECT

private slots:
    void returnAddsTheTagAndKeepsTheSheetOpen();
    void suggestionsOfferTheLibrarysTags();
    void chipsTakeTheLibraryColour();
    void escapeCloses();
};
