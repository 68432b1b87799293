/*
 * Decides, event by event, which elements of a Word part are read. A refused element starts a skip
 * count that swallows everything up to its own end; the others keep the depth, namespace scopes
 * and branch flags in step, so each start() needs its matching end().
 */
#include "DocxContentFilter.h"

#include "DocxNames.h"

#include <algorithm>

namespace DocxImporter {

bool ContentFilter::start(const QXmlStreamReader& xml, const QString& name)
{
    if (m_skipDepth > 0) {
        ++m_skipDepth;
        return false;
    }
    ++m_depth;
    // Recorded before isRead(), so that a choice's own declarations count when its Requires is
    // resolved.
    if (!xml.namespaceDeclarations().isEmpty())
        m_scopes.append({m_depth, xml.namespaceDeclarations()});
    if (!isRead(xml, name)) {
        // The end of a refused element only lowers the skip count, so its depth and scope must be
        // undone now.
        leaveElement();
        m_skipDepth = 1;
        return false;
    }
    if (name == u"mc:AlternateContent")
        m_branchTaken.append(false);
    return true;
}

bool ContentFilter::end(const QString& name)
{
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return false;
    }
    if (name == u"mc:AlternateContent" && !m_branchTaken.isEmpty())
        m_branchTaken.removeLast();
    leaveElement();
    return true;
}

// Marks the branch of the innermost mc:AlternateContent as taken when the
// element is the one to read.
bool ContentFilter::isRead(const QXmlStreamReader& xml, const QString& name)
{
    if (name == u"w:del" || name == u"w:moveFrom")
        return false;
    if ((name == u"mc:Choice" || name == u"mc:Fallback") && !m_branchTaken.isEmpty()) {
        if (m_branchTaken.last())
            return false;
        if (name == u"mc:Choice" && !isUnderstood(attribute(xml, "Requires").value_or(QString())))
            return false;
        m_branchTaken.last() = true;
    }
    return true;
}

void ContentFilter::leaveElement()
{
    if (!m_scopes.isEmpty() && m_scopes.last().depth == m_depth)
        m_scopes.removeLast();
    --m_depth;
}

// A choice is understood when every prefix it requires names a namespace the
// reader knows.
bool ContentFilter::isUnderstood(const QString& required) const
{
    const QList<QStringView> prefixes = QStringView(required).split(u' ', Qt::SkipEmptyParts);
    // Needed because all_of() on an empty list is true.
    if (prefixes.isEmpty())
        return false;
    return std::all_of(prefixes.cbegin(), prefixes.cend(),
                       [this](QStringView prefix) { return isKnownNamespace(namespaceOf(prefix)); });
}

QString ContentFilter::namespaceOf(QStringView prefix) const
{
    // Innermost scope first, so a redeclared prefix hides the outer one.
    for (auto scope = m_scopes.crbegin(); scope != m_scopes.crend(); ++scope) {
        for (const QXmlStreamNamespaceDeclaration& declaration : scope->declarations) {
            if (declaration.prefix() == prefix)
                return declaration.namespaceUri().toString();
        }
    }
    return QString();
}

}  // namespace DocxImporter
