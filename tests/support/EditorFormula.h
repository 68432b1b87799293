#pragma once

#include <QString>

// A formula as the editor page stores it: the division with the source in
// "data-latex", then KaTeX's display markup, which holds the formula as
// MathML, the source again in an annotation and the typeset glyphs.
namespace EditorFormula {

// "E = mc^2" exactly as the page writes it.
inline QString einstein()
{
    return QStringLiteral(
        "<div data-type=\"equation\" data-latex=\"E = mc^2\"><span class=\"katex-display\"><span class=\"katex\">"
        "<span class=\"katex-mathml\"><math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><semantics>"
        "<mrow><mi>E</mi><mo>=</mo><mi>m</mi><msup><mi>c</mi><mn>2</mn></msup></mrow>"
        "<annotation encoding=\"application/x-tex\">E = mc^2</annotation></semantics></math></span>"
        "<span class=\"katex-html\" aria-hidden=\"true\"><span class=\"katex-base\"><span class=\"katex-strut\" "
        "style=\"height:0.6833em;\"></span><span class=\"mord mathnormal\" style=\"margin-right:0.0576em;\">E</span>"
        "<span class=\"mspace\" style=\"margin-right:0.2778em;\"></span><span class=\"mrel\">=</span><span "
        "class=\"mspace\" style=\"margin-right:0.2778em;\"></span></span><span class=\"katex-base\"><span "
        "class=\"katex-strut\" style=\"height:0.8641em;\"></span><span class=\"mord mathnormal\">m</span><span "
        "class=\"mord\"><span class=\"mord mathnormal\">c</span><span class=\"msupsub\"><span class=\"vlist-t\">"
        "<span class=\"vlist-r\"><span class=\"vlist\" style=\"height:0.8641em;\"><span "
        "style=\"top:-3.113em;margin-right:0.05em;\"><span class=\"pstrut\" style=\"height:2.7em;\"></span><span "
        "class=\"katex-sizing reset-size6 size3 mtight\"><span class=\"mord mtight\">2</span></span></span></span>"
        "</span></span></span></span></span></span></span></span></div>");
}

// A source holding the characters markup escapes, `a<b & "c" > d`: the
// attribute escapes the ampersand and the quotes, the annotation the
// ampersand and the angle brackets.
inline QString escaped()
{
    return QStringLiteral(
        "<div data-type=\"equation\" data-latex=\"a<b &amp; &quot;c&quot; > d\"><span class=\"katex-display\">"
        "<span class=\"katex\"><span class=\"katex-mathml\"><math><semantics><mrow><mi>a</mi><mo>&lt;</mo>"
        "<mi>b</mi></mrow><annotation encoding=\"application/x-tex\">a&lt;b &amp; \"c\" &gt; d</annotation>"
        "</semantics></math></span><span class=\"katex-html\" aria-hidden=\"true\"><span class=\"mord\">a</span>"
        "<span class=\"mrel\">&lt;</span><span class=\"mord\">b</span></span></span></span></div>");
}

}  // namespace EditorFormula
