/*
 * Static helpers that turn Scrivener's titles, colours, labels, keywords and statuses into the
 * values used by the plan and the new project. They keep no state between calls. Statuses take two
 * steps that have to agree: statusList makes the project's list from the Scrivener titles, and
 * statusID later finds a title in such a list, by display name first and then by built-in id.
 * Names are compared without regard to case throughout.
 */
#include "ScrivenerImportPlan.h"

#include "CommentStripping.h"
#include "TextHelpers.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>

QString ScrivenerImportPlan::displayTitle(const QString& title, bool isDraft)
{
    const QString trimmed = title.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    return isDraft ? QStringLiteral("Draft") : QCoreApplication::translate("ScrivenerImportPlan", "Untitled");
}

QString ScrivenerImportPlan::colorName(double red, double green, double blue)
{
    const double max = std::max({red, green, blue});
    // Black has no hue, and the division by max below needs it above zero. Written as a negation
    // so that a max that is not a number ends here too.
    if (!(max > 0))
        return QStringLiteral("gray");
    const double min = std::min({red, green, blue});
    const double delta = max - min;
    // Too little saturation to name a colour: 0.50, 0.52, 0.49 gives 0.03 / 0.52, about 0.06, and
    // so gray.
    if (delta / max < 0.1)
        return QStringLiteral("gray");
    double h = 0;
    // The largest channel picks the part of the colour circle, in steps of 60 degrees. Exact
    // comparison works because max is a copy of one of the three. With red largest the result is
    // negative when blue exceeds green: 1, 0, 0.5 gives -0.5, so -30 degrees, which becomes 330
    // below.
    if (red == max)
        h = std::fmod((green - blue) / delta, 6.0);
    else if (green == max)
        h = (blue - red) / delta + 2;
    else
        h = (red - green) / delta + 4;
    double hue = h * 60;
    if (hue < 0)
        hue += 360;
    // The bounds are exclusive and must be tested in rising order. Red lies at both ends of the
    // circle, so 330 and above falls through to the last return. For example 1, 0.5, 0 has hue 30
    // and is orange.
    if (hue < 15)
        return QStringLiteral("red");
    if (hue < 45)
        return QStringLiteral("orange");
    if (hue < 70)
        return QStringLiteral("yellow");
    if (hue < 170)
        return QStringLiteral("green");
    if (hue < 255)
        return QStringLiteral("blue");
    if (hue < 330)
        return QStringLiteral("purple");
    return QStringLiteral("red");
}

QList<ScrivenerImportPlan::Tag> ScrivenerImportPlan::tags(const ScrivenerProject::Item& item,
                                                          const ScrivenerProject& project)
{
    const auto colorOf = [](const std::optional<ScrivenerProject::Color>& color) -> std::optional<QString> {
        if (!color)
            return std::nullopt;
        return colorName(color->red, color->green, color->blue);
    };
    QList<Tag> result;
    // The label goes first, so its spelling and colour win over a keyword of the same name. An id
    // that matches no label adds nothing.
    if (item.labelID) {
        for (const ScrivenerProject::Named& label : project.labels) {
            if (label.id == *item.labelID) {
                result.append({label.title, colorOf(label.color)});
                break;
            }
        }
    }
    for (const QString& id : item.keywordIDs) {
        const auto keyword = project.keywords.constFind(id);
        if (keyword == project.keywords.cend())
            continue;
        // With the label "Idea", a keyword "idea" is left out, and so is a second keyword that
        // differs only in case.
        const bool present = std::any_of(result.cbegin(), result.cend(), [&](const Tag& tag) {
            return tag.name.compare(keyword->title, Qt::CaseInsensitive) == 0;
        });
        if (!present)
            result.append({keyword->title, colorOf(keyword->color)});
    }
    return result;
}

// The whole first paragraph has to match: "Chapter 1 begins" does not start with the title
// "Chapter 1". Only the paragraph is trimmed here, so the caller passes a trimmed title.
bool ScrivenerImportPlan::startsWithTitle(const QString& html, const QString& title)
{
    // A footnote or comment kept on the title line is no part of the title.
    const QStringList paragraphs = DocumentActions::paragraphs(stripCommentsAndAnnotations(html));
    return !paragraphs.isEmpty() && paragraphs.first().trimmed().compare(title, Qt::CaseInsensitive) == 0;
}

// " First Draft " gives "first-draft". Only spaces and tabs are cut from the ends; a title with a
// line break there finds no match.
std::optional<QString> ScrivenerImportPlan::builtInStatusID(const QString& title)
{
    static const QHash<QString, QString> builtIn = {
        {QStringLiteral("to do"), QStringLiteral("to-do")},
        {QStringLiteral("in progress"), QStringLiteral("in-progress")},
        {QStringLiteral("first draft"), QStringLiteral("first-draft")},
        {QStringLiteral("revised draft"), QStringLiteral("revised-draft")},
        {QStringLiteral("final draft"), QStringLiteral("final-draft")},
        {QStringLiteral("done"), QStringLiteral("done")},
    };
    qsizetype start = 0;
    qsizetype end = title.size();
    while (start < end && (title[start] == u' ' || title[start] == u'\t'))
        ++start;
    while (end > start && (title[end - 1] == u' ' || title[end - 1] == u'\t'))
        --end;
    const auto found = builtIn.constFind(title.mid(start, end - start).toLower());
    if (found == builtIn.cend())
        return std::nullopt;
    return *found;
}

QList<StatusDef> ScrivenerImportPlan::statusList(const QStringList& titles)
{
    // A project without statuses of its own gets the default list, not an empty one.
    if (titles.isEmpty())
        return defaultStatuses();
    QList<StatusDef> statuses;
    const auto hasID = [&](const QString& id) {
        return std::any_of(statuses.cbegin(), statuses.cend(), [&](const StatusDef& status) { return status.id == id; });
    };
    for (const QString& title : titles) {
        const std::optional<QString> builtIn = builtInStatusID(title);
        // The entry carries no title, so the spelling in the Scrivener project is not kept. If the
        // built-in id is already in the list, the title goes on to the name check and may still
        // become a status of its own.
        if (builtIn && !hasID(*builtIn)) {
            statuses.append({*builtIn, std::nullopt});
            continue;
        }
        const bool named = std::any_of(statuses.cbegin(), statuses.cend(), [&](const StatusDef& status) {
            return status.displayName().compare(title, Qt::CaseInsensitive) == 0;
        });
        // The titles "To Do", "Beta" and "beta" give two statuses: the built-in "to-do", and
        // "Beta" with a new id.
        if (!named)
            statuses.append({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), title});
    }
    return statuses;
}

std::optional<QString> ScrivenerImportPlan::statusID(const std::optional<QString>& title, const ProjectDoc& project)
{
    if (!title)
        return std::nullopt;
    const QList<StatusDef> statuses = project.statuses();
    // Display names come first, so a status the project shows under this very title wins over the
    // built-in id the title would map to.
    for (const StatusDef& status : statuses) {
        if (status.displayName().compare(*title, Qt::CaseInsensitive) == 0)
            return status.id;
    }
    const std::optional<QString> builtIn = builtInStatusID(*title);
    // A built-in id is returned only if this project's list has it; otherwise the sheet or group
    // would point to a status that is not there.
    if (builtIn && std::any_of(statuses.cbegin(), statuses.cend(),
                               [&](const StatusDef& status) { return status.id == *builtIn; }))
        return builtIn;
    return std::nullopt;
}
