#pragma once

#include "EpubTheme.h"
#include "ExportStyle.h"
#include "PaperSize.h"

#include "ManuscriptSettings.h"

#include <QString>

#include <optional>

class UserDefaults;

// The choices of one export. Style, paper, e-book theme and page breaks are
// remembered between exports; the manuscript settings travel with the
// project instead.
struct ExportOptions {
    ExportStyle style = ExportStyle::swissKnife;
    PaperSize paper = PaperSize::a4;
    EpubTheme epubTheme = EpubTheme::serif;
    // Each sheet after the first starts a new page (HTML page and PDF).
    bool sheetPageBreaks = true;
    ManuscriptSettings manuscript;
    // Replaces the request's title in the manuscript writers.
    std::optional<QString> manuscriptTitle;

    bool operator==(const ExportOptions&) const = default;

    // The stored choices, default manuscript settings and no manuscript
    // title. A value stored with the wrong type or an unknown raw value
    // reads as its default.
    static ExportOptions load(const UserDefaults& defaults);
    static ExportOptions load();
    // "export_sheet_page_breaks" when it holds a Boolean, else true.
    static bool storedSheetPageBreaks(const UserDefaults& defaults);

    // Writes the four remembered choices (three strings and a Boolean).
    void save(UserDefaults& defaults) const;
    void save() const;
};
