#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

// Adds, edits or removes the link at the editor's selection. Made from what
// the page reported: the link under the cursor (empty when there is none)
// and whether text is selected. A new link without a selection also asks for
// the text to show. The result goes to onApply: the address (empty to remove
// the link) and, for a new link without a selection, the trimmed link text.
class LinkSheet : public QDialog {
    Q_OBJECT
public:
    using OnApply = std::function<void(const QString& href, const std::optional<QString>& text)>;

    LinkSheet(const QString& href, bool hasSelection, OnApply onApply, QWidget* parent = nullptr);

    // The clipboard's text when it is a single web address.
    static std::optional<QString> pasteboardLink();

    // Closing gives the keyboard back to the window behind (see
    // KeyboardBackAfterBox).
    void done(int result) override;

private:
    bool isNewLinkWithoutSelection() const;
    void prefill();
    void apply();
    void removeLink();

    QString m_href;
    bool m_hasSelection;
    OnApply m_onApply;
    QLineEdit* m_text = nullptr;  // only for a new link without a selection
    QLineEdit* m_url = nullptr;
    QPushButton* m_confirm = nullptr;
};
