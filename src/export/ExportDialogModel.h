#pragma once

#include "ExportFormat.h"
#include "ExportOptions.h"
#include "ExportPreviewModel.h"
#include "ExportRequest.h"
#include "ManuscriptLayout.h"

#include "ManuscriptSettings.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class UserDefaults;
class Workspace;

// The state of the export dialog: the format (remembered at every change),
// the options of this export, which sections apply, the manuscript settings
// taken from and stored back into the exported project, and the export
// action. Cancel discards everything but the format.
class ExportDialogModel final : public QObject {
    Q_OBJECT
public:
    using OnExport = std::function<void(ExportFormat, const ExportOptions&)>;

    // Which parts of the form apply; the others are absent, and keep their
    // values.
    struct Sections {
        bool contents = false;
        bool style = false;
        bool manuscript = false;
        bool paper = false;
        bool epubTheme = false;
        bool sheetPageBreaks = false;

        bool operator==(const Sections&) const = default;
    };

    // The workspace may be null (no library): the manuscript settings are
    // then the defaults and stored nowhere.
    ExportDialogModel(ExportRequest request, const Workspace* workspace, UserDefaults& defaults, OnExport onExport,
                      QObject* parent = nullptr);

    const ExportRequest& request() const { return m_request; }

    ExportFormat format() const { return m_format; }
    void setFormat(ExportFormat format);
    const ExportOptions& options() const { return m_options; }
    void setOptions(const ExportOptions& options);

    Sections sections() const;
    // "1200 sheets": the count without separators.
    QString contentsText() const;
    bool isManuscriptCase() const;

    const ManuscriptContact& contact() const { return m_contact; }
    // After the author-details sheet's Done.
    void setContact(const ManuscriptContact& contact);
    // "Add…" without a legal name, else "Edit…".
    QString authorButtonTitle() const;
    // The orange footer line, shown only while the legal name is empty.
    bool showsContactWarning() const;
    QString bylinePlaceholder() const;

    QString manuscriptTitle() const { return m_manuscriptTitle; }
    void setManuscriptTitle(const QString& title);
    // The options with the manuscript title trimmed, or none when blank.
    ExportOptions effectiveOptions() const;

    // The request's body read as a manuscript; none until it is parsed.
    const std::shared_ptr<const ManuscriptLayout::Body>& manuscriptBody() const { return m_manuscriptBody; }
    void setManuscriptBody(std::shared_ptr<const ManuscriptLayout::Body> body);
    // The layout the Layout row shows: the chosen one, else novel from
    // 17,500 words or with a chapter.
    ManuscriptSettings::Kind shownLayout() const;
    // "Smith / LORD OF THE RINGS / 1": the running header's surname and
    // title, chosen or derived, before the page number.
    QString headerSummary() const;
    QString headerNamePlaceholder() const;
    QString headerTitlePlaceholder() const;
    // "about 17,500 words · chapters are …" (0 words before the parse).
    QString wordCountFooter() const;

    ExportPreviewInputs previewInputs() const;

    // Export…: in the manuscript case without a legal name it asks for the
    // author's details and does nothing else. Otherwise it saves the
    // options, stores changed manuscript settings in the project, asks to
    // close, and hands the export on at a later turn of the event loop.
    void exportNow();

signals:
    void changed();
    void authorDetailsRequested();
    void closeRequested();

private:
    ExportRequest m_request;
    const Workspace* m_workspace;
    UserDefaults& m_defaults;
    OnExport m_onExport;
    ExportFormat m_format;
    ExportOptions m_options;
    ManuscriptContact m_contact;
    QString m_manuscriptTitle;
    std::shared_ptr<const ManuscriptLayout::Body> m_manuscriptBody;
    int m_chapterCount = 0;
};
