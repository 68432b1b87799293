/*
 * Checks the filter that takes scripts, frames, event handlers and script addresses out of HTML,
 * from both sides: hostile markup has to lose them, and the editor's own markup has to pass
 * unchanged. The string tests compare whole results, so a change in how markup is written fails
 * them just as a change in filtering does. The last test walks filtered nodes instead and relies
 * on isScriptUrl, which has its own table before it.
 */
#include "ActiveContent.h"

#include "HostileHtml.h"
#include "HTMLTree.h"

#include <gtest/gtest.h>

namespace {

// A removed element takes its content along: the f in the iframe and the o in the object are gone,
// and the t after them stays. A removed attribute leaves its element and text, so a script link
// still shows x. The animation that aims a script address at a link is dropped whole, while the
// one that changes fill stays.
TEST(ActiveContent, RemovesElementsHandlersAndScriptAddresses)
{
    // The expected strings are in rewritten form: an unclosed paragraph gets its end tag, and a
    // self-closing circle comes back as a start and an end tag.
    const struct {
        const char* name;
        const char* html;
        const char* kept;
    } cases[] = {
        {"script", "<p>a<script>alert(1)</script>b</p>", "<p>ab</p>"},
        {"frames and objects", "<iframe src=\"x\">f</iframe><object data=\"y\">o</object><embed src=\"z\"/>t", "t"},
        {"handlers in any case", "<p onclick=\"x()\" ONMOUSEOVER=\"y()\" class=\"c\">a</p>", "<p class=\"c\">a</p>"},
        {"script link keeps its text", "<a href=\"javascript:alert(1)\" title=\"t\">x</a>", "<a title=\"t\">x</a>"},
        {"script link behind controls and case", "<a href=\" Java&#9;Script:x\">x</a>", "<a>x</a>"},
        {"form addresses", "<form action=\"vbscript:x\"><button formaction=\"javascript:y\">b</button></form>",
         "<form><button>b</button></form>"},
        {"data page link", "<a href=\"data:text/html,x\">d</a>", "<a>d</a>"},
        {"meta refresh", "<meta http-equiv=\"refresh\" content=\"0;url=x\"/><p>t</p>", "<p>t</p>"},
        {"prefixed link in MathML", "<math><mi xlink:href=\"javascript:x\">m</mi></math>", "<math><mi>m</mi></math>"},
        {"SVG script, handler and animated link",
         "<svg onload=\"x()\"><script>s</script><a><set attributeName=\"xlink:href\" to=\"javascript:x\"/>"
         "<animate attributeName=\"fill\" to=\"red\"/>l</a></svg>",
         "<svg><a><animate attributeName=\"fill\" to=\"red\"></animate>l</a></svg>"},
        {"base and applet", "<base href=\"https://e.org/\"/><applet code=\"x\"><param name=\"a\"/>p</applet>t", "t"},
        {"unclosed, as a browser reads it", "<p onclick=x>one<script>alert(1)", "<p>one</p>"},
        {"body handler in a tag the parser leaves out", "<p>a</p><body onload=\"alert(1)\"><p>b</p>",
         "<p>a</p><p>b</p>"},
        {"html and frameset handlers", "<HTML onclick=x><frameset\tonload=y>t", "t"},
        {"body handler after a slash", "<p>a<body/onpageshow=x>b</p>", "<p>ab</p>"},
        {"namespaced script", "<svg><svg:script>alert(1)</svg:script><circle r=\"1\"/></svg>",
         "<svg><circle r=\"1\"></circle></svg>"},
        {"linked documents", "<link rel=\"import\" href=\"x.html\"/><p>t</p>", "<p>t</p>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActiveContent::removed(QString::fromUtf8(c.html)), QString::fromUtf8(c.kept)) << c.name;
}

// The markup the editor writes comes through byte for byte.
TEST(ActiveContent, KeepsWhatTheEditorWrites)
{
    // These pages hold things a broad rule could catch by mistake, such as data images, annotation
    // attributes and a relative link with a colon after its slash. HTMLTree::serialize writes line
    // breaks and images with a slash, so their plain form here would not survive a pass through
    // it.
    const QString pages[] = {
        "<meta name=\"tarnwicket:title\" content=\"T\"><h1>T</h1><p>a<span data-comment>note</span>"
        "<span class=\"annotation\" data-note=\"n\" title=\"n\">b</span></p>",
        "<p><span data-type=\"comment\" data-comment-id=\"1\" class=\"comment\">c</span></p>",
        "<table><tbody><tr><th colspan=\"2\"><p>h</p></th></tr><tr><td><p>c</p></td><td></td></tr></tbody></table>",
        "<p><img src=\"data:image/png;base64,AAAA\" alt=\"a\"><img src=\"data:image/svg+xml;base64,PHN2Zz4=\"></p>",
        "<p><a href=\"https://e.org/?a=1&amp;b=2\">w</a> <a href=\"mailto:a@b.c\">m</a> <a href=\"#n\">n</a> "
        "<a href=\"dir/a:b\">r</a> <a href=\"tel:1\">t</a></p>",
        "<div data-type=\"equation\" data-latex=\"x^2\"><span class=\"katex\"><math><semantics><mrow><msup><mi>x</mi>"
        "<mn>2</mn></msup></mrow><annotation encoding=\"application/x-tex\">x^2</annotation></semantics></math></span>"
        "<span class=\"katex-html\" aria-hidden=\"true\"><span class=\"mord\" style=\"height:0.8em;\">x</span></span></div>",
        "<p>a &lt; b &amp; c<br>d</p><pre><code>\nx</code></pre>",
    };
    for (const QString& page : pages)
        EXPECT_EQ(ActiveContent::removed(page), page);
}

// Letter case, a leading space and a tab inside the scheme make no difference. Data addresses
// count as script unless they hold an image, so one that names no type counts too. After a slash
// or a number sign the word is just part of a path or fragment, and an empty address is no script.
TEST(ActiveContent, ScriptAddresses)
{
    const struct {
        const char* url;
        bool script;
    } cases[] = {
        {"javascript:alert(1)", true}, {"JAVASCRIPT:x", true},     {" java\tscript:x", true},
        {"vbscript:x", true},          {"livescript:x", true},     {"data:text/html,x", true},
        {"data:,x", true},             {"data:image/png;base64,AA", false}, {"DATA:image/svg+xml,<svg>", false},
        {"https://e.org/javascript:x", false}, {"dir/javascript:x", false}, {"#javascript:x", false},
        {"mailto:a@b.c", false},       {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActiveContent::isScriptUrl(QString::fromUtf8(c.url)), c.script) << c.url;
}

// Whatever the hostile markup, the filtered nodes hold none of it.
TEST(ActiveContent, NoHostileVectorSurvives)
{
    for (const HostileHtml::Vector& vector : HostileHtml::vectors) {
        // An explicit stack keeps deeply nested samples from using up the test's call stack. The
        // pointers lead into kept, which stays alive and unchanged during the walk.
        std::vector<const HTMLNode*> pending;
        const QList<HTMLNode> kept = ActiveContent::removed(HTMLTree::parse(QString::fromUtf8(vector.html)));
        for (const HTMLNode& node : kept)
            pending.push_back(&node);
        while (!pending.empty()) {
            const HTMLNode* node = pending.back();
            pending.pop_back();
            EXPECT_NE(node->name, "script") << vector.name;
            EXPECT_NE(node->name, "iframe") << vector.name;
            for (auto it = node->attributes.cbegin(); it != node->attributes.cend(); ++it) {
                // Element names are lower-cased by the parser, but attribute names can keep the
                // case they were written in, so the key is lowered before the comparison.
                EXPECT_FALSE(it.key().toLower().startsWith("on")) << vector.name;
                // Each attribute value is tested as an address, not just those of href and src, so
                // a new attribute that carries links is covered without a list of names.
                EXPECT_FALSE(ActiveContent::isScriptUrl(it.value())) << vector.name;
            }
            for (const HTMLNode& child : node->children)
                pending.push_back(&child);
        }
    }
}

}  // namespace
