/*
 * Holds the state of one import from reading to the finished project, and supplies the texts that
 * describe it. Reading runs on a worker and ends in a plan or a failure; the title and the choice
 * of sections can then be changed, and the import hands both to the background writer. Changes are
 * announced by one general signal, after which the texts and rows are asked for afresh. A single
 * shared stop flag covers reading and importing, and nothing here clears it once it is set.
 */
#include "ScrivenerImportModel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocale>
#include <QtConcurrent>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ScrivenerImportSheet", text);
}

// One and many are separate strings so that each can be translated whole; the number follows the
// user's locale.
QString sheetsText(qint64 count)
{
    return count == 1 ? tr("1 sheet") : tr("%1 sheets").arg(QLocale().toString(count));
}

QString groupsText(qint64 count)
{
    return count == 1 ? tr("1 group") : tr("%1 groups").arg(QLocale().toString(count));
}

QString wordsText(qint64 count)
{
    return count == 1 ? tr("1 word") : tr("%1 words").arg(QLocale().toString(count));
}

const QString separator = QStringLiteral(" · ");

}  // namespace

ScrivenerImportModel::ScrivenerImportModel(QString path, Workspace& workspace, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_workspace(workspace)
{
}

ScrivenerImportModel::~ScrivenerImportModel()
{
    // Does not wait for the workers. They share ownership of the flag, so they can still read it
    // after the model is gone.
    m_stop->store(true);
}

void ScrivenerImportModel::start()
{
    auto* watcher = new QFutureWatcher<ScrivenerReadOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // Deletion waits for the event loop, so the result can still be taken on the next line.
        watcher->deleteLater();
        finishReading(watcher->result());
    });
    // The closure has its own copy of the path and a share in the flag, which keeps the raw
    // pointer passed on valid for the whole read.
    watcher->setFuture(QtConcurrent::run([path = m_path, stop = m_stop] {
        return ScrivenerImportPlan::readAndPlan(path, {.stop = stop.get()});
    }));
}

void ScrivenerImportModel::cancel()
{
    m_stop->store(true);
}

void ScrivenerImportModel::finishReading(const ScrivenerReadOutcome& outcome)
{
    // After a stop the phase stays as it was and no signal is sent.
    if (m_stop->load() || outcome.stopped)
        return;
    if (!outcome.plan) {
        m_phase = Phase::failed;
        m_failure = outcome.error;
    } else {
        m_plan = outcome.plan;
        m_title = m_plan->name;
        for (const ScrivenerImportPlan::Section& section : m_plan->sections) {
            // Everything but the trash starts out chosen; the trash comes in only when the user
            // asks for it.
            if (section.kind != ScrivenerImportPlan::Section::Kind::trash)
                m_included.insert(section.id);
        }
        m_phase = Phase::ready;
    }
    emit changed();
}

QString ScrivenerImportModel::readingText() const
{
    const QString name = QFileInfo(m_path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return tr("Reading “%1”…").arg(dot > 0 ? name.left(dot) : name);
}

std::optional<QUrl> ScrivenerImportModel::converterUrl() const
{
    const QString site = ScrivenerReader::productSite();
    if (site.isEmpty())
        return std::nullopt;
    return QUrl(QStringLiteral("https://") + site + QStringLiteral("/tools/scrivener-converter"));
}

void ScrivenerImportModel::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

// The name the import uses: the typed title without outer blanks, or the plan's name when nothing
// is left. Before there is a plan, a blank title gives an empty name.
QString ScrivenerImportModel::projectName() const
{
    const QString trimmed = m_title.trimmed();
    return trimmed.isEmpty() && m_plan ? m_plan->name : trimmed;
}

bool ScrivenerImportModel::isIncluded(const ScrivenerImportPlan::Section& section) const
{
    // The draft counts as chosen whatever the set holds, in line with the import itself, which
    // does not look the draft up either.
    return section.kind == ScrivenerImportPlan::Section::Kind::draft || m_included.contains(section.id);
}

QList<ScrivenerImportModel::SectionRow> ScrivenerImportModel::sectionRows() const
{
    QList<SectionRow> rows;
    if (!m_plan)
        return rows;
    for (const ScrivenerImportPlan::Section& section : m_plan->sections) {
        const bool isDraft = section.kind == ScrivenerImportPlan::Section::Kind::draft;
        // Other sections without sheets get no row, though they stay in the set of chosen ones.
        // The draft is listed even when empty.
        if (!isDraft && section.sheetCount() == 0)
            continue;
        QString counts = sheetsText(section.sheetCount());
        if (isDraft)
            counts += separator + wordsText(section.wordCount());
        rows.append({section.id, section.title, counts, isIncluded(section), !isDraft});
    }
    return rows;
}

void ScrivenerImportModel::setIncluded(const QUuid& sectionID, bool included)
{
    // Worked out before the insertion below, which would otherwise hide whether the ID was new.
    // Removal tells by its result whether the ID was there, so setting the same state twice sends
    // no signal.
    const bool changedNow = included ? !m_included.contains(sectionID) : m_included.remove(sectionID);
    if (included)
        m_included.insert(sectionID);
    if (changedNow)
        emit changed();
}

// Adds up the chosen sections only, so the text has to be asked for again after each change of
// choice.
QString ScrivenerImportModel::summary() const
{
    if (!m_plan)
        return {};
    qint64 sheets = 0;
    qint64 groups = 0;
    qint64 words = 0;
    for (const ScrivenerImportPlan::Section& section : m_plan->sections) {
        if (!isIncluded(section))
            continue;
        for (const ScrivenerImportPlan::Node& node : section.nodes) {
            sheets += node.sheetCount();
            groups += node.groupCount();
            words += node.wordCount();
        }
    }
    return sheetsText(sheets) + separator + groupsText(groups) + separator + wordsText(words);
}

// One line for each kind of loss or change that applies to this plan; a count of zero gives no
// line. The counts cover the whole plan, whichever sections are chosen.
QStringList ScrivenerImportModel::caveats() const
{
    QStringList lines;
    if (!m_plan)
        return lines;
    if (m_plan->footnotes >= 1)
        lines.append(tr("Footnotes (%1) become inline notes marked “Footnote:”. You see them as you write; exports "
                        "leave them out.")
                         .arg(m_plan->footnotes));
    if (m_plan->folderNotesLeftOut > 0)
        lines.append(tr("Notes on folders without text of their own aren’t imported (%1).").arg(m_plan->folderNotesLeftOut));
    if (m_plan->skippedCount() > 0)
        lines.append(tr("PDFs, images and other files in the binder aren’t imported (%1).").arg(m_plan->skippedCount()));
    if (m_plan->missingDocuments > 0)
        lines.append(tr("Some documents have no text file in the project and come in empty (%1).")
                         .arg(m_plan->missingDocuments));
    if (m_plan->unreadableArchiveEntries > 0)
        lines.append(tr("Files in the .zip that can’t be read aren’t imported (%1).").arg(m_plan->unreadableArchiveEntries));
    return lines;
}

QString ScrivenerImportModel::importingText() const
{
    return tr("Importing “%1”…").arg(projectName());
}

void ScrivenerImportModel::importProject()
{
    if (!canImport())
        return;
    // Set before the call, because a folder that cannot be created is reported before the call
    // returns, and the callback has to find this flag set in order to clear it.
    m_importing = true;
    m_progress = 0;
    m_importFailures.clear();
    emit changed();
    // The callbacks may hold a bare pointer to the model because it is also passed as the context:
    // once it is destroyed, the done callback is not run. The plan is needed only until the call
    // returns.
    ScrivenerImportPlan::applyInBackground(
        *m_plan, projectName(), m_included, m_workspace, this,
        [this](double share) {
            m_progress = share;
            emit changed();
        },
        [this](const ScrivenerImportPlan::ApplyResult& result) {
            m_importing = false;
            if (result.ok()) {
                emit changed();
                emit imported(result.project);
                return;
            }
            // A stopped import can end here with no message at all; the list then stays empty, and
            // the signal only tells that importing is over.
            if (!result.error.isEmpty())
                m_importFailures.append(result.error);
            m_importFailures.append(result.failures);
            emit changed();
        },
        m_stop);
}
