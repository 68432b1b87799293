/*
 * Produces the export preview for the dialog's current choices. update() hands them to a builder
 * that may answer from kept(), or else runs build() away from the main thread and reports to
 * finished(), which stores reusable pages and publishes the newest. The body is parsed separately,
 * once parseBody() is called, and the parsed form comes back in through the inputs of a later
 * update().
 */
#include "ExportPreviewModel.h"

#include "ExportPreviewPages.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {

// E-book and Markdown ignore the style, so a chosen manuscript style must not make them wait for
// the parsed body.
bool isManuscriptCase(const ExportPreviewInputs& inputs)
{
    return ExportFormats::takesStyle(inputs.format) && inputs.options.style == ExportStyle::manuscript;
}

}  // namespace

ExportPreviewModel::ExportPreviewModel(QString title, QString bodyHTML, QObject* parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_bodyHTML(std::move(bodyHTML))
    , m_pages([title = m_title, body = m_bodyHTML](const ExportPreviewInputs& inputs) {
        // Works on copies, so the build does not touch the model. They are taken from the members
        // because the parameters have already been moved from.
        return build(title, body, inputs);
    },
              [this](const ExportPreviewInputs& inputs, const ExportPreviewContent& content, bool newest) {
                  finished(inputs, content, newest);
              },
              [this](const ExportPreviewInputs& inputs) { return kept(inputs); })
{
    // Connected before parseBody() can set a future, so its end is not missed.
    connect(&m_parse, &QFutureWatcher<std::shared_ptr<const ManuscriptLayout::Body>>::finished, this,
            [this] { emit bodyParsed(m_parse.result()); });
}

// A job still running finishes on its own copies; its result goes unused.
ExportPreviewModel::~ExportPreviewModel() = default;

void ExportPreviewModel::parseBody()
{
    m_parse.setFuture(QtConcurrent::run([body = m_bodyHTML] {
        return std::shared_ptr<const ManuscriptLayout::Body>(
            std::make_shared<ManuscriptLayout::Body>(ManuscriptLayout::parse(body)));
    }));
}

void ExportPreviewModel::update(const ExportPreviewInputs& inputs)
{
    m_pages.request(inputs);
}

ExportPreviewContent ExportPreviewModel::build(const QString& title, const QString& bodyHTML,
                                               const ExportPreviewInputs& inputs)
{
    using namespace ExportPreviewPages;
    const ExportOptions& options = inputs.options;
    if (inputs.format == ExportFormat::markdown)
        return {ExportPreviewContent::Kind::markdown, markdownExcerpt(bodyHTML), 0};
    if (inputs.format == ExportFormat::epub)
        return {ExportPreviewContent::Kind::html, ebookPage(bodyHTML, options.epubTheme), ebookPageWidth};
    const double width = paperPageWidth(options.paper);
    if (!isManuscriptCase(inputs))
        return {ExportPreviewContent::Kind::html, pagedPage(title, bodyHTML, options), width};
    // Until the body is parsed the page is blank but already has the paper's width.
    if (!inputs.manuscriptBody)
        return {ExportPreviewContent::Kind::html, QString(), width};
    return {ExportPreviewContent::Kind::html,
            manuscriptPage(*inputs.manuscriptBody, options.manuscriptTitle.value_or(title), inputs.contact,
                           options.manuscript, options.paper),
            width};
}

std::optional<ExportPreviewContent> ExportPreviewModel::kept(const ExportPreviewInputs& inputs) const
{
    if (inputs.format == ExportFormat::markdown && m_markdown)
        return ExportPreviewContent{ExportPreviewContent::Kind::markdown, *m_markdown, 0};
    // The theme is a sufficient key because build() passes ebookPage() nothing else that changes:
    // the body is constant. Another option used there would have to join the key.
    if (inputs.format == ExportFormat::epub) {
        if (const auto page = m_ebookPages.constFind(int(inputs.options.epubTheme)); page != m_ebookPages.cend())
            return ExportPreviewContent{ExportPreviewContent::Kind::html, *page, ExportPreviewPages::ebookPageWidth};
    }
    // Cheap: nothing to build before the body is parsed.
    if (isManuscriptCase(inputs) && !inputs.manuscriptBody)
        return build(m_title, m_bodyHTML, inputs);
    return std::nullopt;
}

// Paper pages are not kept, as they vary with title, style, paper and further settings.
void ExportPreviewModel::keep(const ExportPreviewInputs& inputs, const ExportPreviewContent& content)
{
    if (inputs.format == ExportFormat::markdown)
        m_markdown = content.text;
    else if (inputs.format == ExportFormat::epub)
        m_ebookPages.insert(int(inputs.options.epubTheme), content.text);
}

// A page is kept even when newer choices already wait for theirs.
void ExportPreviewModel::finished(const ExportPreviewInputs& inputs, const ExportPreviewContent& content, bool newest)
{
    keep(inputs, content);
    if (newest)
        publish(content);
}

void ExportPreviewModel::publish(const ExportPreviewContent& content)
{
    // Before the first result m_content is empty and equals no content, so even a blank page is
    // announced.
    if (m_content == content)
        return;
    // Stored before the signal, so that slots calling content() read the new page.
    m_content = content;
    emit contentChanged();
}
