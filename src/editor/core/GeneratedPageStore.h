#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

// The pages Tarnwicket makes for showing or printing (previews, PDF layout),
// kept in memory and served at URLs of their own under the "tarnwicket"
// scheme: tarnwicket://generated/<n>.html, a new one for every page.
//
// A generated page may load only itself and `data:` URLs; a page published
// with the editor's assets may load those files too (tarnwicket://app/...).
// Everything else it asks for is refused.
class GeneratedPageStore {
public:
    enum class Assets { none, editor };

    static constexpr char host[] = "generated";
    static constexpr char editorAssetsHost[] = "app";

    struct Page {
        QByteArray html;  // UTF-8
        Assets assets = Assets::none;
    };

    QUrl publish(QByteArray html, Assets assets);
    void withdraw(const QUrl& url);
    std::optional<Page> page(const QUrl& url) const;
    int size() const { return int(m_pages.size()); }

    // Whether a request may go ahead: a main-frame load only of a published
    // page (which navigations may happen is the page's to decide); anything
    // else only for itself, `data:` or, when published with them, the
    // editor's assets, by the page shown in the main frame (`firstParty`).
    bool allows(const QUrl& request, const QUrl& firstParty, bool mainFrame) const;

    static bool isEditorAsset(const QUrl& url);

private:
    static QString key(const QUrl& url);

    QHash<QString, Page> m_pages;  // by path, "/<n>.html"
    quint64 m_next = 1;
};
