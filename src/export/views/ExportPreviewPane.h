#pragma once

#include "ExportPreviewModel.h"

#include <QWidget>

class HTMLPreview;
class QPlainTextEdit;

// The export dialog's right-hand pane: the page the export would make in a
// web view, or the Markdown text, inset on the pane's darker ground. The
// view is made anew when the kind of content changes.
class ExportPreviewPane final : public QWidget {
    Q_OBJECT
public:
    explicit ExportPreviewPane(QWidget* parent = nullptr);

    void setContent(const ExportPreviewContent& content);

    // The view in use, if it is of that kind.
    HTMLPreview* htmlPreview() const { return m_html; }
    QPlainTextEdit* markdownView() const { return m_markdown; }

signals:
    // A new web view was made.
    void htmlPreviewCreated(HTMLPreview* preview);

private:
    QWidget* m_view = nullptr;
    HTMLPreview* m_html = nullptr;
    QPlainTextEdit* m_markdown = nullptr;
};
