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
// RTF as compact HTML (bold, italic, underline, paragraphs; Cyrillic in code page 1251 or \u).
QString rtfToHtml(const QString &rtf);

} // namespace richtext
