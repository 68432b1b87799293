#include "SheetAsRead.h"

#include "ActiveContent.h"
#include "HTMLTree.h"

namespace SheetAsRead {

QString markup(const QString& html)
{
    const QList<HTMLNode> read = HTMLTree::withoutHiddenText(ActiveContent::removed(HTMLTree::parse(html)));
    return HTMLTree::serialize(HTMLTree::filtered(read, [](const HTMLNode& element) -> std::optional<HTMLNode> {
        // Written back under their own name, their text would be read as
        // markup-free raw text again, character references and all.
        if (element.name == u"xmp" || element.name == u"plaintext")
            return HTMLNode::makeElement(QStringLiteral("pre"));
        return HTMLNode::makeElement(element.name, element.attributes);
    }));
}

}  // namespace SheetAsRead
