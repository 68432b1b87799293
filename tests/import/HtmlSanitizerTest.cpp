/*
 * Runs HTML through HtmlSanitizer::sanitize() and holds the result to two measures: the exact
 * markup expected and an independent check that finds nothing outside the allow-list. The tests
 * are tables of cases, grouped into active content, addresses and the formatting that must
 * survive, and expectAll() works through a table. The last test calls sanitize() itself, as its
 * input is built by repetition and its concern is depth.
 */
#include "AllowListCheck.h"
#include "QStringPrinter.h"
#include "HtmlSanitizer.h"

#include <gtest/gtest.h>

namespace {

// Both texts are read as UTF-8. An empty clean text means that nothing of the input may remain.
struct Case {
    const char* name;
    const char* html;
    const char* clean;
};

// Uses EXPECT and not ASSERT, so that a failing case doesn't hide those after it; the case's name
// tells them apart in the output.
void expectAll(const std::initializer_list<Case>& cases)
{
    for (const Case& c : cases) {
        const QString clean = HtmlSanitizer::sanitize(QString::fromUtf8(c.html));
        EXPECT_EQ(clean, QString::fromUtf8(c.clean)) << c.name;
        // Looks at the result and not at the expected text, so it also catches a case whose
        // expectation was itself written with forbidden markup.
        EXPECT_EQ(allowListViolations(clean), QStringList()) << c.name;
    }
}

// Elements differ in what they take with them. Script, style, object, SVG, MathML and template go
// together with their content, whereas a form turns into a div that keeps its paragraph and loses
// its button and input.
TEST(HtmlSanitizer, RemovesScriptAndActiveContent)
{
    expectAll({
        {"event handlers, classes, styles", "<p onclick=\"x()\" class=\"c\" style=\"color:red\">a</p>", "<p>a</p>"},
        {"frames and objects", "<iframe src=\"https://e.org\"></iframe><object data=\"x\">fallback</object><embed src=\"y\">t", "t"},
        {"script and style", "<script>alert(1)</script><style>p{}</style>t", "t"},
        {"script inside SVG", "<svg><script>alert(1)</script><a href=\"javascript:x\">s</a></svg>t", "t"},
        {"MathML", "<math><mi xlink:href=\"javascript:alert(1)\">x</mi></math>t", "t"},
        {"form", "<form action=\"javascript:x\"><p>text</p><button formaction=\"javascript:y\">b</button><input value=\"v\"></form>",
            "<div><p>text</p></div>"},
        {"meta refresh", "<meta http-equiv=\"refresh\" content=\"0;url=javascript:x\">t", "t"},
        {"image handler", "<img src=\"x.png\" onerror=\"alert(1)\" alt=\"a\">", "<img src=\"x.png\" alt=\"a\">"},
        {"comments", "<p>a<!-- hidden -->b</p>", "<p>ab</p>"},
        {"template", "<template><p>t</p></template>x", "x"},
    });
}

// A link with a refused address leaves its text behind; an image with a refused or missing source
// leaves nothing. The scheme is judged after entities are decoded, with letter case, leading
// spaces and tabs disregarded. A colon makes a scheme only if no slash comes before it: c:d/e
// loses its link, dir/a:b keeps it. Embedded PNG data passes as an image source, while data
// addresses in links don't.
TEST(HtmlSanitizer, KeepsOnlySafeAddresses)
{
    expectAll({
        {"script link", "<a href=\"javascript:alert(1)\">x</a>", "x"},
        {"script link, mixed case and padding", "<a href=\" JaVaScRiPt:alert(1)\">x</a>", "x"},
        {"script link, tab and entity", "<a href=\"java&#x09;script&colon;alert(1)\">x</a>", "x"},
        {"VBScript link", "<a href=\"vbscript:msgbox\">x</a>", "x"},
        {"data link", "<a href=\"data:text/html,<script>alert(1)</script>\">x</a>", "x"},
        {"file link", "<a href=\"file:///etc/passwd\">x</a>", "x"},
        {"web, mail, bookmark and relative links",
            "<a href=\"https://a.org/?a=1&amp;b=2\">w</a><a href=\"mailto:a@b.org\">m</a><a href=\"#note\">n</a><a href=\"c:d/e\">r</a>",
            "<a href=\"https://a.org/?a=1&amp;b=2\">w</a><a href=\"mailto:a@b.org\">m</a><a href=\"#note\">n</a>r"},
        {"relative path with colon later", "<a href=\"dir/a:b\">x</a>", "<a href=\"dir/a:b\">x</a>"},
        {"link without address", "<a name=\"top\">x</a>", "x"},
        {"embedded raster image", "<img src=\"data:image/png;base64,AAAA\" alt=\"\">", "<img src=\"data:image/png;base64,AAAA\" alt=\"\">"},
        {"embedded SVG image", "<img src=\"data:image/svg+xml,<svg onload=alert(1)>\">", ""},
        {"script image", "<img src=\"javascript:alert(1)\">", ""},
        {"image without source", "<img alt=\"a\">", ""},
    });
}

// An HTML parser drops one line feed right after an opening pre tag. Of the two in that case one
// belongs to the text, so the output must write two again to read back the same. The second
// paragraph in the unclosed case ends the first, and the open underline starts anew inside it.
TEST(HtmlSanitizer, KeepsWhatTheEditorKeeps)
{
    expectAll({
        {"editor HTML unchanged",
            "<h2>T</h2><p><strong>b</strong><em>i</em><u>u</u><s>s</s><mark>m</mark><code>c</code><br></p><hr>"
            "<blockquote><p>q</p></blockquote><pre><code>x &lt; y</code></pre>",
            "<h2>T</h2><p><strong>b</strong><em>i</em><u>u</u><s>s</s><mark>m</mark><code>c</code><br></p><hr>"
            "<blockquote><p>q</p></blockquote><pre><code>x &lt; y</code></pre>"},
        {"lists", "<ol start=\"3\" type=\"a\"><li><p>x</p></li></ol><ul><li>y</li></ul>",
            "<ol start=\"3\"><li><p>x</p></li></ol><ul><li>y</li></ul>"},
        {"bad list start", "<ol start=\"x\"><li>a</li></ol>", "<ol><li>a</li></ol>"},
        {"table", "<table border=\"1\"><tbody><tr><td colspan=\"2\" width=\"9\"><p>a</p></td></tr></tbody></table>",
            "<table><tbody><tr><td colspan=\"2\"><p>a</p></td></tr></tbody></table>"},
        {"comment and annotation marks", "<span data-comment>c</span><span data-annotation=\"n &quot;q&quot;\" class=\"x\">a</span>",
            "<span data-comment>c</span><span data-annotation=\"n &quot;q&quot;\">a</span>"},
        {"plain span and unknown elements", "<span class=\"x\">t</span><font face=\"x\">f</font><o:p>w</o:p>", "tfw"},
        {"block containers stay blocks", "<section><p>a</p></section><article>b</article><div id=\"d\">c</div>",
            "<div><p>a</p></div><div>b</div><div>c</div>"},
        {"old preformatted text", "<xmp><b>raw</b></xmp>", "<pre>&lt;b&gt;raw&lt;/b&gt;</pre>"},
        {"text and entities", "a &amp; &lt;b&gt; &nbsp;\"q\"", "a &amp; &lt;b&gt; \u00A0\"q\""},
        {"line feed at the start of pre", "<pre>\n\nx</pre>", "<pre>\n\nx</pre>"},
        {"unclosed elements are closed", "<p><u>a<p>b", "<p><u>a</u></p><p><u>b</u></p>"},
        {"a zero-width no-break space opening a text or address",
            "<br>\uFEFFb<a href=\"\uFEFF#c\">c</a>", "<br>\uFEFFb<a href=\"\uFEFF#c\">c</a>"},
    });
}

TEST(HtmlSanitizer, DeeplyNestedInputDoesNotExhaustTheStack)
{
    // Spans without attributes leave no element of their own, so 3000 of them, none closed, must
    // come down to the single letter.
    const QString html = QStringLiteral("<span>").repeated(3000) + QStringLiteral("x");
    EXPECT_EQ(HtmlSanitizer::sanitize(html), QStringLiteral("x"));
}

}  // namespace
