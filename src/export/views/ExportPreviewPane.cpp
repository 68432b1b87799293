#include "ExportPreviewPane.h"

#include "HTMLPreview.h"
#include "TextStyles.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int inset = 20;

QPlainTextEdit* makeMarkdownView()
{
    auto* view = new QPlainTextEdit;
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(TextStyles::font(TextStyle::callout).pointSizeF());
    view->setFont(font);
    view->setBackgroundRole(QPalette::Base);
    return view;
}

}  // namespace

ExportPreviewPane::ExportPreviewPane(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Mid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    // The web view is here, blank, before the dialog first shows: a web view
    // added to a window already on screen makes the toolkit remake that
    // window, which loses the keyboard (on a desktop without a window
    // manager, to nowhere) and drops keys typed into the dialog.
    m_view = m_html = new HTMLPreview;
    m_html->present(QString(), 0);
    layout->addWidget(m_view);
}

void ExportPreviewPane::setContent(const ExportPreviewContent& content)
{
    const bool markdown = content.kind == ExportPreviewContent::Kind::markdown;
    if (!m_view || markdown != (m_markdown != nullptr)) {
        delete m_view;
        m_html = nullptr;
        m_markdown = nullptr;
        if (markdown)
            m_view = m_markdown = makeMarkdownView();
        else
            m_view = m_html = new HTMLPreview;
        layout()->addWidget(m_view);
        if (m_html)
            emit htmlPreviewCreated(m_html);
    }
    if (m_markdown) {
        if (m_markdown->toPlainText() != content.text)
            m_markdown->setPlainText(content.text);
    } else {
        m_html->present(content.text, content.pageWidth);
    }
}
