#pragma once

#include "ExportDialogModel.h"
#include "ExportPreviewModel.h"

#include <QDialog>

class ExportPreviewPane;
class ElidedLabel;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The export dialog (820 × 600): the options form on the left, the preview
// pane on the right, Cancel and Export… below. Sections that do not apply to
// the format are absent. Export… closes the dialog before the export runs.
class ExportSheet final : public QDialog {
    Q_OBJECT
public:
    ExportSheet(ExportRequest request, const Workspace* workspace, UserDefaults& defaults,
                ExportDialogModel::OnExport onExport, QWidget* parent = nullptr);

    ExportDialogModel& model() { return m_model; }
    ExportPreviewModel& previewModel() { return m_previewModel; }
    ExportPreviewPane& previewPane() { return *m_previewPane; }
    // Opens the author-details sheet over the dialog.
    void showAuthorDetails();

private:
    QWidget* buildForm();
    QGroupBox* buildStyleSection();
    QGroupBox* buildManuscriptSection();
    QWidget* buildHeaderDisclosure();
    void refresh();
    void editOptions(const std::function<void(ExportOptions&)>& change);

    UserDefaults& m_defaults;
    ExportDialogModel m_model;
    ExportPreviewModel m_previewModel;
    ExportPreviewPane* m_previewPane = nullptr;

    QComboBox* m_format = nullptr;
    QLabel* m_contentsLabel = nullptr;
    QWidget* m_contentsRow = nullptr;
    QGroupBox* m_styleSection = nullptr;
    QList<QRadioButton*> m_styles;
    QGroupBox* m_manuscriptSection = nullptr;
    QButtonGroup* m_layout = nullptr;
    QLineEdit* m_manuscriptTitle = nullptr;
    QLineEdit* m_byline = nullptr;
    QComboBox* m_font = nullptr;
    QCheckBox* m_underlineItalics = nullptr;
    QComboBox* m_sceneBreak = nullptr;
    QComboBox* m_ending = nullptr;
    QToolButton* m_headerDisclosure = nullptr;
    ElidedLabel* m_headerSummary = nullptr;
    QLineEdit* m_headerName = nullptr;
    QLineEdit* m_headerTitle = nullptr;
    QPushButton* m_author = nullptr;
    QLabel* m_contactWarning = nullptr;
    QLabel* m_wordCount = nullptr;
    QGroupBox* m_paperSection = nullptr;
    QButtonGroup* m_paper = nullptr;
    QGroupBox* m_themeSection = nullptr;
    QButtonGroup* m_theme = nullptr;
    QGroupBox* m_pageBreakSection = nullptr;
    QCheckBox* m_pageBreaks = nullptr;
};
