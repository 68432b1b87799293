/*
 * Holds the state behind the export dialog and turns it into a single export call. Options and
 * contact start from the user defaults, and the manuscript settings from the exported project
 * where it can keep them. Setters store a value and emit changed(); the queries work out sections,
 * texts and placeholders from the members when asked, so only the chapter count has to be kept in
 * step with the body. exportNow() comes last: it saves, asks to close, and passes copies to the
 * callback on a later turn.
 */
#include "ExportDialogModel.h"

#include "ManuscriptDocument.h"

#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "UserDefaults.h"
#include "Workspace.h"
#include "TrimBlanks.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Written at each format change, while the options are saved only by exportNow().
const QString lastFormatKey = QStringLiteral("export_last_format");
// From this length a manuscript is laid out as a novel.
constexpr int novelWords = 17500;

}  // namespace

// The title is read from m_request, not from the parameter, which has been moved from by then;
// this needs m_request declared before m_manuscriptTitle. A missing or unknown stored format falls
// back to pdf.
ExportDialogModel::ExportDialogModel(ExportRequest request, const Workspace* workspace, UserDefaults& defaults,
                                     OnExport onExport, QObject* parent)
    : QObject(parent),
      m_request(std::move(request)),
      m_workspace(workspace),
      m_defaults(defaults),
      m_onExport(std::move(onExport)),
      m_format(ExportFormats::fromRawValue(defaults.stringValue(lastFormatKey).value_or(QString()))
                   .value_or(ExportFormat::pdf)),
      m_options(ExportOptions::load(defaults)),
      m_contact(ManuscriptContact::load(defaults)),
      m_manuscriptTitle(m_request.title)
{
    // The project's own settings, when it has any and can keep them.
    if (m_workspace && m_request.projectID) {
        // A project without settings of its own starts from default ones, not from those just
        // loaded. A guide keeps the loaded ones, and exportNow() does not store into it.
        if (const ProjectPtr project = m_workspace->project(*m_request.projectID); project && !project->isGuide())
            m_options.manuscript = project->manuscript().value_or(ManuscriptSettings());
    }
}

void ExportDialogModel::setFormat(ExportFormat format)
{
    m_format = format;
    m_defaults.setValue(lastFormatKey, ExportFormats::rawValue(format));
    emit changed();
}

void ExportDialogModel::setOptions(const ExportOptions& options)
{
    // Equal options emit nothing, so a form that writes its values back on changed() does not
    // loop.
    if (options == m_options)
        return;
    m_options = options;
    emit changed();
}

ExportDialogModel::Sections ExportDialogModel::sections() const
{
    Sections sections;
    sections.contents = m_request.sheetCount >= 2;
    sections.style = ExportFormats::takesStyle(m_format);
    sections.manuscript = isManuscriptCase();
    sections.paper = m_format == ExportFormat::pdf || m_format == ExportFormat::docx;
    sections.epubTheme = m_format == ExportFormat::epub;
    // Needs a second sheet to break before: a pdf of three sheets in another style than manuscript
    // has the section, the same export as docx does not.
    sections.sheetPageBreaks =
        m_format == ExportFormat::pdf && m_request.sheetCount >= 2 && m_options.style != ExportStyle::manuscript;
    return sections;
}

QString ExportDialogModel::contentsText() const
{
    return QString::number(m_request.sheetCount) + QCoreApplication::translate("ExportDialog", " sheets");
}

bool ExportDialogModel::isManuscriptCase() const
{
    // The style keeps its value when the format changes to one that takes none, so the style alone
    // does not decide.
    return ExportFormats::takesStyle(m_format) && m_options.style == ExportStyle::manuscript;
}

void ExportDialogModel::setContact(const ManuscriptContact& contact)
{
    m_contact = contact;
    emit changed();
}

QString ExportDialogModel::authorButtonTitle() const
{
    return m_contact.legalName.isEmpty() ? QCoreApplication::translate("ExportDialog", "Add\u2026")
                                         : QCoreApplication::translate("ExportDialog", "Edit\u2026");
}

bool ExportDialogModel::showsContactWarning() const
{
    return m_contact.legalName.isEmpty();
}

QString ExportDialogModel::bylinePlaceholder() const
{
    return m_contact.legalName.isEmpty() ? QCoreApplication::translate("ExportDialog", "Pen name")
                                         : m_contact.legalName;
}

void ExportDialogModel::setManuscriptTitle(const QString& title)
{
    m_manuscriptTitle = title;
    emit changed();
}

ExportOptions ExportDialogModel::effectiveOptions() const
{
    ExportOptions options = m_options;
    const QString title = m_manuscriptTitle.trimmed();
    // A blank title becomes none, and ExportDispatcher::manuscriptDocument() then uses the
    // request's title.
    options.manuscriptTitle = title.isEmpty() ? std::nullopt : std::optional<QString>(title);
    return options;
}

void ExportDialogModel::exportNow()
{
    const bool manuscript = isManuscriptCase();
    // Returns before anything is saved, so the options and the project stay as they were.
    if (manuscript && trimBlanks(m_contact.legalName).isEmpty()) {
        emit authorDetailsRequested();
        return;
    }
    m_options.save(m_defaults);
    if (manuscript && m_workspace && m_request.projectID) {
        const ProjectPtr project = m_workspace->project(*m_request.projectID);
        // An unchanged project is not written again. One that has no settings yet compares as
        // different, so even default settings are stored at its first manuscript export.
        if (project && !project->isGuide() && project->manuscript() != m_options.manuscript) {
            project->setManuscript(m_options.manuscript);
            ProjectStore::saveManifest(*project);
        }
    }
    const ExportFormat format = m_format;
    // Only a manuscript carries the edited title; other exports get the options as they stand.
    const ExportOptions options = manuscript ? effectiveOptions() : m_options;
    emit closeRequested();
    // The save panel opens once the dialog is gone; the dialog takes this
    // model with it, so the call must not depend on either.
    QTimer::singleShot(0, QCoreApplication::instance(), [onExport = m_onExport, format, options] {
        if (onExport)
            onExport(format, options);
    });
}

void ExportDialogModel::setManuscriptBody(std::shared_ptr<const ManuscriptLayout::Body> body)
{
    m_manuscriptBody = std::move(body);
    // Counted once here for shownLayout(); a null body sets it back to 0.
    m_chapterCount = m_manuscriptBody ? ManuscriptLayout::chapterCount(m_manuscriptBody->blocks) : 0;
    emit changed();
}

ManuscriptSettings::Kind ExportDialogModel::shownLayout() const
{
    if (m_options.manuscript.kind)
        return *m_options.manuscript.kind;
    const int words = m_manuscriptBody ? m_manuscriptBody->words : 0;
    // 17,499 words without a chapter show as a story, 17,500 as a novel, and 900 words with one
    // chapter as a novel too. Before the body is set both counts are 0, which gives a story.
    return words >= novelWords || m_chapterCount >= 1 ? ManuscriptSettings::Kind::novel
                                                      : ManuscriptSettings::Kind::story;
}

QString ExportDialogModel::headerNamePlaceholder() const
{
    return ManuscriptDocument::surname(m_contact.legalName);
}

QString ExportDialogModel::headerTitlePlaceholder() const
{
    return ManuscriptDocument::shortTitle(m_manuscriptTitle);
}

QString ExportDialogModel::headerSummary() const
{
    const ManuscriptSettings& settings = m_options.manuscript;
    QStringList parts;
    for (const QString& part : {settings.headerName.isEmpty() ? headerNamePlaceholder() : settings.headerName,
                                settings.headerTitle.isEmpty() ? headerTitlePlaceholder() : settings.headerTitle}) {
        // An empty part is dropped with its separator: without a name and a title the summary is
        // just "1".
        if (!part.isEmpty())
            parts << part;
    }
    parts << QStringLiteral("1");
    return parts.join(QStringLiteral(" / "));
}

QString ExportDialogModel::wordCountFooter() const
{
    return ManuscriptDocument::wordCountText(m_manuscriptBody ? m_manuscriptBody->words : 0)
           + QCoreApplication::translate(
               "ExportDialog", " \u00B7 chapters are the groups that hold sheets; sheets in a row meet at a scene break.");
}

ExportPreviewInputs ExportDialogModel::previewInputs() const
{
    return {m_format, effectiveOptions(), m_contact, m_manuscriptBody};
}
