/*
 * Keeps three things in step: the list of a sheet's snapshots, the selected id and the selected
 * text. Saving, renaming and deleting change the files first, then read the list again and choose
 * a selection from it, so what is shown comes from disk. Saving and restoring run the flush
 * callback before anything else, because both read the sheet's file and not the editor. The static
 * functions turn snapshot values into display text and use no state of the model.
 */
#include "VersionHistoryModel.h"

#include "LocaleDates.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "SnapshotFiles.h"
#include "SnapshotOperations.h"
#include "VersionNames.h"
#include "VersionRestore.h"
#include "VersionText.h"

#include <QCoreApplication>

#include <unicode/datefmt.h>

#include <memory>

namespace {

// The model is no QObject and so inherits no tr(); translations must be filed under this context
// name to be found.
QString tr(const char* text)
{
    return QCoreApplication::translate("VersionHistory", text);
}

}  // namespace

// Reads nothing from disk, so the list stays empty until reload() or an action fills it.
VersionHistoryModel::VersionHistoryModel(SheetPtr sheet, ProjectPtr project, std::function<void()> flushEditor)
    : m_sheet(std::move(sheet)), m_project(std::move(project)), m_flushEditor(std::move(flushEditor))
{
}

// Searches the list on each call, so an id that is no longer listed gives nothing even while it is
// still stored.
std::optional<Snapshot> VersionHistoryModel::selectedVersion() const
{
    if (!m_selectedId)
        return std::nullopt;
    for (const Snapshot& version : m_versions) {
        if (version.id == *m_selectedId)
            return version;
    }
    return std::nullopt;
}

void VersionHistoryModel::reload(const std::optional<QString>& preferredId)
{
    m_versions = listVersions(*m_sheet, *m_project);
    // A preferred id counts only if the fresh list holds it. Otherwise the first entry, the
    // newest, is selected, and an empty list clears the selection.
    const bool listed = preferredId && std::any_of(m_versions.cbegin(), m_versions.cend(),
                                                   [&](const Snapshot& version) { return version.id == *preferredId; });
    if (listed)
        m_selectedId = preferredId;
    else if (!m_versions.isEmpty())
        m_selectedId = m_versions.first().id;
    else
        m_selectedId.reset();
    // The lookup uses both the list and the id, so it must come after both have been replaced.
    const std::optional<Snapshot> selected = selectedVersion();
    m_previewHtml = selected ? readVersionText(*selected) : QString();
}

void VersionHistoryModel::select(const std::optional<QString>& id)
{
    // The id is stored unchecked: one that is not listed leaves the preview empty.
    m_selectedId = id;
    const std::optional<Snapshot> selected = selectedVersion();
    m_previewHtml = selected ? readVersionText(*selected) : QString();
}

bool VersionHistoryModel::saveNewVersion(const QString& name, const QDateTime& now)
{
    // The words just typed belong in the version.
    if (m_flushEditor)
        m_flushEditor();
    const std::optional<QString> body = readSheetBody(*m_sheet, *m_project);
    // A sheet file that exists but cannot be read is not saved as an empty version.
    const std::optional<Snapshot> saved
        = body ? saveManualVersion(*m_sheet, *m_project, *body, name, now) : std::nullopt;
    // The id comes from the returned snapshot because the save may have reused an existing one
    // instead of adding a file.
    reload(saved ? std::optional<QString>(saved->id) : std::nullopt);
    return saved.has_value();
}

bool VersionHistoryModel::rename(const Snapshot& version, const QString& name)
{
    // Pruning deletes only Auto snapshots, so a named autosave must become Manual to outlive the
    // newest 20. A Before Restore version keeps its kind.
    const Snapshot::Kind kind = version.kind == Snapshot::Kind::automatic ? Snapshot::Kind::manual : version.kind;
    const std::optional<Snapshot> relabelled = relabelVersion(version, kind, normalizeVersionName(name));
    // Relabelling to another kind writes another file, so the returned snapshot's id is selected;
    // after a failure the former id still applies.
    reload(relabelled ? relabelled->id : version.id);
    return relabelled.has_value();
}

void VersionHistoryModel::deleteAndReselect(const Snapshot& version)
{
    // Taken before the list is read again, when the deleted version can no longer be found in it.
    const qsizetype position = m_versions.indexOf(version);
    deleteVersion(version);
    m_versions = listVersions(*m_sheet, *m_project);
    // The same position now holds the next older version. Deleting index 4 of five leaves four,
    // and min(4, 3) selects the new last one; a version that was not listed gives -1 and selects
    // the newest.
    if (m_versions.isEmpty())
        select(std::nullopt);
    else
        select(m_versions[position < 0 ? 0 : std::min(position, m_versions.size() - 1)].id);
}

std::optional<QString> VersionHistoryModel::restore(const Snapshot& version)
{
    // The Before Restore copy is read from the file: the words just typed
    // must be in it.
    if (m_flushEditor)
        m_flushEditor();
    switch (restoreVersion(version, m_sheet, m_project)) {
    case RestoreOutcome::restored:
    case RestoreOutcome::alreadyCurrent:
        return std::nullopt;
    case RestoreOutcome::versionUnreadable:
        return tr("The version can't be read, so the sheet was left as it is.");
    case RestoreOutcome::sheetUnreadable:
        return tr("The sheet's file can't be read as text, so it was left as it is.");
    case RestoreOutcome::safetyCopyFailed:
        return tr("The current text couldn't be kept as a version first, so the sheet was left as it is.");
    case RestoreOutcome::sheetWriteFailed:
        return tr("The sheet's file couldn't be written; it still holds its current text.");
    }
    // Each outcome returns above. A new enumerator needs its own case, since reaching this point
    // is undefined behaviour.
    Q_UNREACHABLE();
}

QString VersionHistoryModel::sheetTitle(const QString& title)
{
    return title.isEmpty() ? tr("Untitled") : title;
}

std::optional<QString> VersionHistoryModel::kindLabel(Snapshot::Kind kind)
{
    switch (kind) {
    case Snapshot::Kind::manual:
        return std::nullopt;
    case Snapshot::Kind::automatic:
        return tr("Autosave");
    case Snapshot::Kind::beforeRestore:
        return tr("Before Restore");
    }
    Q_UNREACHABLE();
}

QString VersionHistoryModel::wordsText(qint64 count, const QLocale& locale)
{
    // "word" and "words" are used as they stand, untranslated.
    return locale.toString(count) + (count == 1 ? QStringLiteral(" word") : QStringLiteral(" words"));
}

QString VersionHistoryModel::dateText(const QDateTime& timestamp, const QLocale& locale, DatePlacement placement)
{
    // The C locale has no words of its own; the program speaks English there.
    const QByteArray name = LocaleDates::icuName(locale);
    const std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMediumRelative, icu::DateFormat::kShort, icu::Locale(name.constData())));
    // ICU returns null when it cannot build a format for the locale; Qt's short format then stands
    // in, without the relative words.
    if (!format)
        return locale.toString(timestamp.toLocalTime(), QLocale::ShortFormat);
    UErrorCode status = U_ZERO_ERROR;
    format->setContext(placement == DatePlacement::standalone ? UDISPCTX_CAPITALIZATION_FOR_STANDALONE
                                                              : UDISPCTX_CAPITALIZATION_FOR_MIDDLE_OF_SENTENCE,
                       status);
    icu::UnicodeString text;
    // UDate counts milliseconds since the epoch, and the formatter applies the time zone itself,
    // so the timestamp is not converted to local time first.
    format->format(UDate(timestamp.toMSecsSinceEpoch()), text);
    // Both string types hold UTF-16, so the units are copied as they are. The length is passed
    // because ICU's buffer need not end in a null.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString VersionHistoryModel::detailLine(const Snapshot& version, const QLocale& locale)
{
    const QString words = wordsText(version.wordCount, locale);
    return version.name ? dateText(version.timestamp, locale) + QStringLiteral(" · ") + words : words;
}
