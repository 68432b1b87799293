#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs the real programs (unzip, zip, bsdtar, python3 …) that tests check
// formats against. Tests skip, rather than fail, where a program is missing:
//   if (!ExternalTool::available("unzip")) GTEST_SKIP() << "unzip is not installed";
namespace ExternalTool {

struct Output {
    int exitCode = -1;  // -1 when the program could not run or crashed
    QByteArray out;
    QByteArray err;

    bool ok() const { return exitCode == 0; }
};

bool available(const QString& program);

// Under CI=true a checker that is missing fails the test instead of
// skipping it, so CI never passes without the check.
bool missingIsFailure();

// Runs the program to its end, feeding `input` on standard input.
Output run(const QString& program, const QStringList& arguments, const QByteArray& input = {},
           const QString& workingFolder = {});

}  // namespace ExternalTool
