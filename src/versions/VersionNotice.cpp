/*
 * Saves the sheet's file as an unnamed Manual version and turns the outcome into a badge message
 * with a fresh id.
 */
#include "VersionNotice.h"

#include "Clock.h"
#include "SnapshotOperations.h"
#include "VersionText.h"

#include <QCoreApplication>

VersionNotice saveVersionWithNotice(const SheetRef& sheet, const ProjectDoc& project, bool holdsEditorText)
{
    const std::optional<QString> body = readSheetBody(sheet, project);
    QString reason;
    // An unreadable sheet skips the save, so the reason stays empty and the message below ends
    // without one. An empty body is still a value and is saved.
    if (body && saveManualVersion(sheet, project, *body, std::nullopt, Clock::current().now(), &reason)) {
        // The version exists either way; only the wording and the symbol warn that the last typing
        // may be missing.
        if (!holdsEditorText)
            return {QUuid::createUuid(),
                    QCoreApplication::translate("VersionNotice", "Version Saved Without the Latest Typing"),
                    QStringLiteral("exclamationmark.triangle.fill")};
        return {QUuid::createUuid(), QCoreApplication::translate("VersionNotice", "Version Saved"),
                QStringLiteral("checkmark.circle.fill")};
    }
    // A write that failed says why, as every other write does.
    const QString text = reason.isEmpty()
        ? QCoreApplication::translate("VersionNotice", "Couldn't Save the Version")
        : QCoreApplication::translate("VersionNotice", "Couldn't Save the Version: %1").arg(reason);
    return {QUuid::createUuid(), text, QStringLiteral("exclamationmark.triangle.fill")};
}
