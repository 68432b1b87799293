#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// Word 97 documents are read by converting them with LibreOffice, run
// headless, into OpenDocument text. Each conversion gets a private temporary
// folder (mode 0700) for its own profile and its output, removed afterwards
// whatever happened; a converter that does not finish in time is killed with
// everything it started.
struct Word97Converter {
    QString program;  // empty: no converter installed
    std::chrono::milliseconds timeout{std::chrono::minutes(2)};

    // LibreOffice as installed ("soffice" or "libreoffice" on the PATH).
    static Word97Converter installed();

    // The converted package; nothing when there is no converter, or it
    // failed, timed out or wrote nothing.
    std::optional<QByteArray> toOpenDocument(const QString& path) const;
};
