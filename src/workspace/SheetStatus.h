#pragma once

#include "ModelQueries.h"

#include <QList>
#include <QString>

#include <optional>

// Gives each sheet the status (nothing clears it) and rewrites the meta block
// of its file, which carries the status too. Sheets of the read-only guide
// and sheets that already have the status are left alone; each changed
// project is saved once. The sheets' dates stay as they are.
void setStatus(const std::optional<QString>& statusID, const QList<SheetInProject>& sheets);
