/*
 * Turns manuscript settings and the writer's contact into JSON and back, and keeps the contact in
 * the user defaults. Decoding reports trouble through the JsonReader rather than the returned
 * value, so a caller has to ask reader.ok() before using the result. The settings are only
 * converted here, while the contact also has load and save. lines() prepares the contact for the
 * first page.
 */
#include "ManuscriptSettings.h"

#include "JsonReader.h"
#include "UserDefaults.h"
#include "TrimBlanks.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace {

const QString kindKey = QStringLiteral("kind");
const QString fontKey = QStringLiteral("font");
const QString underlineItalicsKey = QStringLiteral("underlineItalics");
const QString sceneBreakKey = QStringLiteral("sceneBreak");
const QString endMarkKey = QStringLiteral("endMark");
const QString penNameKey = QStringLiteral("penName");
const QString headerNameKey = QStringLiteral("headerName");
const QString headerTitleKey = QStringLiteral("headerTitle");

// The enumeration value whose raw value is exactly the text (letter case
// included); a failure through the reader otherwise.
template <typename Enum>
std::optional<Enum> fromRawValue(const JsonReader& reader, const QString& key, const QString& text,
                                 std::initializer_list<Enum> cases)
{
    // Matching against rawValue keeps the written and the read spelling in one place. "story"
    // gives Kind::story, while "Story" matches no case and fails the reader.
    for (Enum value : cases) {
        if (ManuscriptSettings::rawValue(value) == text)
            return value;
    }
    reader.fail(key, QStringLiteral("unknown value \"%1\"").arg(text));
    return std::nullopt;
}

}  // namespace

QString ManuscriptSettings::rawValue(Kind kind)
{
    // A two-way choice: a third Kind would be written as "novel" until it gets a branch of its
    // own. The font below works the same way.
    return kind == Kind::story ? QStringLiteral("story") : QStringLiteral("novel");
}

QString ManuscriptSettings::rawValue(Font font)
{
    return font == Font::courier ? QStringLiteral("Courier New") : QStringLiteral("Times New Roman");
}

const QStringList& ManuscriptSettings::endMarkChoices()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QStringList choices{QStringLiteral("END"), QStringLiteral("THE END"), QStringLiteral("# # #"),
                                     QString()};
    return choices;
}

QJsonObject ManuscriptSettings::toJson() const
{
    QJsonObject object{
        {fontKey, rawValue(font)},
        {underlineItalicsKey, underlineItalics},
        {sceneBreakKey, sceneBreak},
        {endMarkKey, endMark},
        {penNameKey, penName},
        {headerNameKey, headerName},
        {headerTitleKey, headerTitle},
    };
    // Leaving the key out is how "choose from the length" is stored; decode turns the missing key
    // back into an absent kind.
    if (kind)
        object.insert(kindKey, rawValue(*kind));
    return object;
}

// After a failure the remaining fields are still read, so the result may be partly filled. It
// counts only if reader.ok() holds afterwards.
ManuscriptSettings ManuscriptSettings::decode(const JsonReader& reader)
{
    ManuscriptSettings settings;
    // An absent key and an unknown text both leave kind empty; only the unknown text fails the
    // reader.
    if (const auto kind = reader.optionalString(kindKey))
        settings.kind = fromRawValue(reader, kindKey, *kind, {Kind::story, Kind::novel});
    const QString font = reader.string(fontKey);
    // Skipped once the reader has failed, be it on the font or on the kind before it, so a font
    // that could not be read is not also reported as unknown. The font then keeps its default,
    // Courier.
    if (reader.ok())
        settings.font = fromRawValue(reader, fontKey, font, {Font::courier, Font::times}).value_or(Font::courier);
    settings.underlineItalics = reader.boolean(underlineItalicsKey);
    settings.sceneBreak = reader.string(sceneBreakKey);
    settings.endMark = reader.string(endMarkKey);
    settings.penName = reader.string(penNameKey);
    settings.headerName = reader.string(headerNameKey);
    settings.headerTitle = reader.string(headerTitleKey);
    return settings;
}

QJsonObject ManuscriptContact::toJson() const
{
    return QJsonObject{
        {QStringLiteral("legalName"), legalName},
        {QStringLiteral("address"), address},
        {QStringLiteral("phone"), phone},
        {QStringLiteral("email"), email},
    };
}

ManuscriptContact ManuscriptContact::decode(const JsonReader& reader)
{
    return ManuscriptContact{
        reader.string(QStringLiteral("legalName")),
        reader.string(QStringLiteral("address")),
        reader.string(QStringLiteral("phone")),
        reader.string(QStringLiteral("email")),
    };
}

namespace {

const QString contactKey = QStringLiteral("manuscript_contact");

}  // namespace

ManuscriptContact ManuscriptContact::load(const UserDefaults& defaults)
{
    const std::optional<QByteArray> bytes = defaults.dataValue(contactKey);
    if (!bytes)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    // Covers bytes that do not parse as well as valid JSON whose root is an array.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const JsonReader reader(document.object());
    const ManuscriptContact contact = decode(reader);
    // A missing key or wrong type shows only after decoding. One bad field drops the whole
    // contact, so no half-read one gets out.
    return reader.ok() ? contact : ManuscriptContact{};
}

ManuscriptContact ManuscriptContact::load()
{
    return load(UserDefaults::standard());
}

AtomicFile::Result ManuscriptContact::save(const ManuscriptContact& contact, UserDefaults& defaults)
{
    // Read before setValue replaces it; an invalid QVariant means nothing was stored under the
    // key.
    const QVariant earlier = defaults.value(contactKey);
    const AtomicFile::Result result =
        defaults.setValue(contactKey, QJsonDocument(contact.toJson()).toJson(QJsonDocument::Compact));
    // Kept in memory, the unwritten contact would reach the file with the
    // next change of any other setting.
    if (!result) {
        // The results of putting things back are ignored on purpose: the caller gets the reason
        // the contact itself could not be written.
        if (earlier.isValid())
            (void)defaults.setValue(contactKey, earlier);
        else
            (void)defaults.remove(contactKey);
    }
    return result;
}

AtomicFile::Result ManuscriptContact::save(const ManuscriptContact& contact)
{
    return save(contact, UserDefaults::standard());
}

QStringList ManuscriptContact::lines() const
{
    // Every Unicode line break ends an address line; CR LF gives an empty
    // piece, dropped with the other empty lines.
    static const QRegularExpression lineBreak(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    // Only the address is split; the other three fields give one piece each. With the address
    // "First\r\nSecond" and no phone or email, the pieces are the name, "First", "", "Second", "",
    // "", and three lines remain.
    QStringList pieces{legalName};
    pieces += address.split(lineBreak);
    pieces << phone << email;
    QStringList result;
    for (const QString& piece : pieces) {
        // Trimmed before the test, so a line of nothing but blanks is dropped too.
        if (const QString line = trimBlanks(piece); !line.isEmpty())
            result.append(line);
    }
    return result;
}
