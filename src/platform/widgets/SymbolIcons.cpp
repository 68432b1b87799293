#include "SymbolIcons.h"

#include "PaletteFollower.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QStandardPaths>

#include <functional>

namespace SymbolIcons {

namespace {

const QString plainIconName = QStringLiteral("text-x-generic-symbolic");

// themeIconName() gives this resource path in place of a theme icon's name
// for a symbol the program draws itself.
const QString drawnPrefix = QStringLiteral(":/symbols/");

// The program's own drawing of a symbol, for a meaning no freedesktop or
// Adwaita icon carries (a generic page would say something else).
QString drawn(const char* glyph)
{
    return drawnPrefix + QLatin1String(glyph) + QStringLiteral(".svg");
}

// Symbol name → freedesktop icon name or the program's own drawing. The names
// on the left are the ones project files store and the views name; the icons
// on the right are symbolic icons of the freedesktop naming and Adwaita sets
// that show the same thing.
const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> names = {
        // The icons a project can carry.
        {"folder", "folder-symbolic"},
        {"books.vertical", "accessories-dictionary-symbolic"},
        {"book.closed", drawn("book.closed")},
        {"book", drawn("book.closed")},
        {"doc", "text-x-generic-symbolic"},
        {"doc.text", "x-office-document-symbolic"},
        {"pencil", "document-edit-symbolic"},
        {"text.book.closed", "accessories-dictionary-symbolic"},
        {"newspaper", drawn("newspaper")},
        {"note.text", "text-x-generic-symbolic"},
        {"person.crop.circle", "avatar-default-symbolic"},
        {"person.2", "system-users-symbolic"},
        {"mappin.and.ellipse", "mark-location-symbolic"},
        {"map", drawn("map")},
        {"star", "non-starred-symbolic"},
        {"flag", "emoji-flags-symbolic"},
        {"bookmark", "user-bookmarks-symbolic"},
        {"quote.bubble", drawn("quote.bubble")},
        {"globe", "web-browser-symbolic"},
        {"lightbulb", "emoji-objects-symbolic"},
        {"tag", drawn("tag")},
        {"bolt", "thunderbolt-symbolic"},
        {"graduationcap", drawn("graduationcap")},
        {"briefcase", drawn("briefcase")},
        {"archivebox", "package-x-generic-symbolic"},
        {"tray.full", drawn("tray.full")},
        // Symbols of the what's-new list.
        {"scissors", "edit-cut-symbolic"},
        {"chart.pie", drawn("chart.pie")},
        {"calendar", "x-office-calendar-symbolic"},
        {"square.and.arrow.down", "folder-download-symbolic"},
        // Symbols the views and notices name.
        {"plus", "list-add-symbolic"},
        {"clock", "document-open-recent-symbolic"},
        {"trash", "user-trash-symbolic"},
        {"doc.badge.plus", "document-new-symbolic"},
        {"mic", "audio-input-microphone-symbolic"},
        {"minus.circle", "list-remove-symbolic"},
        {"xmark", "window-close-symbolic"},
        {"xmark.circle.fill", "edit-clear-symbolic"},
        {"checkmark.circle.fill", "emblem-ok-symbolic"},
        {"checkmark.seal.fill", "emblem-default-symbolic"},
        {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
        {"info.circle", "help-about-symbolic"},
        {"speaker.wave.2", "audio-volume-high-symbolic"},
        {"speaker.wave.2.fill", "media-playback-stop-symbolic"},
        {"ellipsis.circle", "view-more-horizontal-symbolic"},
        {"ellipsis", "view-more-horizontal-symbolic"},
        {"magnifyingglass", "system-search-symbolic"},
        {"doc.text.magnifyingglass", "edit-find-symbolic"},
        {"doc.on.doc", "edit-copy-symbolic"},
        {"gearshape", "emblem-system-symbolic"},
        {"lock.fill", "changes-prevent-symbolic"},
        {"lock.laptopcomputer", "computer-symbolic"},
        {"star.fill", "starred-symbolic"},
        {"bookmark.fill", "user-bookmarks-symbolic"},
        {"flame.fill", drawn("flame")},
        {"target", "find-location-symbolic"},
        {"chart.bar", drawn("chart.bar")},
        {"circle.fill", drawn("circle.fill")},
        {"largecircle.fill.circle", "radio-checked-symbolic"},
        {"chevron.right", "go-next-symbolic"},
        {"chevron.left", "go-previous-symbolic"},
        {"chevron.down", "pan-down-symbolic"},
        {"chevron.up", "pan-up-symbolic"},
        {"arrow.clockwise", "view-refresh-symbolic"},
        {"arrow.uturn.backward", "edit-undo-symbolic"},
        {"arrow.up.arrow.down", "view-sort-ascending-symbolic"},
        {"arrow.up.left.and.arrow.down.right", "view-fullscreen-symbolic"},
        {"clock.arrow.circlepath", "document-open-recent-symbolic"},
        {"externaldrive.badge.timemachine", "drive-harddisk-symbolic"},
        {"paintpalette", "applications-graphics-symbolic"},
        {"text.cursor", "insert-text-symbolic"},
        {"lock.shield", "security-high-symbolic"},
        {"externaldrive", "drive-harddisk-symbolic"},
        {"hand.raised", drawn("hand.raised")},
        {"nosign", "action-unavailable-symbolic"},
        {"folder.fill", "folder-symbolic"},
        {"eye", "view-reveal-symbolic"},
        {"flame", drawn("flame")},
        {"circle", "radio-symbolic"},
        {"square", "checkbox-symbolic"},
        {"checkmark.square.fill", "checkbox-checked-symbolic"},
        {"folder.badge.plus", "folder-new-symbolic"},
        {"square.and.arrow.up", "send-to-symbolic"},
        {"square.and.arrow.down.on.square", "document-save-symbolic"},
        {"sidebar.left", "sidebar-show-symbolic"},
        {"rectangle.grid.2x2", "view-grid-symbolic"},
        {"rectangle.grid.3x2", "view-app-grid-symbolic"},
        {"list.bullet", "view-list-bullet-symbolic"},
        {"list.bullet.indent", "format-indent-more-symbolic"},
        {"line.3.horizontal.decrease.circle", drawn("line.3.horizontal.decrease.circle")},
        {"line.3.horizontal.decrease.circle.fill", drawn("line.3.horizontal.decrease.circle.fill")},
        {"text.bubble", drawn("text.bubble")},
        {"text.aligncenter", "format-justify-center-symbolic"},
        {"textformat.size.smaller", "zoom-out-symbolic"},
        {"textformat.size.larger", "zoom-in-symbolic"},
        {"iphone", "phone-symbolic"},
        {"ipad", "tablet-symbolic"},
        {"person.crop.circle.badge.exclamationmark", "avatar-default-symbolic"},
        {"waveform", "audio-input-microphone-symbolic"},
    };
    return names;
}

// Outside a desktop session (a bare window system, or offscreen) Qt knows
// neither a theme nor where themes are installed: the data folders' icons
// are searched, and Adwaita stands in for the missing theme. In a session the
// desktop's theme is used, with Adwaita for the icons it lacks.
void setUpThemeOnce()
{
    static const bool done = [] {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString icons = folder + QStringLiteral("/icons");
            if (!paths.contains(icons))
                paths.append(icons);
        }
        QIcon::setThemeSearchPaths(paths);
        const QString adwaita = QStringLiteral("Adwaita");
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(adwaita);
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(adwaita);
        return true;
    }();
    Q_UNUSED(done);
}

QIcon themeIcon(const QString& name)
{
    setUpThemeOnce();
    return QIcon::fromTheme(name);
}

// Draws the symbol's pixmap in one colour at every size the icon is asked
// for; the colour is asked for at each drawing.
class TintedIconEngine final : public QIconEngine {
public:
    TintedIconEngine(QString symbolName, std::function<QColor()> color)
        : m_symbolName(std::move(symbolName)), m_color(std::move(color))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color();
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4);
        return SymbolIcons::pixmap(m_symbolName, qMin(size.width(), size.height()), color);
    }

    QIconEngine* clone() const override { return new TintedIconEngine(m_symbolName, m_color); }

private:
    QString m_symbolName;
    std::function<QColor()> m_color;
};

}  // namespace

QString themeIconName(const QString& symbolName)
{
    return table().value(symbolName, plainIconName);
}

QStringList knownSymbolNames()
{
    QStringList names = table().keys();
    names.sort();
    return names;
}

QIcon icon(const QString& symbolName)
{
    const QString source = themeIconName(symbolName);
    if (source.startsWith(drawnPrefix))
        return QIcon(source);
    QIcon found = themeIcon(source);
    return found.isNull() ? themeIcon(plainIconName) : found;
}

QPixmap pixmap(const QString& symbolName, int size, const QColor& color, qreal devicePixelRatio)
{
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QPixmap shape = icon(symbolName).pixmap(QSize(pixels, pixels));
    QPixmap tinted(pixels, pixels);
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawPixmap(QRect(0, 0, pixels, pixels), shape);
    // Keeps the symbol's shape and coverage, in the one colour asked for.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), color);
    painter.end();
    tinted.setDevicePixelRatio(devicePixelRatio);
    return tinted;
}

QIcon tintedIcon(const QString& symbolName, const QColor& color)
{
    return QIcon(new TintedIconEngine(symbolName, [color] { return color; }));
}

QIcon tintedIcon(const QString& symbolName, TextTone tone)
{
    return QIcon(
        new TintedIconEngine(symbolName, [tone] { return TextStyles::color(tone, QGuiApplication::palette()); }));
}

void setSymbol(QLabel* label, const QString& symbolName, int size, TextTone tone)
{
    followPalette(label, "symbol", [label, symbolName, size, tone] {
        const QColor color = TextStyles::color(tone, label->palette());
        label->setPixmap(pixmap(symbolName, size, color, label->devicePixelRatioF()));
    });
}

}  // namespace SymbolIcons
