#pragma once

#include <QListWidget>

class ContentView;

// A plain list in the sidebar column until its own view is there: the
// library rows and the projects. It only reads the window's state and sets
// it through ContentView.
class StandInSidebar final : public QListWidget {
    Q_OBJECT
public:
    explicit StandInSidebar(ContentView& content, QWidget* parent = nullptr);

private:
    void refresh();

    ContentView& m_content;
    bool m_refreshing = false;
};
