#pragma once

#include <QListWidget>

class ContentView;

// Plain lists in the sidebar and binder list columns until their own views
// are there: the library rows and the projects, and the sheets of what the
// sidebar selects. Both only read the window's state and set it through
// ContentView.
class StandInSidebar final : public QListWidget {
    Q_OBJECT
public:
    explicit StandInSidebar(ContentView& content, QWidget* parent = nullptr);

private:
    void refresh();

    ContentView& m_content;
    bool m_refreshing = false;
};

class StandInSheetList final : public QListWidget {
    Q_OBJECT
public:
    explicit StandInSheetList(ContentView& content, QWidget* parent = nullptr);

private:
    void refresh();

    ContentView& m_content;
    bool m_refreshing = false;
};
