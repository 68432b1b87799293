/*
 * Cuts the bytes into tokens in one forward pass, with the read position as the only state. Each
 * call looks at the byte there, and a backslash hands over to the control word reader. Word and
 * text tokens cut from the input are views into it, so the input must outlive them. Binary data
 * has no marking of its own: the caller has to take it right after its control word, before asking
 * for the next token.
 */
#include "RtfTokenizer.h"

#include <algorithm>
#include <climits>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

RtfToken RtfTokenizer::next()
{
    while (m_position < m_bytes.size()) {
        const char c = m_bytes[m_position];
        if (c == '{') {
            ++m_position;
            return RtfToken(RtfToken::GroupStart);
        }
        if (c == '}') {
            ++m_position;
            return RtfToken(RtfToken::GroupEnd);
        }
        if (c == '\\')
            return controlWord();
        // Bare line ends carry no text, so a run of text broken by one arrives as two Text tokens.
        if (c == '\r' || c == '\n') {
            ++m_position;
            continue;
        }
        const qsizetype start = m_position;
        while (m_position < m_bytes.size()) {
            const char d = m_bytes[m_position];
            if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n')
                break;
            ++m_position;
        }
        RtfToken token(RtfToken::Text);
        token.text = m_bytes.sliced(start, m_position - start);
        return token;
    }
    return RtfToken(RtfToken::End);
}

RtfToken RtfTokenizer::controlWord()
{
    ++m_position;  // the backslash
    if (m_position >= m_bytes.size())
        return RtfToken(RtfToken::End);
    const char first = m_bytes[m_position];

    if (!isLetter(first)) {
        ++m_position;
        // A backslash before a line end is a paragraph mark.
        if (first == '\r' || first == '\n') {
            RtfToken token(RtfToken::ControlWord);
            token.word = "par";
            return token;
        }
        // With \'e9 the byte is 14 * 16 + 9 = 233. Without two hex digits this falls through to a
        // symbol token for the quote, and what follows it is read as ordinary input.
        if (first == '\'' && m_position + 1 < m_bytes.size()) {
            const int high = hexDigitValue(m_bytes[m_position]);
            const int low = hexDigitValue(m_bytes[m_position + 1]);
            if (high >= 0 && low >= 0) {
                m_position += 2;
                RtfToken token(RtfToken::HexByte);
                token.byte = static_cast<unsigned char>(high * 16 + low);
                return token;
            }
        }
        RtfToken token(RtfToken::ControlSymbol);
        token.symbol = first;
        return token;
    }

    RtfToken token(RtfToken::ControlWord);
    const qsizetype start = m_position;
    while (m_position < m_bytes.size() && isLetter(m_bytes[m_position]))
        ++m_position;
    token.word = m_bytes.sliced(start, m_position - start);

    bool negative = false;
    // A minus sign belongs to the number only if a digit follows; otherwise it stays in the input
    // as text.
    if (m_position + 1 < m_bytes.size() && m_bytes[m_position] == '-' && isDigit(m_bytes[m_position + 1])) {
        negative = true;
        ++m_position;
    }
    if (m_position < m_bytes.size() && isDigit(m_bytes[m_position])) {
        qint64 value = 0;
        while (m_position < m_bytes.size() && isDigit(m_bytes[m_position])) {
            // Capping at every digit keeps long numbers from overflowing. The cap is one above
            // INT_MAX so that -2147483648 can still be reached.
            value = std::min<qint64>(value * 10 + (m_bytes[m_position] - '0'), qint64(INT_MAX) + 1);
            ++m_position;
        }
        token.parameter = int(std::clamp<qint64>(negative ? -value : value, INT_MIN, INT_MAX));
    }
    // One space ends the control word and is swallowed; a second one is text.
    if (m_position < m_bytes.size() && m_bytes[m_position] == ' ')
        ++m_position;
    return token;
}

QByteArrayView RtfTokenizer::takeBinary(qint64 count)
{
    const qint64 available = m_bytes.size() - m_position;
    // A negative count takes nothing, and the position never passes the end.
    const qsizetype length = qsizetype(std::clamp<qint64>(count, 0, available));
    const QByteArrayView data = m_bytes.sliced(m_position, length);
    m_position += length;
    return data;
}

int RtfTokenizer::hexDigitValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
