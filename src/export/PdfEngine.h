#pragma once

#include <QByteArray>
#include <QObject>
#include <QPageLayout>
#include <QString>

// What the PDF renderer needs of a web engine: load a page, print it to PDF,
// let it go. Every report names the job it belongs to, so a late report of
// an older job can be told apart. Tests replace the engine.
class PdfEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void load(quint64 job, const QString& html) = 0;
    virtual void printToPdf(quint64 job, const QPageLayout& layout) = 0;
    // Drops the page's content.
    virtual void release() = 0;

signals:
    void loaded(quint64 job, bool ok, const QString& reason);
    void printed(quint64 job, const QByteArray& pdf);
    void renderProcessEnded(quint64 job, const QString& reason);
};
