#pragma once

// Compiled as C++17 under clang (qpdf 11's headers are not C++20-clean
// there): this header and its source use nothing newer.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// Page surgery on finished PDFs with libqpdf.
namespace PdfOverlay {

struct Boxes {
    QList<QRectF> mediaBoxes;  // points, PDF coordinates (y upwards)
    QString error;             // why the PDF could not be read
};
// Each page's media box.
Boxes mediaBoxes(const QByteArray& pdf);

struct Result {
    QByteArray pdf;
    QString error;  // empty on success
    bool unreadable = false;  // the body could not be read at all
};
// Lays page i + 1 of `stamps` over page `pages[i]` of `body`, unscaled, as a
// form XObject placed at the body page's media box origin; sets the
// document's Title and Author. Every listed page must be stamped, or the
// whole overlay fails.
Result overlay(const QByteArray& body, const QByteArray& stamps, const QList<int>& pages, const QString& title,
               const QString& author);

}  // namespace PdfOverlay
