#pragma once

#include "ExportOptions.h"

#include <QString>

struct ExportRequest;
class UserDefaults;
class Workspace;

// What printing one request uses: the stored export choices with the
// manuscript settings of the request's project (the defaults, "#" and "END"
// among them, when the sheets come from several projects or the project has
// none), and the job's title.
struct PrintJob {
    ExportOptions options;
    // The request's title, or "Untitled" when it has none.
    QString title;

    static PrintJob forRequest(const ExportRequest& request, const Workspace& workspace, const UserDefaults& defaults);
};
