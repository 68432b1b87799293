#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Reads PDFs back with poppler's tools (pdfinfo, pdftotext) for tests.
namespace PdfChecks {

inline const QStringList tools{QStringLiteral("pdfinfo"), QStringLiteral("pdftotext"), QStringLiteral("pdfimages"),
                               QStringLiteral("pdffonts"), QStringLiteral("qpdf")};
// The first tool of `needed` that is missing, or empty.
QString missingTool(const QStringList& needed = tools);

// pdfinfo's "Key: value" lines.
QMap<QString, QString> info(const QString& path);
int pageCount(const QString& path);
// Each page's size in points, from pdfinfo -l.
QList<QSizeF> pageSizes(const QString& path);
// The text of one page (1-based) or of all (0).
QString text(const QString& path, int page = 0);

struct Word {
    QString text;
    QRectF box;  // points, y downwards from the page top
};
struct Page {
    QSizeF size;
    QList<Word> words;
};
// Every word with its box, from pdftotext -bbox.
QList<Page> words(const QString& path);

QString run(const QString& tool, const QStringList& arguments, int* exitCode = nullptr);

}  // namespace PdfChecks

// Skips the test when a checker is missing, or fails it under CI=true.
#define REQUIRE_PDF_TOOLS(...)                                                                \
    do {                                                                                      \
        const QString missing_ = PdfChecks::missingTool(__VA_ARGS__);                         \
        if (!missing_.isEmpty()) {                                                            \
            if (ExternalTool::missingIsFailure())                                            \
                QFAIL(qPrintable(missing_ + QStringLiteral(" is not installed")));            \
            QSKIP(qPrintable(missing_ + QStringLiteral(" is not installed")));                \
        }                                                                                     \
    } while (false)
