/*
 * Takes the place of a PDF engine without rendering: calls are appended to lists, and no answer
 * comes until the test calls a finish or end method, which emits the matching signal for the job
 * number it is given.
 */
#pragma once

#include "PdfEngine.h"

#include <QList>

// Records what the renderer asks for; the test answers for the web engine.
class FakePdfEngine final : public PdfEngine {
public:
    struct Load {
        quint64 job;
        QString html;
    };

    void load(quint64 job, const QString& html) override { loads.append({job, html}); }
    void printToPdf(quint64 job, const QPageLayout& layout) override
    {
        // Both lists grow together, so one index names the same call in each.
        prints.append(job);
        layouts.append(layout);
    }
    void release() override { ++releases; }

    void finishLoad(quint64 job, bool ok = true, const QString& reason = {}) { emit loaded(job, ok, reason); }
    void finishPrint(quint64 job, const QByteArray& pdf) { emit printed(job, pdf); }
    void endProcess(quint64 job, const QString& reason) { emit renderProcessEnded(job, reason); }

    QList<Load> loads;
    QList<quint64> prints;
    QList<QPageLayout> layouts;
    int releases = 0;
};
