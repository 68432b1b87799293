#pragma once

#include <QMenu>

class Workspace;

// The "Color" picker of a tag, for the context menus of tag chips and of
// the sidebar's tag rows: "None" and the seven tag colours, each with an
// untinted dot. Choosing sets the colour for the whole library; choosing the
// checked one again writes nothing.
class TagColorMenu final : public QMenu {
    Q_OBJECT

public:
    TagColorMenu(Workspace& workspace, QString tag, QWidget* parent = nullptr);
};
