#pragma once
// Formatted text of a column (the subject of a contract): kept as compact HTML; text of
// older files may be RTF or plain text and is read as well.

#include <QString>

class QTextDocument;

namespace richtext {

// Any stored form (compact HTML, RTF, plain text) as HTML for a text document.
QString toHtml(const QString &stored);
// A document as compact HTML with paragraphs, line breaks, bold, italic and underline only.
QString compactHtml(const QTextDocument *doc);
// Any stored form as an HTML fragment to set inside a sentence: its paragraphs become line
// breaks; bold, italic and underline stay.
QString inlineHtml(const QString &stored);
// Plain text as HTML: the special characters escaped, line ends as line breaks.
QString plainToHtml(const QString &plain);
// RTF as compact HTML (bold, italic, underline, paragraphs; Cyrillic in code page 1251 or \u).
QString rtfToHtml(const QString &rtf);

} // namespace richtext
