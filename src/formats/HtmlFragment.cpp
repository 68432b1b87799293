/*
 * Bounds the markup, encodes it as UTF-8 and has libgumbo parse it as body content. The static
 * helpers turn the tree's tag numbers and C strings into Qt types.
 */
#include "HtmlFragment.h"

#include "HtmlBounds.h"

#include <QStringDecoder>

namespace {

GumboOptions fragmentOptions()
{
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_BODY;
    // Parse errors are not used; recording them costs memory in proportion
    // to the nesting depth for every error.
    options.max_errors = 0;
    return options;
}

}  // namespace

// Members are initialised in the order the class declares them, and the parse reads the other two,
// so output_ has to stay declared last.
HtmlFragment::HtmlFragment(const QString& html)
    : bytes_(HtmlBounds::bounded(html).toUtf8())
    , options_(fragmentOptions())
    , output_(gumbo_parse_with_options(&options_, bytes_.constData(), size_t(bytes_.size())))
{
}

HtmlFragment::~HtmlFragment()
{
    gumbo_destroy_output(&options_, output_);
}

QString HtmlFragment::elementName(const GumboElement& element)
{
    // The namespace is tested as well because an SVG "a" or "title" carries the same tag number as
    // the HTML element.
    if (element.tag == GUMBO_TAG_UNKNOWN || element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return QString();
    return QString::fromLatin1(gumbo_normalized_tagname(element.tag));
}

QString HtmlFragment::svgElementName(const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    const GumboStringPiece piece{bytes.constData(), size_t(bytes.size())};
    // Null means the library knows no mixed-case spelling for the name. The piece only points into
    // `bytes`, which must live through this call.
    const char* cased = gumbo_normalize_svg_tagname(&piece);
    return cased ? QString::fromLatin1(cased) : name;
}

QString HtmlFragment::text(const char* utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(utf8));
}

QList<HtmlAttribute> HtmlFragment::attributes(const GumboElement& element)
{
    QList<HtmlAttribute> list;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        list.append({text(attribute->name), text(attribute->value)});
    }
    return list;
}
