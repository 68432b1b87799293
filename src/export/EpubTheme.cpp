/*
 * Turns an e-book theme into its stored key, its translated label and its CSS, and reads the
 * chosen theme back from the user's defaults. The reading side compares against the same keys the
 * writing side yields, so the two cannot drift apart. makeEpub writes the CSS into the book as
 * style.css.
 */
#include "EpubTheme.h"

#include "ExportDefaultsKeys.h"
#include "UserDefaults.h"

#include <QCoreApplication>

namespace EpubThemes {

const QList<EpubTheme>& all()
{
    // Built on the first call and kept until exit, so the returned reference stays valid; a new
    // enumerator must be added here by hand.
    static const QList<EpubTheme> themes{EpubTheme::serif, EpubTheme::sans, EpubTheme::compact};
    return themes;
}

QString rawValue(EpubTheme theme)
{
    switch (theme) {
    case EpubTheme::serif: return QStringLiteral("serif");
    case EpubTheme::sans: return QStringLiteral("sans");
    case EpubTheme::compact: return QStringLiteral("compact");
    }
    return {};
}

QString title(EpubTheme theme)
{
    // Looked up on each call, so the label follows the translator installed at that moment.
    switch (theme) {
    case EpubTheme::serif: return QCoreApplication::translate("EpubTheme", "Serif");
    case EpubTheme::sans: return QCoreApplication::translate("EpubTheme", "Sans");
    case EpubTheme::compact: return QCoreApplication::translate("EpubTheme", "Compact");
    }
    return {};
}

EpubTheme stored(const UserDefaults& defaults)
{
    const std::optional<QString> raw = defaults.stringValue(ExportDefaultsKeys::epubTheme);
    // A missing setting is an empty optional, which equals no string, so it falls through to
    // serif.
    if (raw == rawValue(EpubTheme::sans))
        return EpubTheme::sans;
    if (raw == rawValue(EpubTheme::compact))
        return EpubTheme::compact;
    return EpubTheme::serif;
}

QString stylesheet(EpubTheme theme)
{
    const QString serifFamily = QStringLiteral("Georgia, 'Times New Roman', serif");
    // Compact shares the serif fonts and differs only in spacing: line height 1.35 against 1.6,
    // paragraph margins 0.5em against 0.8em.
    const QString family = theme == EpubTheme::sans ? QStringLiteral("'Helvetica Neue', Helvetica, Arial, sans-serif")
                                                    : serifFamily;
    const bool compact = theme == EpubTheme::compact;
    const QString lineHeight = compact ? QStringLiteral("1.35") : QStringLiteral("1.6");
    const QString margin = compact ? QStringLiteral("0.5em 0") : QStringLiteral("0.8em 0");
    // The h1.part rule styles the heading makeEpub puts in chapters with an empty body.
    return QStringList{
        QStringLiteral("body { font-family: ") + family + QStringLiteral("; line-height: ") + lineHeight +
            QStringLiteral("; }"),
        QStringLiteral("p { margin: ") + margin + QStringLiteral("; }"),
        QStringLiteral("h1, h2, h3 { line-height: 1.25; }"),
        QStringLiteral("h1.part { text-align: center; margin-top: 30%; }"),
        QStringLiteral("img { max-width: 100%; height: auto; }"),
        QStringLiteral("blockquote { margin: 1em 1.5em; font-style: italic; }"),
        QStringLiteral("pre { white-space: pre-wrap; font-size: 0.9em; }"),
        QStringLiteral("hr { border: none; text-align: center; margin: 1.5em 0; }"),
        QStringLiteral("hr::after { content: \"* * *\"; }"),
        QStringLiteral("table { border-collapse: collapse; }"),
        QStringLiteral("th, td { border: 1px solid #999; padding: 0.2em 0.5em; }"),
    }.join(u'\n');
}

}  // namespace EpubThemes
