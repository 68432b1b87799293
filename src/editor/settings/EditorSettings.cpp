/*
 * Loads the preferences into fields in the constructor, with a default where a value is missing or
 * unusable. From then on the setters go through assign(), which updates the field, writes the key
 * and emits changed(). Colour overrides share one map keyed by scheme and colour; a change to one
 * edits a copy of the map and stores it whole through setColorOverrides(). palette() lays the
 * overrides over the built-in colours, and themeVariables() turns the result, with font and width,
 * into CSS variables.
 */
#include "EditorSettings.h"

#include "AutoNaming.h"
#include "EditorSettingsKeys.h"
#include "UserDefaults.h"

namespace Keys = EditorSettingsKeys;

namespace {

constexpr qint64 defaultDailyGoal = 500;
constexpr qint64 defaultWeeklyGoal = 3500;

// A number stored as an integer counts as well as one stored as a double.
double numberOrZero(const UserDefaults& defaults, const char* key)
{
    // The double is tried first and the integer second. With neither the result is 0, which
    // storedFontSize() takes as unset and storedReadAloudRate() as out of range.
    if (const auto number = defaults.doubleValue(key))
        return *number;
    return double(defaults.integerValue(key).value_or(0));
}

bool boolOr(const UserDefaults& defaults, const char* key, bool fallback)
{
    return defaults.boolValue(key).value_or(fallback);
}

// The override dictionary is all or nothing: one value that is not a string
// makes the whole of it unusable.
QMap<QString, QString> storedColorOverrides(const UserDefaults& defaults)
{
    QMap<QString, QString> overrides;
    const auto stored = defaults.dictionaryValue(Keys::colorOverrides);
    if (!stored)
        return overrides;
    for (auto it = stored->cbegin(); it != stored->cend(); ++it) {
        // toString() would quietly turn a number into text, so the type is checked first. The
        // empty map returned here also drops the entries gathered so far.
        if (it->typeId() != QMetaType::QString)
            return {};
        overrides.insert(it.key(), it->toString());
    }
    return overrides;
}

double storedFontSize(const UserDefaults& defaults)
{
    const double size = numberOrZero(defaults, Keys::fontSize);
    // A missing size and a stored 0 both give the default; other sizes pass as they are.
    return size == 0 ? EditorTheme::defaultFontSize : size;
}

double storedReadAloudRate(const UserDefaults& defaults)
{
    const double rate = numberOrZero(defaults, Keys::readAloudRate);
    // A rate out of range is replaced, not clamped: a stored 3.0 reads as 1.0, not 2.0. NaN fails
    // both comparisons and gives 1.0 too.
    return rate >= 0.5 && rate <= 2.0 ? rate : 1.0;
}

// A goal the writer set is kept as stored, 0 included: the Goals settings
// offer 0, so reading it back as the default would undo the writer's choice
// at every start. Only a missing or non-integer value gives the default.
qint64 storedGoal(const UserDefaults& defaults, const char* key, qint64 fallback)
{
    return defaults.integerValue(key).value_or(fallback);
}

QVariant storedForm(const QMap<QString, QString>& overrides)
{
    // The values go in as strings, the only type storedColorOverrides() accepts when it reads the
    // dictionary back.
    QVariantMap map;
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

}  // namespace

// Fields are initialised in the order the header declares them, so m_defaults must stay declared
// ahead of the fields that are read through it.
EditorSettings::EditorSettings(QObject* parent)
    : QObject(parent)
    , m_defaults(UserDefaults::standard())
    , m_appearance(AppAppearance::stored())
    , m_colorOverrides(storedColorOverrides(m_defaults))
    , m_fontFamily(m_defaults.stringValue(Keys::fontFamily).value_or(EditorTheme::systemFontFamily))
    , m_fontSize(storedFontSize(m_defaults))
    , m_spellCheck(boolOr(m_defaults, Keys::spellCheck, false))
    , m_typewriter(boolOr(m_defaults, Keys::typewriter, false))
    , m_focusMode(boolOr(m_defaults, Keys::focusMode, false))
    , m_dropCap(boolOr(m_defaults, Keys::dropCap, false))
    , m_contentWidth(ContentWidth::fromRawValue(m_defaults.stringValue(Keys::contentWidth).value_or(QString()))
                         .value_or(ContentWidth::standard))
    , m_readAloudVoice(m_defaults.stringValue(Keys::readAloudVoice).value_or(QString()))
    , m_readAloudRate(storedReadAloudRate(m_defaults))
    , m_autoNameSheets(storedAutoNameSheets())
    , m_allowsWritingTools(storedAllowsWritingTools())
    , m_dailyGoal(storedGoal(m_defaults, Keys::dailyGoal, defaultDailyGoal))
    , m_weeklyGoal(storedGoal(m_defaults, Keys::weeklyGoal, defaultWeeklyGoal))
{
}

bool EditorSettings::storedAllowsWritingTools()
{
    // On when nothing is stored, unlike the other switches read through boolOr(), which start off.
    return boolOr(UserDefaults::standard(), Keys::allowsWritingTools, true);
}

bool EditorSettings::storedAutoNameSheets()
{
    return DocumentActions::autoNameEnabled();
}

template <typename T>
void EditorSettings::assign(T& field, const T& value, const char* key, const QVariant& stored)
{
    // The field and the user defaults are both set before the signal, so a directly connected slot
    // that calls the getter already sees the new value.
    field = value;
    m_defaults.setValue(key, stored);
    emit changed();
}

void EditorSettings::setAppearance(AppAppearance appearance)
{
    // changed() goes out first, from assign(), and appearanceChanged() follows once the choice is
    // stored.
    assign(m_appearance, appearance, Keys::appearance, appearance.rawValue());
    emit appearanceChanged(appearance);
}

void EditorSettings::setColorOverrides(const QMap<QString, QString>& overrides)
{
    assign(m_colorOverrides, overrides, Keys::colorOverrides, storedForm(overrides));
}

void EditorSettings::setFontFamily(const QString& family) { assign(m_fontFamily, family, Keys::fontFamily, family); }
void EditorSettings::setFontSize(double points) { assign(m_fontSize, points, Keys::fontSize, points); }
void EditorSettings::setSpellCheck(bool on) { assign(m_spellCheck, on, Keys::spellCheck, on); }
void EditorSettings::setTypewriter(bool on) { assign(m_typewriter, on, Keys::typewriter, on); }
void EditorSettings::setFocusMode(bool on) { assign(m_focusMode, on, Keys::focusMode, on); }
void EditorSettings::setDropCap(bool on) { assign(m_dropCap, on, Keys::dropCap, on); }

void EditorSettings::setContentWidth(ContentWidth width)
{
    assign(m_contentWidth, width, Keys::contentWidth, width.rawValue());
}

void EditorSettings::setReadAloudVoice(const QString& voice)
{
    assign(m_readAloudVoice, voice, Keys::readAloudVoice, voice);
}

void EditorSettings::setReadAloudRate(double rate) { assign(m_readAloudRate, rate, Keys::readAloudRate, rate); }
// The key belongs to DocumentActions, whose autoNameEnabled() also supplies the value at start.
void EditorSettings::setAutoNameSheets(bool on) { assign(m_autoNameSheets, on, DocumentActions::autoNameSheetsKey, on); }
void EditorSettings::setAllowsWritingTools(bool on) { assign(m_allowsWritingTools, on, Keys::allowsWritingTools, on); }
void EditorSettings::setDailyGoal(qint64 words) { assign(m_dailyGoal, words, Keys::dailyGoal, words); }
void EditorSettings::setWeeklyGoal(qint64 words) { assign(m_weeklyGoal, words, Keys::weeklyGoal, words); }

ThemePalette EditorSettings::palette(bool dark) const
{
    ThemePalette palette = ThemePalette::builtIn(dark);
    for (EditorColor color : EditorColor::allCases()) {
        // color() returns a reference into this local palette, so the assignment replaces that one
        // colour and leaves the built-in set alone.
        if (const auto hex = colorOverride(color, dark))
            palette.color(color) = *hex;
    }
    return palette;
}

std::optional<QString> EditorSettings::colorOverride(EditorColor color, bool dark) const
{
    // Each scheme has its own entry, such as "dark.bg" and "light.bg", so an override in one never
    // shows in the other.
    const auto found = m_colorOverrides.constFind(EditorTheme::overrideKey(color, dark));
    if (found == m_colorOverrides.cend())
        return std::nullopt;
    return *found;
}

void EditorSettings::setColorOverride(EditorColor color, bool dark, const std::optional<QString>& hex)
{
    QMap<QString, QString> overrides = m_colorOverrides;
    const QString key = EditorTheme::overrideKey(color, dark);
    const QString& builtIn = ThemePalette::builtIn(dark).color(color);
    if (!hex || hex->compare(builtIn, Qt::CaseInsensitive) == 0)
        overrides.remove(key);
    else
        overrides.insert(key, hex->toUpper());
    setColorOverrides(overrides);
}

void EditorSettings::resetColorOverrides(bool dark)
{
    QMap<QString, QString> overrides = m_colorOverrides;
    const QString prefix = EditorTheme::schemePrefix(dark);
    // With dark true the prefix is "dark.", so "dark.bg" goes and "light.bg" stays.
    overrides.removeIf([&prefix](const auto& entry) { return entry.key().startsWith(prefix); });
    // Stored even when no entry matched, so changed() is emitted either way.
    setColorOverrides(overrides);
}

QMap<QString, QString> EditorSettings::themeVariables(bool dark) const
{
    return EditorTheme::variables(palette(dark), m_fontFamily, m_fontSize, m_contentWidth);
}
