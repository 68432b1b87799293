/*
 * Supplies the wording, symbol, action and event rule of each tip, and finds a tip again from its
 * stored name. content() is the one place where the names are written: named() builds the content
 * of the tips in all() one by one and compares ids. Only the list of tips is kept between calls.
 */
#include "Tips.h"

#include "Shortcuts.h"

#include <QCoreApplication>

namespace Tips {

namespace {

// Looks the source up in the "Tips" context on each call; a text without a translation comes back
// as it is.
QString text(const char* source)
{
    return QCoreApplication::translate("Tips", source);
}

}  // namespace

const QList<Tip>& all()
{
    // named() searches this list, so a tip left out here is not found even if content() describes
    // it.
    static const QList<Tip> tips{Tip::editorOnly, Tip::typewriter, Tip::indexCards};
    return tips;
}

Content content(Tip tip)
{
    using Shortcuts::Command;
    switch (tip) {
    case Tip::editorOnly:
        return {QStringLiteral("editorOnly"), text("Write Without Distractions"),
                text("Hide the sidebar and the list so your words get the whole window. View ▸ All Columns (%1) brings them "
                     "back.")
                    .arg(Shortcuts::keys(Command::allColumns)),
                QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("editor-only"),
                text("Show Editor Only"), QString::fromLatin1(sheetCreated), 1};
    // Counts the same event as editorOnly, but asks for 3 donations instead of 1.
    case Tip::typewriter:
        return {QStringLiteral("typewriter"), text("Keep Your Place"),
                text("Typewriter Mode keeps the line you're writing in the middle of the window (%1).")
                    .arg(Shortcuts::keys(Command::typewriterMode)),
                QStringLiteral("text.aligncenter"), QStringLiteral("typewriter"), text("Turn On Typewriter Mode"),
                QString::fromLatin1(sheetCreated), 3};
    case Tip::indexCards:
        return {QStringLiteral("indexCards"), text("See the Whole Project"),
                text("Index Cards lay out your sheets and groups as cards with a synopsis on each. Drag them to "
                     "rearrange (%1).")
                    .arg(Shortcuts::keys(Command::indexCardsMode)),
                QStringLiteral("rectangle.grid.2x2"), QStringLiteral("index-cards"), text("Show Index Cards"),
                QString::fromLatin1(projectWithSheetsOpened), 1};
    }
    // Reached only for a value outside the enum's cases; the id is then empty.
    return {};
}

std::optional<Tip> named(const QString& id)
{
    for (const Tip tip : all()) {
        if (content(tip).id == id)
            return tip;
    }
    return std::nullopt;
}

}  // namespace Tips
