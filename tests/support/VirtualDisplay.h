#pragma once

#include "ExternalTool.h"

#include <QGuiApplication>
#include <QString>
#include <QTest>

// A private X server (Xvfb) for a test process, so that the application runs
// on the desktop's own platform (xcb) with what comes with it, such as the
// desktop's keyboard scheme, where the offscreen platform differs. The server
// picks a free display itself, so tests running side by side never collide,
// and ends with the process, however the process ends.
namespace VirtualDisplay {

// Starts the server and points the process at it (DISPLAY, and the xcb
// platform). Call before the application object is made. Empty on success,
// otherwise why the server could not start; the process is then left as it was.
QString start();

}  // namespace VirtualDisplay

// For a test's initTestCase: without the server the test fails under CI and
// is skipped elsewhere; with it, the application runs on the server.
#define TW_REQUIRE_VIRTUAL_DISPLAY(problem)                                \
    do {                                                                   \
        if (!(problem).isEmpty()) {                                        \
            if (ExternalTool::missingIsFailure())                          \
                QFAIL(qPrintable(problem));                                \
            QSKIP(qPrintable(problem));                                    \
        }                                                                  \
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); \
    } while (false)
