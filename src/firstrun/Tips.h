#pragma once

#include <QList>
#include <QString>

#include <optional>

// The three tips that introduce the editor-only layout, typewriter mode and
// the index cards, and the two events whose counts make them eligible.
enum class Tip { editorOnly, typewriter, indexCards };

namespace Tips {

// What the window donates.
inline constexpr char sheetCreated[] = "sheetCreated";
inline constexpr char projectWithSheetsOpened[] = "projectWithSheetsOpened";

struct Content {
    QString id;           // the tip's stored name, "editorOnly", "typewriter" or "indexCards"
    QString title;
    QString message;      // shortcuts from the shortcut table
    QString image;        // a symbol name
    QString actionId;
    QString actionTitle;
    QString event;        // the event of its one rule
    qint64 donationsNeeded = 1;
};

const QList<Tip>& all();
Content content(Tip tip);
// The tip with that stored name, if any.
std::optional<Tip> named(const QString& id);

}  // namespace Tips
