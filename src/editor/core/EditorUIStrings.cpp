/*
 * Turns one fixed table of English labels into a JavaScript assignment. localized() looks each
 * label up in the current language, and script() writes the resulting map as a JSON object. The
 * English text is both the translation source and the key, so changing a label here also changes
 * the key the page receives and the text the translations are found by.
 */
#include "EditorUIStrings.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>


namespace EditorUIStrings {

namespace {

// Must equal the context written in each mark below. The marks need a literal there, so the name
// is repeated; changing only one side would make the lookups miss and leave the labels in English.
constexpr const char* context = "EditorUIStrings";

// The marks expand to the bare text, so nothing is translated when this array is set up. A label
// that differs only by its ellipsis is a key of its own: "Image" and "Image…" are two entries.
constexpr const char* englishLabels[] = {
    QT_TRANSLATE_NOOP("EditorUIStrings", "Bold"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Italic"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Underline"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Strikethrough"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Highlight"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Remove Highlight"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Title"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Heading 1"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Heading 2"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Heading 3"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Divider"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Bullet List"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Numbered List"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Block Quote"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "List"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Image"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Image\u2026"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Insert Image"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Link\u2026"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Table"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Equation"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Table of Contents"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Comment"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Annotation\u2026"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Spell check"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "More"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Green"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Blue"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Red"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Purple"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Yellow"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Find"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Replace"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Replace All"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Find Previous"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Find Next"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Close"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Column"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Row"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Header Row"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Add Column After"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Delete Column"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Add Row Below"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Delete Row"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Delete Table"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Add Block Below"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Drag to Move"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "(No headings yet \u2014 add headings to build a table of contents.)"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Play"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Pause"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Previous Sentence"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Next Sentence"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Voice Settings"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Voice"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Speed"),
    QT_TRANSLATE_NOOP("EditorUIStrings", "No voices are available on this device."),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Reading stopped: the speech service is not answering."),
    QT_TRANSLATE_NOOP("EditorUIStrings", "Nothing to read."),
};

}  // namespace

const QStringList& labels()
{
    // Built on the first call and then kept, which works because the English labels don't depend
    // on the language.
    static const QStringList list = [] {
        QStringList result;
        for (const char* label : englishLabels)
            result.append(QString::fromUtf8(label));
        return result;
    }();
    return list;
}

// Not cached, unlike labels(): each call asks the translators installed at that moment, so a
// change of language shows in the next result but not in a script made earlier.
QMap<QString, QString> localized()
{
    QMap<QString, QString> table;
    for (const char* label : englishLabels) {
        const QString key = QString::fromUtf8(label);
        // A repeated label would be looked up once; a second lookup would give the same text.
        if (!table.contains(key))
            table.insert(key, QCoreApplication::translate(context, label));
    }
    return table;
}

// With no translation installed every label maps to itself, and the object starts with the "(No
// headings yet" entry, since the bracket sorts before the letters.
QString script()
{
    QJsonObject object;
    const QMap<QString, QString> table = localized();
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        object.insert(it.key(), it.value());
    // QJsonObject keeps its keys sorted, so the text is the same on every run.
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // The JSON writer escapes quotes and backslashes, so a translation that contains them stays
    // inside its string and can't break the assignment.
    return QLatin1String("window.__twStrings = ") + QString::fromUtf8(json) + QLatin1Char(';');
}

}  // namespace EditorUIStrings
