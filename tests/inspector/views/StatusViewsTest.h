#pragma once

#include <QObject>

class StatusViewsTest : public QObject {
    Q_OBJECT

private slots:
    void pieFillsByPlaceInTheList();
    void stampAndBadgeFollowTheList();
    void menuChecksAndAppliesToEveryItem();
    void pickerFollowsTheSheetAndIsOffInTheGuide();
    void flowLayoutWrapsItsChildren();
};
