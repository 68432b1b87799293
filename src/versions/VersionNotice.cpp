#include "VersionNotice.h"

#include "Clock.h"
#include "SnapshotOperations.h"
#include "VersionText.h"

#include <QCoreApplication>

VersionNotice saveVersionWithNotice(const SheetRef& sheet, const ProjectDoc& project)
{
    const std::optional<QString> body = readSheetBody(sheet, project);
    if (body && saveManualVersion(sheet, project, *body, std::nullopt, Clock::current().now()))
        return {QUuid::createUuid(), QCoreApplication::translate("VersionNotice", "Version Saved"),
                QStringLiteral("checkmark.circle.fill")};
    return {QUuid::createUuid(), QCoreApplication::translate("VersionNotice", "Couldn't Save the Version"),
            QStringLiteral("exclamationmark.triangle.fill")};
}
