/*
 * Reads RTF tokens in one loop and builds attributed text from them. A stack of groups holds the
 * current destination, character and paragraph format; an opening brace copies the top group, and
 * a closing one drops it and so restores what held before. Bytes wait in m_pending until flush()
 * decodes them, and emitText() sends the result where the top group's destination says, such as
 * the body or a font name. What a group gathers as a whole, such as a picture or a footnote, is
 * finished when that group closes. List membership is set on a paragraph when it ends.
 */
#include "RtfInterpreter.h"

#include "InlineNote.h"
#include "RtfFieldInstruction.h"
#include "SymbolFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Real documents nest a few dozen groups; deeper groups are read as part of
// the deepest tracked one instead of growing the stack without bound.
constexpr size_t maximumDepth = 512;

// Destinations whose text is not part of the document body.
bool isSkippedDestination(QByteArrayView word)
{
    static const char* const skipped[] = {
        "colortbl", "stylesheet", "info", "filetbl", "revtbl", "rsidtbl", "template",
        "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
        "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn",
        "xe", "tc", "txe", "pntext", "nonshppict", "nonesttables",
        "leveltext", "levelnumbers", "listname", "author", "operator", "title", "subject",
        "keywords", "comment", "doccomm", "bkmkstart", "bkmkend", "annotation",
    };
    return std::any_of(std::begin(skipped), std::end(skipped), [&](const char* name) { return word == name; });
}

bool isUnderlineWord(QByteArrayView word)
{
    static const char* const underlines[] = {
        "ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
        "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave",
    };
    return std::any_of(std::begin(underlines), std::end(underlines), [&](const char* name) { return word == name; });
}

// \b, \b1 switch on; \b0 switches off.
bool toggle(std::optional<int> parameter)
{
    return parameter.value_or(1) != 0;
}

}  // namespace

RtfInterpreter::RtfInterpreter(QByteArrayView rtf, const QString& packageFolder)
    : m_tokenizer(rtf)
    , m_packageFolder(packageFolder)
{
}

AttributedText RtfInterpreter::run()
{
    // Stops at the end of the input or when the outermost group closes, whichever comes first.
    while (!m_finished) {
        const RtfToken token = m_tokenizer.next();
        switch (token.kind) {
        case RtfToken::GroupStart:
            groupStart();
            break;
        case RtfToken::GroupEnd:
            groupEnd();
            break;
        case RtfToken::ControlWord:
            controlWord(token.word, token.parameter);
            break;
        case RtfToken::ControlSymbol:
            controlSymbol(token.symbol);
            break;
        case RtfToken::HexByte:
            addByte(char(token.byte));
            break;
        case RtfToken::Text:
            textBytes(token.text);
            break;
        case RtfToken::End:
            m_finished = true;
            break;
        }
    }
    // A truncated document ends here with its groups still open.
    flush();
    applyParagraphLists();
    return m_text;
}

void RtfInterpreter::groupStart()
{
    // The waiting bytes belong to the group that was open until now and must be emitted under its
    // format.
    flush();
    m_skip = 0;
    if (m_groups.empty()) {
        m_groups.emplace_back();
        return;
    }
    if (m_groups.size() >= maximumDepth) {
        // The group is counted but not pushed, so its closing brace must be counted off too, or it
        // would pop a tracked group.
        ++m_excessDepth;
        return;
    }
    // The child starts with the parent's format, destination, field and link. The flags reset
    // below belong to the group that set them: a copied startsPicture would finish the picture
    // when an inner group closes.
    Group child = top();
    child.starred = false;
    child.startsPicture = false;
    child.startsAttachment = false;
    child.startsFootnote = false;
    child.dropAttachmentPlaceholder = false;
    m_groups.push_back(std::move(child));
}

void RtfInterpreter::groupEnd()
{
    // Before the pop, so that the text still gets this group's destination and format.
    flush();
    m_skip = 0;
    if (m_excessDepth > 0) {
        --m_excessDepth;
        return;
    }
    if (m_groups.empty())
        return;
    if (m_groups.size() == 1) {
        // The document's outermost group closes: its last paragraph ends
        // here, and anything after it is not RTF.
        applyParagraphLists();
        // After applyParagraphLists(), which reads the format of the group on top.
        m_groups.pop_back();
        m_finished = true;
        return;
    }
    // The finishing steps run with the parent on top, so a picture or attachment goes to the
    // parent's destination with the parent's format.
    const Group closing = top();
    m_groups.pop_back();
    if (closing.startsPicture)
        finishPicture();
    if (closing.startsAttachment)
        finishAttachment();
    if (closing.startsFootnote)
        finishFootnote();
}

void RtfInterpreter::controlWord(QByteArrayView word, std::optional<int> parameter)
{
    flush();
    if (m_groups.empty())
        return;
    if (word == "bin") {
        // Binary data is read as one unit whatever the destination, so its
        // bytes are never taken for RTF.
        const QByteArrayView data = m_tokenizer.takeBinary(std::max(parameter.value_or(0), 0));
        if (m_skip > 0)
            --m_skip;
        else if (top().destination == Destination::Picture)
            m_pictureData.append(data);
        return;
    }
    if (m_skip > 0) {
        // A control word counts as one fallback character and has no effect.
        --m_skip;
        return;
    }
    Group& group = top();
    const bool starred = group.starred;
    // The mark from \* holds for the next control word alone.
    group.starred = false;
    // Inner groups inherit Skip, so a \fldrslt or \pict within cannot bring text back.
    if (group.destination == Destination::Skip)
        return;

    if (handleDestination(word))
        return;
    // Reached by words handleDestination() does not know, so \*\generator drops its group while
    // \*\shppict is read on.
    if (starred) {
        group.destination = Destination::Skip;
        return;
    }

    // Unicode characters count in every destination: font names, field
    // instructions and list markers hold them too.
    if (word == "uc" && parameter) {
        // Kept in the group, so the count goes back to the former one when the group closes.
        group.unicodeSkip = std::max(*parameter, 0);
        return;
    }
    if (word == "u" && parameter) {
        // Negative values stand for the upper half of the 16-bit range.
        char32_t code = char32_t(*parameter < 0 ? *parameter + 0x10000 : *parameter);
        // A parameter of -4051 has become 61485 (0xF02D) here; under a symbol font the code is
        // replaced by what SymbolFonts gives for it.
        if (const QString symbolFont = currentSymbolFont(); !symbolFont.isEmpty())
            code = SymbolFonts::unicode(symbolFont, code);
        // Characters beyond 16 bits come as two \u surrogates, kept as they are.
        if (code > 0 && code <= 0xFFFF)
            emitText(QString(QChar(char16_t(code))));
        else if (code > 0xFFFF && code <= 0x10FFFF)
            emitText(QString::fromUcs4(&code, 1));
        // Set even when the code gave no character, because the fallback text still follows it.
        m_skip = group.unicodeSkip;
        return;
    }

    switch (group.destination) {
    case Destination::FontTable:
        if (word == "f" && parameter) {
            group.definingFont = *parameter;
            m_fonts[*parameter] = Font{};
        } else if (group.definingFont >= 0 && word == "fcharset" && parameter) {
            Font& font = m_fonts[group.definingFont];
            // A code page from \cpg stays, whichever of the two words comes first.
            if (font.codePage == 0)
                font.codePage = RtfCodePageDecoder::codePageOfCharset(*parameter);
        } else if (group.definingFont >= 0 && word == "cpg" && parameter && *parameter > 0) {
            m_fonts[group.definingFont].codePage = *parameter;
        }
        return;
    case Destination::ListTable:
        // List words act on the list or level added last; the checks for empty lists drop words
        // that come before there is one.
        if (word == "list") {
            m_lists.lists.append(RtfListTable::List{});
        } else if (word == "listlevel" && !m_lists.lists.isEmpty()) {
            m_lists.lists.last().levels.append(RtfListTable::Level{});
        } else if ((word == "levelnfc" || word == "levelnfcn") && parameter && !m_lists.lists.isEmpty()
            && !m_lists.lists.last().levels.isEmpty()) {
            m_lists.lists.last().levels.last().numberFormat = *parameter;
        } else if (word == "listid" && parameter && !m_lists.lists.isEmpty()) {
            m_lists.lists.last().id = *parameter;
        }
        return;
    case Destination::ListOverrideTable:
        if (word == "listoverride") {
            m_lists.overrides.append(RtfListTable::Override{});
        } else if (word == "listid" && parameter && !m_lists.overrides.isEmpty()) {
            m_lists.overrides.last().listId = *parameter;
        } else if (word == "ls" && parameter && !m_lists.overrides.isEmpty()) {
            m_lists.overrides.last().number = *parameter;
        }
        return;
    case Destination::LegacyList:
        legacyListWord(word, parameter);
        return;
    case Destination::ListText:
        return;
    case Destination::Picture:
        // With neither word the type stays Unsupported and finishPicture() drops the data.
        if (word == "pngblip")
            m_pictureType = PictureType::Png;
        else if (word == "jpegblip")
            m_pictureType = PictureType::Jpeg;
        return;
    default:
        break;
    }

    // In \ansi\ansicpg1251 the second word replaces 1252 by 1251. The handlers return false for
    // words that are not theirs, and a word none of them takes is ignored.
    if (word == "ansi")
        m_documentCodePage = RtfCodePageDecoder::windowsLatin1;
    else if (word == "mac")
        m_documentCodePage = 10000;
    else if (word == "pc")
        m_documentCodePage = 437;
    else if (word == "pca")
        m_documentCodePage = 850;
    else if (word == "ansicpg" && parameter && *parameter > 0)
        m_documentCodePage = *parameter;
    else if (word == "deff" && parameter)
        m_defaultFont = *parameter;
    else if (!handleCharacterFormat(word, parameter) && !handleParagraph(word, parameter)
        && !handleSpecialCharacter(word)) {
        handleTable(word, parameter);
    }
}

// Returns true when the word was about a destination, even one that is skipped, and false to let
// controlWord() go on. The destination holds until the group closes and passes on to groups opened
// inside it.
bool RtfInterpreter::handleDestination(QByteArrayView word)
{
    Group& group = top();
    if (word == "fonttbl") {
        group.destination = Destination::FontTable;
    } else if (word == "listtable") {
        group.destination = Destination::ListTable;
    } else if (word == "listoverridetable") {
        group.destination = Destination::ListOverrideTable;
    } else if (word == "levelmarker") {
        const bool inLevel = group.destination == Destination::ListTable && !m_lists.lists.isEmpty()
            && !m_lists.lists.last().levels.isEmpty();
        group.destination = inLevel ? Destination::LevelMarker : Destination::Skip;
        if (inLevel) {
            // Indices stay right when the list table grows, where pointers into it would not.
            group.markerList = m_lists.lists.size() - 1;
            group.markerLevel = m_lists.lists.last().levels.size() - 1;
        }
    } else if (word == "field") {
        // The index passes to the inner \fldinst and \fldrslt groups, and a nested field gets its
        // own entry.
        group.field = int(m_fieldInstructions.size());
        m_fieldInstructions.emplace_back();
    } else if (word == "fldinst") {
        group.destination = group.field >= 0 ? Destination::FieldInstruction : Destination::Skip;
    } else if (word == "fldrslt") {
        group.destination = Destination::Text;
        // The instruction must be complete by now, so its group has to come before the result's.
        // Groups inside the result inherit the link, and a field that is not a hyperlink leaves an
        // outer link in place.
        if (group.field >= 0) {
            if (const auto target = RtfFieldInstruction::hyperlinkTarget(m_fieldInstructions[size_t(group.field)]))
                group.link = *target;
        }
    } else if (word == "pict") {
        group.destination = Destination::Picture;
        group.startsPicture = true;
        m_pictureType = PictureType::Unsupported;
        m_pictureData.clear();
        m_pictureNibble = -1;
    } else if (word == "NeXTGraphic") {
        group.destination = Destination::Attachment;
        group.startsAttachment = true;
        m_attachmentName.clear();
    } else if (word == "footnote") {
        // Kept where it stands, as an inline comment (see finishFootnote);
        // a footnote inside a footnote is read as part of it.
        if (!group.footnote && group.destination == Destination::Text) {
            group.footnote = true;
            group.startsFootnote = true;
            flush();
            // Marks where the note's text begins in m_text; finishFootnote() hands this position
            // on when the group closes.
            m_footnoteStart = m_text.length();
        } else {
            group.destination = group.footnote ? Destination::Text : Destination::Skip;
        }
    } else if (word == "listtext") {
        group.destination = Destination::ListText;
        m_listText.clear();
    } else if (word == "pn") {
        group.destination = Destination::LegacyList;
        if (m_groups.size() >= 2) {
            // Written to the enclosing group, since the \pn group closes before the paragraph ends
            // and its own format goes with it. "{decimal}." at level 0 stands unless
            // legacyListWord() finds something else.
            ParagraphFormat& paragraph = m_groups[m_groups.size() - 2].paragraph;
            paragraph.legacyMarker = QStringLiteral("{decimal}.");
            paragraph.legacyLevel = 0;
        }
    } else if (word == "pntxta" || word == "pntxtb") {
        group.destination = Destination::Skip;
    } else if (word == "shppict") {
        // The picture of a shape in a form every reader understands: read on.
    } else if (isSkippedDestination(word)) {
        group.destination = Destination::Skip;
    } else {
        return false;
    }
    return true;
}

bool RtfInterpreter::handleCharacterFormat(QByteArrayView word, std::optional<int> parameter)
{
    // Changes last until the group closes. \plain resets hidden text and capitals as well, the
    // size is held to 1 to 32767 half-points, and the underline forms isUnderlineWord() knows all
    // become style 1.
    CharacterFormat& format = top().character;
    if (word == "plain")
        format = CharacterFormat{};
    else if (word == "f" && parameter)
        format.font = *parameter;
    else if (word == "fs" && parameter)
        format.halfPoints = std::clamp(*parameter, 1, 32767);
    else if (word == "b")
        format.bold = toggle(parameter);
    else if (word == "i")
        format.italic = toggle(parameter);
    else if (word == "v")
        format.hidden = toggle(parameter);
    else if (word == "ulnone")
        format.underline = 0;
    else if (isUnderlineWord(word))
        format.underline = toggle(parameter) ? 1 : 0;
    else if (word == "strike" || word == "striked")
        format.strikethrough = toggle(parameter) ? 1 : 0;
    else if (word == "caps")
        format.caps = toggle(parameter);
    else
        return false;
    return true;
}

bool RtfInterpreter::handleParagraph(QByteArrayView word, std::optional<int> parameter)
{
    // \pard forgets the list words along with the drop cap. \sect and \page end the paragraph just
    // as \par does.
    ParagraphFormat& format = top().paragraph;
    if (word == "pard")
        format = ParagraphFormat{};
    else if (word == "ls" && parameter)
        format.listOverride = *parameter;
    else if (word == "ilvl" && parameter)
        format.listLevel = *parameter;
    else if (word == "dropcapt")
        format.dropCap = parameter.value_or(0) == 1 || parameter.value_or(0) == 2;
    else if (word == "par" || word == "sect" || word == "page")
        endParagraph();
    else if (word == "chftn") {
        // The footnote's number: the note stands inline instead.
    }
    else
        return false;
    return true;
}

bool RtfInterpreter::handleSpecialCharacter(QByteArrayView word)
{
    static const std::pair<const char*, char16_t> characters[] = {
        {"line", 0x2028}, {"softline", 0x2028}, {"tab", u'\t'}, {"emdash", 0x2014}, {"endash", 0x2013},
        {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005}, {"bullet", 0x2022},
        {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
        {"zwj", 0x200D}, {"zwnj", 0x200C}, {"ltrmark", 0x200E}, {"rtlmark", 0x200F},
    };
    // These are Unicode already and bypass the decoder; controlWord() has flushed the bytes before
    // them, so the order holds.
    for (const auto& [name, character] : characters) {
        if (word == name) {
            emitText(QString(QChar(character)));
            return true;
        }
    }
    return false;
}

bool RtfInterpreter::handleTable(QByteArrayView word, std::optional<int>)
{
    // Each table cell becomes a paragraph of its own.
    if (word == "cell" || word == "nestcell") {
        endParagraph();
        return true;
    }
    return false;
}

void RtfInterpreter::controlSymbol(char symbol)
{
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        // These are plain characters in the byte stream: addByte() counts them off as fallback or
        // adds them to the waiting bytes, without a flush.
        addByte(symbol);
        return;
    default:
        break;
    }
    flush();
    if (m_groups.empty())
        return;
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    switch (symbol) {
    case '*':
        top().starred = true;
        break;
    case '~':
        emitText(QString(QChar(0x00A0)));
        break;
    case '_':
        emitText(QString(QChar(0x2011)));
        break;
    default:
        break;  // \- optional hyphen, \: index subentry, \| formula
    }
}

void RtfInterpreter::textBytes(QByteArrayView bytes)
{
    if (m_groups.empty())
        return;
    if (top().destination == Destination::Picture) {
        // Pairs of hex digits make bytes: 8 and 9 give 8 * 16 + 9 = 137. A pair may be split
        // between two tokens, so the first digit waits in m_pictureNibble; line breaks and spaces
        // are passed over.
        for (const char byte : bytes) {
            if (m_skip > 0) {
                --m_skip;
                continue;
            }
            const int digit = RtfTokenizer::hexDigitValue(byte);
            if (digit < 0)
                continue;
            if (m_pictureNibble < 0) {
                m_pictureNibble = digit;
            } else {
                m_pictureData.append(char(m_pictureNibble * 16 + digit));
                m_pictureNibble = -1;
            }
        }
        return;
    }
    // Raw line breaks in RTF are not text and are dropped, without counting as fallback
    // characters. The cast matters where char is signed: bytes from 0x80 up would compare as
    // negative and be lost.
    for (const char byte : bytes) {
        if (byte == '\t' || static_cast<unsigned char>(byte) >= 0x20)
            addByte(byte);
    }
}

// Collects bytes instead of decoding them singly, because one character may arrive as two tokens,
// such as \'82\'a0 in code page 932.
void RtfInterpreter::addByte(char byte)
{
    if (m_groups.empty())
        return;
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    if (top().destination == Destination::Picture || top().destination == Destination::Skip)
        return;
    const int codePage = currentCodePage();
    QString symbolFont = currentSymbolFont();
    if (!m_pending.isEmpty() && (codePage != m_pendingCodePage || symbolFont != m_pendingSymbolFont))
        flush();
    m_pendingCodePage = codePage;
    m_pendingSymbolFont = std::move(symbolFont);
    m_pending.append(byte);
}

void RtfInterpreter::flush()
{
    // Uses the code page and symbol font noted when the bytes came in, while the destination is
    // that of the group now on top. Callers must therefore flush before they change the stack.
    if (m_pending.isEmpty())
        return;
    QString text;
    if (m_pendingSymbolFont.isEmpty()) {
        text = m_decoder.decode(m_pendingCodePage, m_pending);
    } else {
        for (const char byte : std::as_const(m_pending))
            text += QChar(char16_t(SymbolFonts::unicode(m_pendingSymbolFont, static_cast<unsigned char>(byte))));
    }
    m_pending.clear();
    emitText(text);
}

void RtfInterpreter::emitText(const QString& text)
{
    if (m_groups.empty() || text.isEmpty())
        return;
    Group& group = top();
    switch (group.destination) {
    case Destination::Text: {
        if (group.character.hidden)
            return;
        QStringView visible = text;
        // A leading U+00AC right after an attachment marks its place and is dropped. The first
        // visible text clears the flag either way, so a later one stays.
        if (group.dropAttachmentPlaceholder) {
            group.dropAttachmentPlaceholder = false;
            if (visible.front() == QChar(0x00AC))
                visible = visible.sliced(1);
        }
        InlineNote::continueAfter(m_text, m_noteSeparation, visible);
        if (group.character.caps)
            m_text.append(visible.toString().toUpper(), currentAttributes());
        else
            m_text.append(visible, currentAttributes());
        return;
    }
    case Destination::ListText:
        m_listText += text;
        return;
    case Destination::FontTable: {
        if (group.definingFont < 0)
            return;
        Font& font = m_fonts[group.definingFont];
        // The name ends at the semicolon, as in "Arial;"; it may arrive in several pieces, and
        // text after it is ignored.
        for (const QChar c : text) {
            if (c == u';')
                font.nameComplete = true;
            else if (!font.nameComplete)
                font.name += c;
        }
        return;
    }
    case Destination::FieldInstruction:
        m_fieldInstructions[size_t(group.field)] += text;
        return;
    case Destination::Attachment:
        m_attachmentName += text;
        return;
    case Destination::LevelMarker:
        m_lists.lists[group.markerList].levels[group.markerLevel].marker += text;
        return;
    default:
        return;
    }
}

void RtfInterpreter::endParagraph()
{
    if (top().destination != Destination::Text)
        return;
    if (top().footnote) {
        // A footnote stays inline: its paragraphs run on.
        m_text.append(QStringLiteral(" "), currentAttributes());
        return;
    }
    // A drop cap is the first letter of the paragraph after it.
    if (top().paragraph.dropCap && m_text.length() > m_paragraphStart)
        return;
    // The break is appended first so that it carries the paragraph's lists too, and
    // m_paragraphStart moves last, because applyParagraphLists() still needs the old start.
    m_text.append(QStringLiteral("\n"), currentAttributes());
    applyParagraphLists();
    m_paragraphStart = m_text.length();
}

// Paragraph formatting holds for the whole paragraph as it stands when the
// paragraph ends, wherever in it the list words came.
void RtfInterpreter::applyParagraphLists()
{
    if (m_groups.empty() || m_paragraphStart >= m_text.length())
        return;
    const QList<TextList> lists = paragraphLists();
    // Cleared after paragraphLists() has read it, so that a marker does not pass to the next
    // paragraph.
    m_listText.clear();
    if (!lists.isEmpty())
        m_text.setAttribute({m_paragraphStart, m_text.length() - m_paragraphStart}, &TextAttributes::textLists, lists);
}

// The lists of the paragraph now ending: from the list table; failing that,
// from the number or bullet a reader put in front of it (\listtext); or from
// a legacy \pn description.
QList<TextList> RtfInterpreter::paragraphLists() const
{
    const ParagraphFormat& format = m_groups.back().paragraph;
    if (format.listOverride != 0) {
        const QList<TextList> lists = m_lists.textLists(format.listOverride, format.listLevel);
        if (!lists.isEmpty() || m_listText.trimmed().isEmpty())
            return lists;
        const QString marker = m_listText.trimmed();
        // The first character decides: "3." gives decimal, "B." upper-alpha, "b)" lower-alpha and
        // a bullet sign disc. It exists, as blank markers returned above.
        const bool numbered = marker.front().isLetterOrNumber();
        const QString kind = !numbered ? QStringLiteral("{disc}")
            : marker.front().isDigit()     ? QStringLiteral("{decimal}.")
            : marker.front().isUpper()     ? QStringLiteral("{upper-alpha}.")
                                           : QStringLiteral("{lower-alpha}.");
        // One entry for each level, so level 1 gives two and convertParagraph() sees depth 2;
        // levels are held to 0 to 8.
        return QList<TextList>(std::clamp(format.listLevel, 0, 8) + 1, TextList{kind});
    }
    if (!format.legacyMarker.isEmpty())
        return QList<TextList>(format.legacyLevel + 1, TextList{format.legacyMarker});
    return {};
}

// One word of a \pn group, which describes the list of the paragraph it
// stands in: its level and whether it is bulleted or numbered, and how.
void RtfInterpreter::legacyListWord(QByteArrayView word, std::optional<int> parameter)
{
    if (m_groups.size() < 2)
        return;
    ParagraphFormat& paragraph = m_groups[m_groups.size() - 2].paragraph;
    if (word == "pnlvlblt") {
        paragraph.legacyMarker = QStringLiteral("{disc}");
    } else if (word == "pnlvl" && parameter) {
        // \pnlvl counts from 1, so \pnlvl1 becomes level 0 and \pnlvl9 level 8, the highest kept.
        paragraph.legacyLevel = std::clamp(*parameter - 1, 0, 8);
    } else if (word == "pnlvlbody" || word == "pnlvlcont") {
        paragraph.legacyLevel = 0;
    } else if (word == "pndec" || word == "pnucrm" || word == "pnlcrm" || word == "pnucltr" || word == "pnlcltr") {
        // A bullet wins over number words in either order, since \pnlvlblt sets its marker without
        // a check.
        if (paragraph.legacyMarker == QStringLiteral("{disc}"))
            return;
        paragraph.legacyMarker = word == "pndec" ? QStringLiteral("{decimal}.")
            : word == "pnucrm"                   ? QStringLiteral("{upper-roman}.")
            : word == "pnlcrm"                   ? QStringLiteral("{lower-roman}.")
            : word == "pnucltr"                  ? QStringLiteral("{upper-alpha}.")
                                                 : QStringLiteral("{lower-alpha}.");
    }
}

// The footnote's text, read where it stood, becomes the inline note.
void RtfInterpreter::finishFootnote()
{
    flush();
    // Takes the start and leaves -1 for no open note. The separation returned is used when
    // emitText() next adds to the body.
    m_noteSeparation = InlineNote::footnoteAtEnd(m_text, std::exchange(m_footnoteStart, -1));
}

void RtfInterpreter::insertAttachment(std::shared_ptr<const TextAttachment> attachment)
{
    // Tests the enclosing group: hidden text or a destination other than the body takes no
    // attachment.
    if (top().destination != Destination::Text || top().character.hidden)
        return;
    TextAttributes attributes = currentAttributes();
    attributes.attachment = std::move(attachment);
    m_text.append(QString(AttributedText::attachmentCharacter), attributes);
}

void RtfInterpreter::finishPicture()
{
    const QByteArray data = std::exchange(m_pictureData, {});
    if (data.isEmpty() || m_pictureType == PictureType::Unsupported)
        return;
    // imageHTML() picks the media type from the extension of this name.
    const bool png = m_pictureType == PictureType::Png;
    insertAttachment(std::make_shared<const TextAttachment>(
        TextAttachment{data, png ? QStringLiteral("picture.png") : QStringLiteral("picture.jpg")}));
}

void RtfInterpreter::finishAttachment()
{
    const QString name = m_attachmentName.trimmed();
    // A file that cannot be read leaves the attachment without contents, and imageHTML() then
    // writes nothing.
    insertAttachment(std::make_shared<const TextAttachment>(TextAttachment{packageFile(name), name}));
    top().dropAttachmentPlaceholder = true;
}

// A file of the package, only when the name stays inside the package: the
// name comes from the document and must not reach other files.
std::optional<QByteArray> RtfInterpreter::packageFile(const QString& name) const
{
    if (m_packageFolder.isEmpty() || name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") || name.contains(u'/'))
        return std::nullopt;
    // Symbolic links are resolved on both sides. A link inside the package that leads elsewhere
    // has a canonical parent other than the package folder and is refused.
    const QString package = QFileInfo(m_packageFolder).canonicalFilePath();
    const QFileInfo file(QDir(m_packageFolder).filePath(name));
    if (package.isEmpty() || !file.isFile() || QFileInfo(file.canonicalFilePath()).path() != package)
        return std::nullopt;
    QFile reader(file.filePath());
    if (!reader.open(QIODevice::ReadOnly))
        return std::nullopt;
    return reader.readAll();
}

const RtfInterpreter::Font* RtfInterpreter::currentFont() const
{
    // A negative number means that no \f is in force, so the \deff font applies; null comes back
    // when the font table lacks the number.
    const int fontNumber = m_groups.back().character.font >= 0 ? m_groups.back().character.font : m_defaultFont;
    const auto font = m_fonts.find(fontNumber);
    return font != m_fonts.end() ? &font->second : nullptr;
}

int RtfInterpreter::currentCodePage() const
{
    const Font* font = currentFont();
    if (font && font->codePage > 0)
        return font->codePage;
    return m_documentCodePage;
}

QString RtfInterpreter::currentSymbolFont() const
{
    // Font names and field instructions are read as they are written.
    const Destination destination = m_groups.back().destination;
    if (destination != Destination::Text && destination != Destination::ListText
        && destination != Destination::LevelMarker)
        return {};
    const Font* font = currentFont();
    if (!font || !SymbolFonts::isSymbolFont(font->name))
        return {};
    return font->name.trimmed();
}

TextAttributes RtfInterpreter::currentAttributes() const
{
    const Group& group = m_groups.back();
    const CharacterFormat& format = group.character;
    const Font* font = currentFont();

    TextAttributes attributes;
    // Sizes are half-points: 25 gives 12.5. A font is set even when the table lacks it, with an
    // empty name, so size, bold and italic are kept.
    attributes.font = TextFont{font ? font->name.trimmed() : QString(), format.halfPoints / 2.0, format.bold, format.italic};
    attributes.underlineStyle = format.underline;
    attributes.strikethroughStyle = format.strikethrough;
    attributes.link = group.link;
    return attributes;
}
