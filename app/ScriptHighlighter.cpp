/*
 * Colours one editor line at a time for QSyntaxHighlighter, scanning left to right and taking the
 * first rule that fits at each position: comments, strings, numbers, words, runs of non-ASCII
 * text, then single symbols. A { } or (* *) comment still open at a line's end is passed to the
 * next line through the block state, and that line's scan starts by looking for where the comment
 * closes. Words are looked up lowercased in a set built once from kWords, which ReservedWords
 * hands out in their listed spelling.
 */
#include "app/ScriptHighlighter.h"

#include <QColor>
#include <QSet>
#include <QTextCharFormat>

namespace {

// The coloured words in their listed spelling; the count is checked below, so adding or dropping
// an entry fails to compile until the assert changes with it.
const char* const kWords[] = {
    "ActivePage", "AddCheckBox", "AddEdit", "AddImage", "AddLabel", "and", "AnsiLowerCase", "AnsiUpperCase", "Arc",
    "ArcArcCross", "ArcCos", "ArcSin", "ArcTan", "array", "ArrowText", "Beep", "begin", "Boolean", "Break", "case",
    "CheckBoxChecked", "Chr", "Circle", "CompareStr", "CompareText", "const", "ContInfo", "Continue", "ContSeek",
    "Copy", "Cos", "DebFloat", "DebInt", "DebStr", "Delete", "DimDistance", "DimHorizon", "DimVertical", "div", "do",
    "Double", "downto", "else", "EncodeDate", "EncodeTime", "end", "erase", "Exit", "Exp", "False", "FloatToStr",
    "FloatToStrF", "for", "Format", "FormatDateTime", "Frac", "function", "GetActivePage", "GetArcInfo",
    "GetDimParmA", "GetDimParmB", "GetDimParmC", "GetDimParmD", "GetDimParmE", "GetDimParmF", "GetDimScale",
    "GetDlgText", "GetLineInfo", "GetLineType", "GetMousePos", "GetPos", "GetScale", "GetSysLineType",
    "GetSysPenNo", "Hit", "if", "in", "IncMonth", "InitDlg", "InitEditor", "InputFloat", "InputInt", "inputStr",
    "Insert", "Int", "Integer", "IntToHex", "IntToStr", "IntToStrF", "Length", "Line", "LineArcCross",
    "LineLineCross", "LineType", "Log", "LowerCase", "Message", "mod", "MsgBox", "nil", "not", "Now", "of",
    "OkMsgBox", "or", "PenNo", "Pi", "Point", "Pos", "procedure", "program", "Randomize", "read", "readln", "Real",
    "record", "repeat", "Result", "Rondom", "Rotation", "Round", "set", "ShowDlg", "Sin", "Sqr", "Sqrt", "String",
    "StrToFloat", "StrToInt", "StrToIntDef", "Symbol", "Tan", "Text", "then", "Time", "to", "True", "Trunc", "type",
    "unit", "until", "UpperCase", "uses", "var", "while", "with", "write", "writeln",
};
static_assert(std::size(kWords) == 148);

// Built on first use and kept for the program's lifetime; every word is stored lowercased, so a
// lowercased token matches any spelling, e.g. BEGIN, Begin and begin.
const QSet<QString>& WordSet()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* w : kWords) set.insert(QString::fromLatin1(w).toLower());
        return set;
    }();
    return words;
}

QTextCharFormat ColourFormat(const QColor& colour)
{
    QTextCharFormat f;
    f.setForeground(colour);
    return f;
}

// Block states: inside a { } comment, inside a (* *) comment.
constexpr int kInBrace = 1;
// Both are above zero because previousBlockState() gives -1 for a block that has no state yet, and
// 0 here means no open comment.
constexpr int kInParen = 2;

bool IsWordStart(QChar c) { return c.unicode() < 0x80 && (c.isLetter() || c == u'_'); }
bool IsWordPart(QChar c) { return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'_'); }

} // namespace

TScriptHighlighter::TScriptHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

std::span<const char* const> TScriptHighlighter::ReservedWords() { return kWords; }

void TScriptHighlighter::highlightBlock(const QString& text)
{
    static const QTextCharFormat reserved = ColourFormat(Qt::blue), comment = ColourFormat(QColor(0, 255, 0)),
                                 number = ColourFormat(QColor(0, 128, 128)), string = ColourFormat(Qt::black),
                                 symbol = ColourFormat(QColor(255, 0, 255)), wide = ColourFormat(QColor(0, 128, 0));
    const int n = static_cast<int>(text.size());
    int i = 0;
    // The -1 of a first or unstated block is read as 0.
    int state = previousBlockState() > 0 ? previousBlockState() : 0;
    // Reset first so that a line whose carried comment closes ends with state 0; a changed state
    // makes QSyntaxHighlighter recolour the following line as well.
    setCurrentBlockState(0);
    // A comment carried over from the line before.
    if (state != 0) {
        // The first closer ends the comment: comments do not nest, so a { inside a { } comment is
        // plain comment text.
        const int close = state == kInBrace ? static_cast<int>(text.indexOf(u'}'))
                                            : static_cast<int>(text.indexOf(QStringLiteral("*)")));
        if (close < 0) {
            setFormat(0, n, comment);
            setCurrentBlockState(state);
            return;
        }
        // E.g. state kInParen and text "ab*) x": close is 2, so i becomes 4 and columns 0 to 3 are
        // coloured as comment.
        i = close + (state == kInBrace ? 1 : 2);
        setFormat(0, i, comment);
    }
    while (i < n) {
        const QChar c = text[i];
        if (c == u'{' || (c == u'(' && i + 1 < n && text[i + 1] == u'*')) {
            const bool brace = c == u'{';
            // The search starts after the opener, so in "(*)" the * of the opener cannot also
            // close it.
            const int close = brace ? static_cast<int>(text.indexOf(u'}', i + 1))
                                    : static_cast<int>(text.indexOf(QStringLiteral("*)"), i + 2));
            if (close < 0) {
                setFormat(i, n - i, comment);
                setCurrentBlockState(brace ? kInBrace : kInParen);
                return;
            }
            const int end = close + (brace ? 1 : 2);
            setFormat(i, end - i, comment);
            i = end;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            // A // comment ends with the line and never carries state.
            setFormat(i, n - i, comment);
            return;
        } else if (c == u'\'') {
            int j = i + 1;
            while (j < n && text[j] != u'\'') ++j;
            // An unclosed string runs to the line's end: for "'ab" n is 3, j stops at 3 and end is
            // min(3, 4) = 3. A doubled quote ends one string and starts another, both coloured
            // alike.
            const int end = std::min(n, j + 1);
            setFormat(i, end - i, string);
            i = end;
        } else if (c.isDigit() || (c == u'$' && i + 1 < n && text[i + 1].isLetterOrNumber()) ||
                   (c == u'#' && i + 1 < n && text[i + 1].isDigit())) {
            // $ before a letter or digit and # before a digit also start a number, and then every
            // ASCII letter, digit or dot joins it, so "1.5e3", "$1F" and "#13" are each one run
            // and "12ab" is coloured whole.
            int j = i + 1;
            while (j < n && text[j].unicode() < 0x80 && (text[j].isLetterOrNumber() || text[j] == u'.')) ++j;
            setFormat(i, j - i, number);
            i = j;
        } else if (IsWordStart(c)) {
            int j = i + 1;
            while (j < n && IsWordPart(text[j])) ++j;
            // Words outside the set keep the default format.
            if (WordSet().contains(text.mid(i, j - i).toLower())) setFormat(i, j - i, reserved);
            i = j;
        } else if (c.unicode() >= 0x80) {
            int j = i + 1;
            while (j < n && text[j].unicode() >= 0x80) ++j;
            setFormat(i, j - i, wide);
            i = j;
        } else {
            // Whitespace is stepped over uncoloured; any other ASCII character is coloured alone,
            // so ":=" gets two one-character spans.
            if (!c.isSpace()) setFormat(i, 1, symbol);
            ++i;
        }
    }
}
