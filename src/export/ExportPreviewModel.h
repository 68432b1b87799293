#pragma once

#include "ExportFormat.h"
#include "ExportOptions.h"
#include "ManuscriptLayout.h"
#include "ManuscriptSettings.h"
#include "NewestBuild.h"

#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// What the preview pane shows: a page for the web view (empty: a blank
// view), or the Markdown text.
struct ExportPreviewContent {
    enum class Kind { html, markdown };
    Kind kind = Kind::html;
    QString text;
    double pageWidth = 0;  // CSS pixels; pages only

    bool operator==(const ExportPreviewContent&) const = default;
};

// The dialog's choices that the preview follows.
struct ExportPreviewInputs {
    ExportFormat format = ExportFormat::pdf;
    // With the manuscript title trimmed, or none when blank.
    ExportOptions options;
    ManuscriptContact contact;
    // None until the body has been parsed.
    std::shared_ptr<const ManuscriptLayout::Body> manuscriptBody;
};

// Builds the preview of an export request away from the main thread: the
// one parse of the body into a manuscript, and the page for the newest
// choices. While a page is being built, only the newest of the choices made
// meanwhile is kept; a page that is out of date when it is done is dropped.
// The Markdown text and the e-book pages are kept once built.
class ExportPreviewModel final : public QObject {
    Q_OBJECT
public:
    ExportPreviewModel(QString title, QString bodyHTML, QObject* parent = nullptr);
    ~ExportPreviewModel() override;

    // Parses the body on a worker; bodyParsed follows.
    void parseBody();
    void update(const ExportPreviewInputs& inputs);
    // The newest finished content; none before the first.
    const std::optional<ExportPreviewContent>& content() const { return m_content; }
    bool isBuilding() const { return m_pages.isBusy(); }

    // The content for the inputs, built here and now.
    static ExportPreviewContent build(const QString& title, const QString& bodyHTML, const ExportPreviewInputs& inputs);

signals:
    void bodyParsed(std::shared_ptr<const ManuscriptLayout::Body> body);
    void contentChanged();

private:
    std::optional<ExportPreviewContent> kept(const ExportPreviewInputs& inputs) const;
    void keep(const ExportPreviewInputs& inputs, const ExportPreviewContent& content);
    void finished(const ExportPreviewInputs& inputs, const ExportPreviewContent& content, bool newest);
    void publish(const ExportPreviewContent& content);

    const QString m_title;
    const QString m_bodyHTML;
    std::optional<ExportPreviewContent> m_content;
    std::optional<QString> m_markdown;
    QHash<int, QString> m_ebookPages;  // by theme
    NewestBuild<ExportPreviewInputs, ExportPreviewContent> m_pages;
    QFutureWatcher<std::shared_ptr<const ManuscriptLayout::Body>> m_parse;
};
