/*
 * Moves the remembered export choices between ExportOptions and the user defaults. The overloads
 * without a store use the standard one.
 */
#include "ExportOptions.h"

#include "ExportDefaultsKeys.h"
#include "UserDefaults.h"

ExportOptions ExportOptions::load(const UserDefaults& defaults)
{
    // The manuscript settings and title are not read below and keep their initial values.
    ExportOptions options;
    options.style = ExportStyles::stored(defaults);
    options.paper = PaperSizes::stored(defaults);
    options.epubTheme = EpubThemes::stored(defaults);
    options.sheetPageBreaks = storedSheetPageBreaks(defaults);
    return options;
}

ExportOptions ExportOptions::load()
{
    return load(UserDefaults::standard());
}

bool ExportOptions::storedSheetPageBreaks(const UserDefaults& defaults)
{
    // Only a missing value turns into true; a stored false is kept.
    return defaults.boolValue(ExportDefaultsKeys::sheetPageBreaks).value_or(true);
}

void ExportOptions::save(UserDefaults& defaults) const
{
    // Keys and raw values must match what load() reads, or a choice falls back to its default.
    defaults.setValue(ExportDefaultsKeys::style, ExportStyles::rawValue(style));
    defaults.setValue(ExportDefaultsKeys::paper, PaperSizes::rawValue(paper));
    defaults.setValue(ExportDefaultsKeys::epubTheme, EpubThemes::rawValue(epubTheme));
    defaults.setValue(ExportDefaultsKeys::sheetPageBreaks, sheetPageBreaks);
}

void ExportOptions::save() const
{
    save(UserDefaults::standard());
}
