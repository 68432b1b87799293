#pragma once

#include "ScrivenerImportPlan.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

// What the Scrivener import dialog shows and does, without widgets: reading
// and planning the chosen project on a worker, the sections to bring over,
// the summary and caveats, the new project's name, and the import with its
// progress. Main thread only. Destroying it, or cancel(), stops the worker
// at its next step and drops its result.
class ScrivenerImportModel final : public QObject {
    Q_OBJECT
public:
    enum class Phase { reading, ready, failed };

    struct SectionRow {
        QUuid id;
        QString title;
        QString counts;  // "12 sheets", the Draft's with " · 3,400 words"
        bool included = false;
        bool enabled = true;  // the Draft is always included
    };

    // The workspace outlives the model.
    ScrivenerImportModel(QString path, Workspace& workspace, QObject* parent = nullptr);
    ~ScrivenerImportModel() override;

    // Starts reading the project on a worker thread.
    void start();
    void cancel();

    Phase phase() const { return m_phase; }
    // "Reading “Novel”…" (the chosen name without its extension).
    QString readingText() const;
    QString failureMessage() const { return m_failure; }
    // The converter page on the product's web site; none without a site.
    std::optional<QUrl> converterUrl() const;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // The name the project gets: the title trimmed, or the plan's name.
    QString projectName() const;

    QList<SectionRow> sectionRows() const;
    void setIncluded(const QUuid& sectionID, bool included);
    QString summary() const;
    QStringList caveats() const;

    void importProject();
    bool importing() const { return m_importing; }
    bool canImport() const { return m_phase == Phase::ready && !m_importing; }
    double importProgress() const { return m_progress; }
    // "Importing “Novel”…"
    QString importingText() const;
    // Why the last import added nothing, one line each.
    QStringList importFailures() const { return m_importFailures; }

    const std::optional<ScrivenerImportPlan>& plan() const { return m_plan; }

signals:
    void changed();
    // The new project is in the library.
    void imported(const ProjectPtr& project);

private:
    void finishReading(const ScrivenerReadOutcome& outcome);
    bool isIncluded(const ScrivenerImportPlan::Section& section) const;

    QString m_path;
    Workspace& m_workspace;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    Phase m_phase = Phase::reading;
    QString m_failure;
    std::optional<ScrivenerImportPlan> m_plan;
    QString m_title;
    QSet<QUuid> m_included;
    bool m_importing = false;
    double m_progress = 0;
    QStringList m_importFailures;
};
