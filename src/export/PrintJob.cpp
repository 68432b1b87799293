/*
 * Starts from the stored export choices and puts the manuscript settings of the request's project
 * over them, if that project is found and has any; a missing one leaves the loaded settings.
 */
#include "PrintJob.h"

#include "ExportRequest.h"
#include "ProjectDoc.h"
#include "Workspace.h"

#include <QCoreApplication>

PrintJob PrintJob::forRequest(const ExportRequest& request, const Workspace& workspace, const UserDefaults& defaults)
{
    PrintJob job;
    job.options = ExportOptions::load(defaults);
    if (request.projectID) {
        if (const ProjectPtr project = workspace.project(*request.projectID); project && project->manuscript())
            job.options.manuscript = *project->manuscript();
    }
    job.title = request.title.isEmpty() ? QCoreApplication::translate("PrintJob", "Untitled") : request.title;
    return job;
}
