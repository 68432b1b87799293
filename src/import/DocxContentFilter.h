#pragma once

#include <QList>
#include <QString>
#include <QXmlStreamNamespaceDeclarations>
#include <QXmlStreamReader>

// Which parts of a Word part's XML are its text. Word writes some content
// twice, as a choice of branches (mc:AlternateContent: one or more mc:Choice
// and an mc:Fallback): only the first choice whose required namespaces the
// reader knows is read, else the fallback, never two. Deleted text and the
// old place of moved text (w:del, w:moveFrom) are no part of the text either.
// The filter keeps a list, not a call stack, of what is open.
namespace DocxImporter {

class ContentFilter {
public:
    // Each returns whether the reader takes the event; the names are usual
    // names (DocxNames.h).
    bool start(const QXmlStreamReader& xml, const QString& name);
    bool end(const QString& name);
    bool characters() const { return m_skipDepth == 0; }

private:
    bool isRead(const QXmlStreamReader& xml, const QString& name);
    void leaveElement();
    bool isUnderstood(const QString& required) const;
    QString namespaceOf(QStringView prefix) const;

    int m_skipDepth = 0;  // the elements open inside one that is not read
    QList<bool> m_branchTaken;  // per open mc:AlternateContent
    // The namespace declarations in scope, with the depth of their element.
    struct Scope {
        int depth;
        QXmlStreamNamespaceDeclarations declarations;
    };
    QList<Scope> m_scopes;
    int m_depth = 0;
};

}  // namespace DocxImporter
