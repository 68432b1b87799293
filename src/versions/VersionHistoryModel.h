#pragma once

#include "ModelPtr.h"
#include "Snapshot.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

// What the version-history window shows and selects, without the window:
// the sheet's versions newest first, the selected one and its text, and the
// actions that save, name, delete and restore versions and decide what is
// selected after each. Everything runs on the main thread, synchronously.
class VersionHistoryModel {
public:
    // `flushEditor` delivers the editor's pending change before the sheet's
    // file is read for a new version or for the copy a restore keeps.
    VersionHistoryModel(SheetPtr sheet, ProjectPtr project, std::function<void()> flushEditor = {});

    const QList<Snapshot>& versions() const { return m_versions; }
    std::optional<QString> selectedId() const { return m_selectedId; }
    // The listed version whose id is selected; nothing without one.
    std::optional<Snapshot> selectedVersion() const;
    // The selected version's text; empty without one or when it cannot be read.
    const QString& previewHtml() const { return m_previewHtml; }

    // Reads the list again and selects the preferred version, else the newest.
    void reload(const std::optional<QString>& preferredId = std::nullopt);
    // A selection by click, key or menu; reads the version's text.
    void select(const std::optional<QString>& id);

    // Keeps the sheet as it is now (after flushing the editor) as a Manual
    // version with the optional name, and selects it (the newest when the
    // save failed). False when nothing could be saved.
    bool saveNewVersion(const QString& name, const QDateTime& now = QDateTime::currentDateTimeUtc());
    // Names or renames a version: an empty or blank name removes the name,
    // and an Autosave version becomes Manual. Selects it. False when the
    // version could not be relabelled (it is left as it was).
    bool rename(const Snapshot& version, const QString& name);
    // Moves the version to the Trash and selects the one that took its place.
    void deleteAndReselect(const Snapshot& version);
    // Puts the version back into the sheet. Nothing when the sheet now holds
    // it (the window then closes); otherwise why it did not happen.
    std::optional<QString> restore(const Snapshot& version);

    // "Untitled" for a sheet without a title.
    static QString sheetTitle(const QString& title);
    // The badge of a kind: none for Manual.
    static std::optional<QString> kindLabel(Snapshot::Kind kind);
    // "1 word", "1,234 words": the count grouped in the locale.
    static QString wordsText(qint64 count, const QLocale& locale = QLocale());
    // A version's moment: medium date and short time in the local time
    // zone, the date read as today or yesterday where it is one of them
    // ("Today" on its own, "today" within a sentence).
    enum class DatePlacement { standalone, inSentence };
    static QString dateText(const QDateTime& timestamp, const QLocale& locale = QLocale(),
                            DatePlacement placement = DatePlacement::standalone);
    // The row's second line: the words, after the date for a named version.
    static QString detailLine(const Snapshot& version, const QLocale& locale = QLocale());

private:
    SheetPtr m_sheet;
    ProjectPtr m_project;
    std::function<void()> m_flushEditor;
    QList<Snapshot> m_versions;
    std::optional<QString> m_selectedId;
    QString m_previewHtml;
};
