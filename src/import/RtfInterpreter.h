#pragma once

#include "AttributedText.h"
#include "InlineNote.h"
#include "RtfCodePages.h"
#include "RtfListTable.h"
#include "RtfTokenizer.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

// Runs through the tokens of one RTF document and builds its attributed
// text. Best effort: damaged input gives what could be read, never an error.
class RtfInterpreter {
public:
    // Attachments named by \NeXTGraphic are read from the package folder;
    // without one they come without contents.
    RtfInterpreter(QByteArrayView rtf, const QString& packageFolder);

    AttributedText run();

private:
    enum class Destination {
        Text,
        Skip,
        FontTable,
        FieldInstruction,
        Picture,
        Attachment,
        ListTable,
        ListOverrideTable,
        LevelMarker,
        ListText,    // \listtext: the number a reader put in front of a list paragraph
        LegacyList,  // \pn: a list described on the paragraph itself (RTF before 1.6)
    };
    struct CharacterFormat {
        int font = -1;  // -1: the document's default font
        int halfPoints = 24;
        bool bold = false;
        bool italic = false;
        bool hidden = false;
        int underline = 0;
        int strikethrough = 0;
        bool caps = false;
    };
    struct ParagraphFormat {
        int listOverride = 0;  // 0: not in a list
        int listLevel = 0;
        // A legacy \pn list: the marker format of its level, empty outside one.
        QString legacyMarker;
        int legacyLevel = 0;
        bool dropCap = false;  // a large first letter framed apart from the paragraph it opens
    };
    struct Group {
        Destination destination = Destination::Text;
        CharacterFormat character;
        ParagraphFormat paragraph;
        int unicodeSkip = 1;  // \ucN
        QString link;
        int field = -1;  // index into m_fieldInstructions
        int definingFont = -1;  // font table: the font being defined
        // The list level whose marker a \levelmarker group holds; indices
        // stay valid because lists and levels are only ever appended.
        qsizetype markerList = -1;
        qsizetype markerLevel = -1;
        bool starred = false;  // \* seen: an unknown destination is skipped
        bool footnote = false;  // text of a footnote, kept inline as a comment
        bool startsFootnote = false;
        bool startsPicture = false;
        bool startsAttachment = false;
        // After an attachment group Cocoa writes a placeholder character.
        bool dropAttachmentPlaceholder = false;
    };
    struct Font {
        QString name;
        bool nameComplete = false;
        int codePage = 0;  // 0: the document's code page
    };
    enum class PictureType { Unsupported, Png, Jpeg };

    void groupStart();
    void groupEnd();
    void controlWord(QByteArrayView word, std::optional<int> parameter);
    void controlSymbol(char symbol);
    void textBytes(QByteArrayView bytes);
    void addByte(char byte);
    void flush();
    void emitText(const QString& text);
    void appendToDocument(const QString& text, const TextAttributes& attributes);
    void endParagraph();
    void applyParagraphLists();
    void insertAttachment(std::shared_ptr<const TextAttachment> attachment);
    void finishPicture();
    void finishAttachment();
    void finishFootnote();
    void legacyListWord(QByteArrayView word, std::optional<int> parameter);
    QList<TextList> paragraphLists() const;
    std::optional<QByteArray> packageFile(const QString& name) const;

    bool handleDestination(QByteArrayView word);
    bool handleCharacterFormat(QByteArrayView word, std::optional<int> parameter);
    bool handleParagraph(QByteArrayView word, std::optional<int> parameter);
    bool handleSpecialCharacter(QByteArrayView word);
    bool handleTable(QByteArrayView word, std::optional<int> parameter);

    Group& top() { return m_groups.back(); }
    const Font* currentFont() const;
    int currentCodePage() const;
    // The symbol font (Symbol, Wingdings) the text now read is set in, whose
    // codes stand for other characters; empty for any other font.
    QString currentSymbolFont() const;
    TextAttributes currentAttributes() const;

    RtfTokenizer m_tokenizer;
    QString m_packageFolder;
    RtfCodePageDecoder m_decoder;

    std::vector<Group> m_groups;
    int m_excessDepth = 0;  // groups beyond the nesting limit, not tracked
    bool m_finished = false;

    int m_documentCodePage = RtfCodePageDecoder::windowsLatin1;
    int m_defaultFont = 0;
    std::map<int, Font> m_fonts;
    RtfListTable m_lists;
    std::vector<QString> m_fieldInstructions;

    QByteArray m_pending;  // text bytes not yet decoded
    int m_pendingCodePage = 0;
    QString m_pendingSymbolFont;  // the bytes are that font's codes
    int m_skip = 0;  // fallback characters still to skip after \uN

    PictureType m_pictureType = PictureType::Unsupported;
    QByteArray m_pictureData;
    int m_pictureNibble = -1;  // a high half-byte waiting for its low half
    QString m_attachmentName;

    AttributedText m_text;
    int m_paragraphStart = 0;
    int m_footnoteStart = -1;  // where the open footnote's text begins
    InlineNote::Separation m_noteSeparation;  // the last footnote's, until text follows it
    QString m_listText;  // the paragraph's \listtext, for lists the table does not define
};
