/*
 * Holds a compile-time table of markup samples, each a label paired with a fragment of HTML, for a
 * test to walk in a loop and feed to the code it checks. The table carries no expected output, so
 * each test has to state for itself what must be gone and what must stay. Many samples put plain
 * text such as a lone t or x beside the markup, which lets a test tell a gate that removes the
 * markup from one that drops the whole input.
 */
#pragma once

// Markup that tries to run script or load other documents, as a sheet file
// from elsewhere may hold it: the vectors every gate of HTML into or out of
// the program is tested against.
namespace HostileHtml {

// Both members point at string literals, so a Vector owns nothing, can be copied freely and stays
// valid for the whole run.
struct Vector {
    // Tells one sample from another; no two entries share a name, and a new one should keep it so.
    const char* name;
    // A fragment, not a whole document. Some leave elements unclosed or put them where HTML does
    // not allow them, so the result depends on how a parser repairs the markup.
    const char* html;
};

// The length follows from the entries, so a new sample needs nothing but its own line. Some
// entries differ from a plain script link in spelling alone: in java&#x09;script&colon;alert(1)
// the entities decode to a tab and a colon, and URL parsing drops the tab, which leaves
// javascript:alert(1). A check on the raw text would not find that word.
inline constexpr Vector vectors[] = {
    {"event handlers", "<p onclick=\"x()\" class=\"c\" style=\"color:red\">a</p>"},
    {"frames and objects",
     "<iframe src=\"https://e.org\"></iframe><object data=\"x\">fallback</object><embed src=\"y\">t"},
    {"script and style", "<script>alert(1)</script><style>p{}</style>t"},
    {"script inside SVG", "<svg><script>alert(1)</script><a href=\"javascript:x\">s</a></svg>t"},
    {"MathML", "<math><mi xlink:href=\"javascript:alert(1)\">x</mi></math>t"},
    {"form",
     "<form action=\"javascript:x\"><p>text</p><button formaction=\"javascript:y\">b</button><input value=\"v\"></form>"},
    {"meta refresh", "<meta http-equiv=\"refresh\" content=\"0;url=javascript:x\">t"},
    {"image handler", "<img src=\"x.png\" onerror=\"alert(1)\" alt=\"a\">"},
    {"template", "<template><p>t</p></template>x"},
    {"script link", "<a href=\"javascript:alert(1)\">x</a>"},
    {"script link, mixed case and padding", "<a href=\" JaVaScRiPt:alert(1)\">x</a>"},
    {"script link, tab and entity", "<a href=\"java&#x09;script&colon;alert(1)\">x</a>"},
    {"VBScript link", "<a href=\"vbscript:msgbox\">x</a>"},
    {"data link", "<a href=\"data:text/html,<script>alert(1)</script>\">x</a>"},
    {"embedded SVG image", "<img src=\"data:image/svg+xml,<svg onload=alert(1)>\">"},
    {"script image", "<img src=\"javascript:alert(1)\">"},
    {"handler in upper case, well-formed", "<div ONMOUSEOVER=\"x()\"><p>w</p></div>"},
    {"SVG handler and animated link",
     "<svg><a><animate attributeName=\"href\" values=\"javascript:alert(1)\"/><text>s</text></a>"
     "<circle onload=\"x()\" r=\"1\"/></svg>"},
    {"base address", "<base href=\"javascript:x\"><p>b</p>"},
    {"frame source document", "<iframe srcdoc=\"&lt;script&gt;alert(1)&lt;/script&gt;\"></iframe>"},
    {"applet", "<applet code=\"X.class\"><param name=\"a\" value=\"b\"></applet>"},
    {"body handler", "<body onload=\"alert(1)\">t"},
    {"body handler inside a paragraph", "<p>a<BODY/onpageshow=\"alert(1)\">b</p>"},
    {"html handler", "<html onmouseover=\"alert(1)\"><p>h</p></html>"},
    {"frameset handler", "<frameset onload=\"alert(1)\"><frame src=\"x\"></frameset>t"},
    {"namespaced SVG script", "<svg><svg:script>alert(1)</svg:script><circle r=\"1\"/></svg>t"},
    {"media without a source",
     "<video controls=\"\"><source type=\"video/mp4\"/>no video</video><audio><source/><track/>no sound</audio>t"},
    {"media from elsewhere", "<p><video src=\"https://e.org/v.mp4\" poster=\"javascript:x\"></video>"
                            "<audio src=\"a.mp3\" onplay=\"x()\"></audio>m</p>"},
    {"noscript", "<noscript><p>n</p></noscript>t"},
    {"linked documents",
     "<link rel=\"stylesheet\" href=\"https://e.org/s.css\"/><link rel=\"import\" href=\"x.html\">t"},
    {"form inside a paragraph", "<p>a<form action=\"https://e.org\"><input value=\"v\"/></form>b</p>"},
    {"plain text to the end", "<plaintext><p>rest</p>"},
    {"MathML action holding loose text", "<math><maction actiontype=\"toggle\">loose<mi>x</mi></maction></math>t"},
    {"obsolete elements", "<marquee>m</marquee><xmp><b>x</b></xmp><noembed><p>e</p></noembed>"
                          "<noframes><p>f</p></noframes>t"},
    {"SVG picture without a size", "<svg><image href=\"https://e.org/x.png\"/></svg>t"},
    {"SVG foreign object",
     "<svg width=\"10\" height=\"10\"><foreignObject width=\"10\" height=\"10\"><p>f</p></foreignObject></svg>t"},
    {"script address in a style", "<p style=\"background: url( 'javascript:alert(1)' )\">s</p>"},
};

}  // namespace HostileHtml
