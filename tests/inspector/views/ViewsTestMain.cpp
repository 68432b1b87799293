/*
 * Runs the four test cases one after another under a single QApplication, which must exist before
 * any widget is made. Failure counts are added up, so a failing case does not stop the next.
 */
#include "InspectorViewsTest.h"
#include "StatusListEditorTest.h"
#include "StatusViewsTest.h"
#include "TagEditorTest.h"

#include <QApplication>
#include <QTest>

// One process for every view test of this library.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    StatusViewsTest statusViews;
    failures += QTest::qExec(&statusViews, argc, argv);
    StatusListEditorTest statusListEditor;
    failures += QTest::qExec(&statusListEditor, argc, argv);
    TagEditorTest tagEditor;
    failures += QTest::qExec(&tagEditor, argc, argv);
    InspectorViewsTest inspectorViews;
    failures += QTest::qExec(&inspectorViews, argc, argv);
    return failures == 0 ? 0 : 1;
}
