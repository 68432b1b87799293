/*
 * Declares the Qt Test case for the status views; the slot ending in _data supplies rows and is
 * not a test.
 */
#pragma once

#include <QObject>

class StatusViewsTest : public QObject {
    Q_OBJECT

private slots:
    void pieFillsByPlaceInTheList();
    void stampAndBadgeFollowTheList();
    void stampStaysInsideItsRectangle_data();
    void stampStaysInsideItsRectangle();
    void menuChecksAndAppliesToEveryItem();
    void pickerFollowsTheSheetAndIsOffInTheGuide();
    void flowLayoutWrapsItsChildren();
};
