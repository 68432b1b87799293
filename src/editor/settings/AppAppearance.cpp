/*
 * Ties each appearance to its stored text and its title through one table, and reads the stored
 * choice back from the user defaults.
 */
#include "AppAppearance.h"

#include "CaseTable.h"
#include "EditorSettingsKeys.h"
#include "UserDefaults.h"

namespace {

// The rows must keep the order of the Case enum, because rawValue() and title() index the table
// with m_case: dark is 2, the third row.
constexpr std::array<CaseText, 3> appearanceTexts{{
    {u"system", QT_TRANSLATE_NOOP("AppAppearance", "System")},
    {u"light", QT_TRANSLATE_NOOP("AppAppearance", "Light")},
    {u"dark", QT_TRANSLATE_NOOP("AppAppearance", "Dark")},
}};

}  // namespace

std::optional<AppAppearance> AppAppearance::fromRawValue(QStringView raw)
{
    return caseWithRawValue<AppAppearance>(appearanceTexts, raw);
}

const QList<AppAppearance>& AppAppearance::allCases()
{
    return casesInOrder<AppAppearance>(appearanceTexts);
}

AppAppearance AppAppearance::stored()
{
    const auto raw = UserDefaults::standard().stringValue(EditorSettingsKeys::appearance);
    return raw ? fromRawValue(*raw).value_or(system) : system;
}

QString AppAppearance::rawValue() const { return rawValueText(appearanceTexts[m_case]); }
QString AppAppearance::title() const { return titleText("AppAppearance", appearanceTexts[m_case]); }
