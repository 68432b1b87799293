#pragma once

#include "EbookPreviewTarget.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class Workspace;

// The program's other windows, opened by identifier: the single
// "writing-statistics" window, one "ebook-preview" window per target and the
// "settings" window.
// Opening one that is open brings it forward. Their content is made by the
// parts of the program that show it; without a library they stay empty.
class WindowRegistry final : public QObject {
    Q_OBJECT
public:
    // Makes the content of a window once a library is open; none: empty.
    using StatisticsContent = std::function<QWidget*(Workspace&)>;
    using EbookPreviewContent = std::function<QWidget*(Workspace&, const EbookPreviewTarget&)>;
    // The settings window needs no library; its content sizes the window.
    using SettingsContent = std::function<QWidget*()>;

    explicit WindowRegistry(QObject* parent = nullptr);
    ~WindowRegistry() override;

    void setWorkspace(Workspace* workspace);
    void setStatisticsContent(StatisticsContent content) { m_statisticsContent = std::move(content); }
    void setEbookPreviewContent(EbookPreviewContent content) { m_ebookContent = std::move(content); }
    void setSettingsContent(SettingsContent content) { m_settingsContent = std::move(content); }

    static inline const QString statisticsID = QStringLiteral("writing-statistics");
    static inline const QString ebookPreviewID = QStringLiteral("ebook-preview");
    static inline const QString settingsID = QStringLiteral("settings");

    QWidget* openWritingStatistics();
    QWidget* openEbookPreview(const EbookPreviewTarget& target);
    // The one non-modal "Settings" window, opened or brought forward.
    QWidget* openSettings();

    QWidget* statisticsWindow() const { return m_statistics; }
    QWidget* settingsWindow() const { return m_settings; }
    QList<QWidget*> ebookPreviewWindows() const;

private:
    QWidget* makeWindow(const QString& id, const QString& title, QSize size);
    void fill(QWidget* window, QWidget* content);
    static void bringForward(QWidget* window);

    Workspace* m_workspace = nullptr;
    StatisticsContent m_statisticsContent;
    EbookPreviewContent m_ebookContent;
    SettingsContent m_settingsContent;
    QPointer<QWidget> m_settings;
    QPointer<QWidget> m_statistics;
    QHash<EbookPreviewTarget, QPointer<QWidget>> m_ebookPreviews;
};
