/*
 * Finds the link address in the instruction text of an RTF field. hyperlinkTarget() splits the
 * text with arguments(), checks the first word, and walks the rest as switches, switch values and
 * the address.
 */
#include "RtfFieldInstruction.h"

#include <QStringList>

namespace RtfFieldInstruction {
namespace {

// Splits a field instruction into its arguments: quoted arguments keep their
// spaces, and inside quotes a backslash escapes a quote or a backslash.
QStringList arguments(const QString& instruction)
{
    QStringList result;
    qsizetype i = 0;
    const qsizetype size = instruction.size();
    while (i < size) {
        if (instruction[i].isSpace()) {
            ++i;
            continue;
        }
        QString argument;
        if (instruction[i] == u'"') {
            ++i;
            while (i < size && instruction[i] != u'"') {
                // A backslash before another character is kept as it is.
                if (instruction[i] == u'\\' && i + 1 < size && (instruction[i + 1] == u'"' || instruction[i + 1] == u'\\'))
                    ++i;
                argument += instruction[i++];
            }
            // Without a closing quote this steps past the end, which the loop test allows for.
            ++i;  // the closing quote
        } else {
            while (i < size && !instruction[i].isSpace())
                argument += instruction[i++];
        }
        result.append(argument);
    }
    return result;
}

}  // namespace

std::optional<QString> hyperlinkTarget(const QString& instruction)
{
    const QStringList parts = arguments(instruction);
    if (parts.isEmpty() || parts.first().compare(QStringLiteral("HYPERLINK"), Qt::CaseInsensitive) != 0)
        return std::nullopt;

    QString address;
    QString bookmark;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const bool isSwitch = part.size() == 2 && part[0] == u'\\';
        if (!isSwitch) {
            // The first plain argument is the address; later ones are ignored.
            if (address.isEmpty())
                address = part;
            continue;
        }
        // A switch value is consumed with its switch, or it would be taken for the address.
        const QChar name = part[1].toLower();
        if (name == u'l' && i + 1 < parts.size())
            bookmark = parts[++i];
        else if ((name == u'o' || name == u't') && i + 1 < parts.size())
            ++i;  // a tooltip or a target frame
    }
    // "a.html" with bookmark "p2" gives "a.html#p2"; the bookmark alone gives "#p2".
    if (!bookmark.isEmpty())
        address += u'#' + bookmark;
    if (address.isEmpty())
        return std::nullopt;
    return address;
}

}  // namespace RtfFieldInstruction
