#pragma once

#include "ScrivenerImportModel.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The window-modal dialog through which a Scrivener project becomes a new
// project: it reads the project in the background, shows what will come
// over, takes the new name and the parts outside the Draft, and imports with
// progress. A thin face over ScrivenerImportModel.
class ScrivenerImportSheet final : public QDialog {
    Q_OBJECT
public:
    // `openUrl` opens the converter page in the browser.
    ScrivenerImportSheet(const QString& path, Workspace& workspace, std::function<void(const QUrl&)> openUrl,
                         QWidget* parent = nullptr);

    ScrivenerImportModel& model() { return *m_model; }

    static constexpr int sheetWidth = 460;

signals:
    void imported(const ProjectPtr& project);

protected:
    void done(int result) override;

private:
    void rebuild();
    void closeOnceStopped();
    QWidget* readingView();
    QWidget* failedView();
    QWidget* readyView();
    QWidget* noteRow(const QString& symbol, const QString& text, const QColor& color);

    ScrivenerImportModel* m_model;
    std::function<void(const QUrl&)> m_openUrl;
    QVBoxLayout* m_content = nullptr;
    QPointer<QWidget> m_phaseView;
    ScrivenerImportModel::Phase m_shownPhase{};
    bool m_shownAny = false;
    QLineEdit* m_name = nullptr;
    QList<std::pair<QUuid, QCheckBox*>> m_toggles;
    QLabel* m_summary = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QLabel* m_failures = nullptr;
    QPushButton* m_converter = nullptr;
    QPushButton* m_import = nullptr;
    // The result the dialog closes with once the import it stopped has ended.
    std::optional<int> m_closing;
};
