#pragma once
// The colouring of the script window's editor: the script language's reserved words and the
// drawing system's function names blue, comments lime, numbers teal, strings black, symbols
// fuchsia, double-byte text green, everything else black. Words are matched without regard to
// case, as the language reads them.
#include <QSyntaxHighlighter>

#include <span>

class QTextDocument;

class TScriptHighlighter : public QSyntaxHighlighter {
public:
    explicit TScriptHighlighter(QTextDocument* document);

    // The words coloured blue.
    static std::span<const char* const> ReservedWords();

protected:
    void highlightBlock(const QString& text) override;
};
