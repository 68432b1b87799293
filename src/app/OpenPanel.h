#pragma once

#include <QString>
#include <QStringList>

// The desktop's panel for choosing files to open, behind an interface so
// that tests can answer it without a window.
class OpenPanel {
public:
    struct Request {
        QString title;
        QString message;
        QString prompt;  // the confirming button
        bool several = false;
        // Folders may be chosen as well as files (a Scrivener project is one).
        bool foldersToo = false;
        // Name filters such as "Markdown (*.md *.markdown)".
        QStringList nameFilters;
    };

    virtual ~OpenPanel() = default;

    // Waits for the answer: the chosen absolute paths, or none when cancelled.
    virtual QStringList choose(const Request& request) = 0;
};
