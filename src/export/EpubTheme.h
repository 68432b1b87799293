#pragma once

#include <QList>
#include <QString>

class UserDefaults;

// The look of an e-book: the exported book's stylesheet and the preview's.
enum class EpubTheme { serif, sans, compact };

namespace EpubThemes {

const QList<EpubTheme>& all();
// "serif", "sans", "compact".
QString rawValue(EpubTheme theme);
// "Serif", "Sans", "Compact".
QString title(EpubTheme theme);
// "export_epub_theme": "sans" and "compact" as stored, anything else serif.
EpubTheme stored(const UserDefaults& defaults);
// The book's "style.css".
QString stylesheet(EpubTheme theme);

}  // namespace EpubThemes
