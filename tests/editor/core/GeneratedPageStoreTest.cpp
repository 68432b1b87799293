/*
 * Checks that a page store gives each published page its own URL, forgets a page once withdrawn,
 * and decides which requests a page may make.
 */
#include "GeneratedPageStore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(GeneratedPageStoreTest, EveryPageHasAUrlOfItsOwnUntilWithdrawn)
{
    GeneratedPageStore store;
    const QUrl first = store.publish("<p>1</p>", GeneratedPageStore::Assets::none);
    // Same text and same assets as the first, so the different URL can come only from publishing
    // again.
    const QUrl second = store.publish("<p>1</p>", GeneratedPageStore::Assets::none);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.scheme(), u"tarnwicket"_s);
    EXPECT_EQ(first.host(), u"generated"_s);
    EXPECT_EQ(store.page(first)->html, "<p>1</p>");
    store.withdraw(first);
    EXPECT_FALSE(store.page(first));
    EXPECT_TRUE(store.page(second));
    EXPECT_EQ(store.size(), 1);
}

TEST(GeneratedPageStoreTest, APageLoadsOnlyItselfDataAndTheAssetsItWasGiven)
{
    GeneratedPageStore store;
    const QUrl plain = store.publish("a", GeneratedPageStore::Assets::none);
    const QUrl styled = store.publish("b", GeneratedPageStore::Assets::editor);
    const QUrl asset(u"tarnwicket://app/editor.css"_s);
    struct Case {
        QUrl request;
        QUrl firstParty;
        bool mainFrame;
        bool allowed;
    };
    // A main-frame request passes when its URL is a published page, whichever page asks. Other
    // requests pass for data URLs, for the page itself, and for app assets if the asking page was
    // published with them: editor.css is refused to plain and allowed to styled. The last two rows
    // have a first party that is not a page of this store, so they get nothing.
    const Case cases[] = {
        {plain, plain, true, true},
        {styled, plain, true, true},  // which navigation may happen is the page's to decide
        {QUrl(u"tarnwicket://generated/999.html"_s), plain, true, false},
        {QUrl(u"http://127.0.0.1:8000/"_s), plain, true, false},
        {QUrl(u"data:image/png;base64,AAAA"_s), plain, false, true},
        {plain, plain, false, true},
        {asset, plain, false, false},
        {asset, styled, false, true},
        {QUrl(u"http://127.0.0.1:8000/a.png"_s), styled, false, false},
        {QUrl(u"file:///etc/passwd"_s), plain, false, false},
        {QUrl(u"https://example.com/x.css"_s), QUrl(), false, false},
        {asset, QUrl(u"tarnwicket://app/index.html"_s), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.allows(c.request, c.firstParty, c.mainFrame), c.allowed)
            << c.request.toString().toStdString() << " from " << c.firstParty.toString().toStdString();
    }
}
