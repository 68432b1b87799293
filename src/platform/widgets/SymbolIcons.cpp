#include "SymbolIcons.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStandardPaths>

namespace SymbolIcons {

namespace {

const QString plainIconName = QStringLiteral("text-x-generic-symbolic");

// Symbol name → freedesktop icon name. The names on the left are the ones
// project files store and the views name; the icons on the right are the
// nearest symbolic icons of the freedesktop naming and Adwaita sets.
const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> names = {
        // The icons a project can carry.
        {"folder", "folder-symbolic"},
        {"books.vertical", "accessories-dictionary-symbolic"},
        {"book.closed", "x-office-address-book-symbolic"},
        {"book", "x-office-address-book-symbolic"},
        {"doc.text", "x-office-document-symbolic"},
        {"pencil", "document-edit-symbolic"},
        {"text.book.closed", "accessories-dictionary-symbolic"},
        {"newspaper", "x-office-presentation-symbolic"},
        {"note.text", "text-x-generic-symbolic"},
        {"person.crop.circle", "avatar-default-symbolic"},
        {"person.2", "system-users-symbolic"},
        {"mappin.and.ellipse", "mark-location-symbolic"},
        {"map", "find-location-symbolic"},
        {"star", "non-starred-symbolic"},
        {"flag", "emoji-flags-symbolic"},
        {"bookmark", "user-bookmarks-symbolic"},
        {"quote.bubble", "chat-message-new-symbolic"},
        {"globe", "web-browser-symbolic"},
        {"lightbulb", "dialog-information-symbolic"},
        {"tag", "bookmark-new-symbolic"},
        {"bolt", "thunderbolt-symbolic"},
        {"graduationcap", "emoji-objects-symbolic"},
        {"briefcase", "package-x-generic-symbolic"},
        {"archivebox", "package-x-generic-symbolic"},
        {"tray.full", "mail-read-symbolic"},
        // Symbols of the what's-new list.
        {"scissors", "edit-cut-symbolic"},
        {"chart.pie", "x-office-spreadsheet-symbolic"},
        {"calendar", "x-office-calendar-symbolic"},
        {"square.and.arrow.down", "folder-download-symbolic"},
        {"paintpalette", "color-select-symbolic"},
        // Symbols the views and notices name.
        {"plus", "list-add-symbolic"},
        {"minus.circle", "list-remove-symbolic"},
        {"xmark", "window-close-symbolic"},
        {"xmark.circle.fill", "edit-clear-symbolic"},
        {"checkmark.circle.fill", "emblem-ok-symbolic"},
        {"checkmark.seal.fill", "emblem-default-symbolic"},
        {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
        {"info.circle", "help-about-symbolic"},
        {"speaker.wave.2", "audio-volume-high-symbolic"},
        {"speaker.wave.2.fill", "media-playback-stop-symbolic"},
        {"ellipsis.circle", "view-more-symbolic"},
        {"magnifyingglass", "system-search-symbolic"},
        {"doc.text.magnifyingglass", "edit-find-symbolic"},
        {"doc.on.doc", "edit-copy-symbolic"},
        {"gearshape", "emblem-system-symbolic"},
        {"lock.fill", "changes-prevent-symbolic"},
        {"lock.laptopcomputer", "computer-symbolic"},
        {"star.fill", "starred-symbolic"},
        {"bookmark.fill", "user-bookmarks-symbolic"},
        {"flame.fill", "alarm-symbolic"},
        {"target", "find-location-symbolic"},
        {"chart.bar", "view-paged-symbolic"},
        {"circle.fill", "radio-checked-symbolic"},
        {"largecircle.fill.circle", "radio-checked-symbolic"},
        {"chevron.right", "go-next-symbolic"},
        {"chevron.left", "go-previous-symbolic"},
        {"chevron.down", "pan-down-symbolic"},
        {"arrow.clockwise", "view-refresh-symbolic"},
        {"arrow.uturn.backward", "edit-undo-symbolic"},
        {"arrow.up.arrow.down", "view-sort-ascending-symbolic"},
        {"arrow.up.left.and.arrow.down.right", "view-fullscreen-symbolic"},
        {"clock.arrow.circlepath", "document-open-recent-symbolic"},
        {"externaldrive.badge.timemachine", "drive-harddisk-symbolic"},
        {"paintpalette", "applications-graphics-symbolic"},
        {"text.cursor", "insert-text-symbolic"},
        {"folder.badge.plus", "folder-new-symbolic"},
        {"square.and.arrow.up", "send-to-symbolic"},
        {"square.and.arrow.down.on.square", "document-save-symbolic"},
        {"sidebar.left", "sidebar-show-symbolic"},
        {"rectangle.grid.2x2", "view-grid-symbolic"},
        {"rectangle.grid.3x2", "view-app-grid-symbolic"},
        {"list.bullet", "view-list-bullet-symbolic"},
        {"list.bullet.indent", "format-indent-more-symbolic"},
        {"line.3.horizontal.decrease.circle", "view-more-horizontal-symbolic"},
        {"line.3.horizontal.decrease.circle.fill", "view-more-horizontal-symbolic"},
        {"text.bubble", "mail-message-new-symbolic"},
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

// Draws the symbol's pixmap in one colour at every size the icon is asked for.
class TintedIconEngine final : public QIconEngine {
public:
    TintedIconEngine(QString symbolName, QColor color) : m_symbolName(std::move(symbolName)), m_color(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4);
        return SymbolIcons::pixmap(m_symbolName, qMin(size.width(), size.height()), color);
    }

    QIconEngine* clone() const override { return new TintedIconEngine(m_symbolName, m_color); }

private:
    QString m_symbolName;
    QColor m_color;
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
    QIcon found = themeIcon(themeIconName(symbolName));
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
    return QIcon(new TintedIconEngine(symbolName, color));
}

}  // namespace SymbolIcons
