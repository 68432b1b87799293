#pragma once

#include <QString>

// Why a PDF could not be made; `message` is what the "Export Failed" alert
// shows.
struct PdfRenderError {
    enum class Kind {
        cancelled,           // a newer job took its place, or the writer cancelled
        loadFailed,          // the page did not load
        noAnswer,            // the web engine did not answer in time
        renderProcessEnded,  // the web engine's page process stopped
        noBytes,             // the layout gave no PDF
        writeFailed,         // the PDF could not be saved
        unreadable,          // a PDF that could not be read back
        stampFailed,         // a page that could not be stamped
    };

    Kind kind = Kind::cancelled;
    QString message;

    static PdfRenderError cancelled();
    static PdfRenderError loadFailed(const QString& reason);
    static PdfRenderError noAnswer(const QString& reason);
    static PdfRenderError renderProcessEnded(const QString& reason);
    static PdfRenderError noBytes();
    static PdfRenderError writeFailed(const QString& reason);
    static PdfRenderError unreadable(const QString& reason);
    static PdfRenderError stampFailed(const QString& reason);
};
