#pragma once

#include "AttributedText.h"
#include "DocxParts.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <optional>

// One pass over a part of a Word package, fed its elements by their usual
// names (DocxNames.h). Over the main document it writes the editor's HTML
// as the elements end; over the notes part it keeps each note as the inline
// note it becomes where its reference stands.
//
// The HTML is written as the import's sanitizer would write it back, so
// that it need not pass through it: only the elements and attributes the
// allow-list keeps, links and pictures only at addresses it takes
// (HtmlAllowList::isSafeUrl), all text escaped, every element closed where
// an HTML parser closes it, and line ends as a parser reads them.
namespace DocxImporter {

// The notes of a package as the inline notes they become, by id. Each is
// written out where its reference stands, which decides how: set apart
// from a word before it or not, inside a link or not.
struct Notes {
    QHash<QString, AttributedText> footnotes;
    QHash<QString, AttributedText> endnotes;
};

class DocumentBuilder {
public:
    enum class Part { Document, Notes };

    // The notes are those the main document refers to; none for a notes part.
    DocumentBuilder(const Parts& parts, Part part, const Notes& notes = {});

    void start(const QXmlStreamReader& xml, const QString& name);
    void end(const QString& name);
    void characters(QStringView text);
    // The main document's HTML.
    QString finish();
    // A notes part's notes, by id.
    const QHash<QString, AttributedText>& notes() const { return m_readNotes; }

private:
    struct RunFormat {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        bool highlight = false;
        WordRunFonts styleFonts;  // of the run's character style
        WordRunFonts ownFonts;    // as named in the run's own properties
    };
    // A paragraph read to its end.
    struct Paragraph {
        std::optional<QString> style;
        std::optional<QString> numID;
        int numLevel = 0;
        std::optional<int> outlineLevel;
        bool dropCap = false;  // a large first letter framed apart from the paragraph it opens
        QString runs;
    };
    // The paragraph being read, with its open run and link.
    struct OpenParagraph : Paragraph {
        qsizetype slot = 0;  // its place in m_group
        bool inRun = false;
        bool inRunProps = false;
        bool inText = false;
        RunFormat format;
        QString runText;
        std::optional<QString> linkHref;
        bool linkKept = false;  // the link's address is one a link may have
        QString linkRuns;
        bool endsInSpace = true;  // nothing yet, or white space last
        QChar last;               // the last character of text, none after a picture
        // The last note set apart from the word before it, while nothing
        // follows the note: where it starts in the runs (in the link's runs
        // when noteInLink), their length after it, and the note without the
        // space, should the word go on after it; -1 when there is none.
        qsizetype noteSpace = -1;
        qsizetype noteEnd = -1;
        bool noteInLink = false;
        QString noteWithoutSpace;
    };

    void startParagraph();
    void endParagraph();
    void startNote(const QXmlStreamReader& xml);
    void endNote();
    // Paragraphs and lists go into the current cell inside a table.
    QString& blockTarget() { return m_tableDepth > 0 ? m_cellHTML : m_out; }
    void closeLists(int depth);
    void writeRun();
    void writeHyperlink();
    void writeNote(const AttributedText& note);
    void writeImage(const QString& target);
    void flushParagraph(const Paragraph& paragraph);
    // A drop cap with no paragraph after it to open stands on its own.
    void flushDropCap();
    std::optional<QByteArray> packageFile(const QString& target, QString& path) const;
    TextAttributes noteAttributes() const;
    static bool isOn(const QXmlStreamReader& xml);

    const Parts& m_parts;
    const Part m_part;
    Notes m_documentNotes;  // each stands at its first reference only
    QString m_out;
    bool m_inParagraph = false;
    OpenParagraph m_paragraph;
    QList<OpenParagraph> m_outerParagraphs;  // around the one read, outermost first
    // Per paragraph open past the deepest nesting kept: whether the one it
    // runs on in was inside a run.
    QList<bool> m_runOnInRun;
    // The paragraphs of the outermost one open, in the order they began: it
    // first, then those of its text boxes, each followed by those inside it.
    QList<Paragraph> m_group;
    int m_tableDepth = 0;
    int m_boxTableDepth = 0;  // tables inside a paragraph: their cells' paragraphs follow it
    QString m_cellHTML;
    QStringList m_openLists;
    QString m_dropCap;  // a drop cap's runs, waiting for the paragraph it opens
    // The note being read from a notes part, and its text.
    std::optional<QString> m_noteID;
    AttributedText m_noteText;
    QHash<QString, AttributedText> m_readNotes;
};

}  // namespace DocxImporter
