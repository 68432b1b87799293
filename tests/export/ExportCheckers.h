#pragma once

#include "ExternalTool.h"

#include <QFile>

#include <gtest/gtest.h>

// Skips a test whose checker is missing, or fails it under CI=true, where
// every checker must be installed.
#define REQUIRE_CHECKER(isThere, what)                                   \
    do {                                                                 \
        if (!(isThere)) {                                                \
            if (ExternalTool::missingIsFailure())                        \
                FAIL() << what << " is missing";                         \
            GTEST_SKIP() << what << " is not installed";                 \
        }                                                                \
    } while (false)

namespace ExportCheckers {

inline const QString epubcheckJar = QStringLiteral("/usr/share/java/epubcheck.jar");

inline bool epubcheckAvailable()
{
    return ExternalTool::available(QStringLiteral("java")) && QFile::exists(epubcheckJar);
}

}  // namespace ExportCheckers
