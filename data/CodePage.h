#pragma once
// The one-byte code pages of Cyrillic text the program meets: Windows-1251 (files of older
// versions, RTF, databases without a character set, the client-bank files of Kazakh banks)
// and CP866, the DOS page some client-bank systems still write ("Кодировка=DOS"). One
// table a page, one codec for both.

#include <QByteArray>
#include <QChar>
#include <QString>

namespace codepage {

enum class Page { Windows1251, Dos866 };

QChar character(Page page, unsigned char c);
QString decode(Page page, const QByteArray &bytes);
// Text for a file in the page. The Kazakh letters the page lacks are written as the nearest
// Russian ones (Ә as А, Қ as К …), any other missing character as "?".
QByteArray encode(Page page, const QString &text);

} // namespace codepage

namespace cp1251 {
inline QChar character(unsigned char c) { return codepage::character(codepage::Page::Windows1251, c); }
inline QString decode(const QByteArray &bytes) { return codepage::decode(codepage::Page::Windows1251, bytes); }
inline QByteArray encode(const QString &text) { return codepage::encode(codepage::Page::Windows1251, text); }
} // namespace cp1251

namespace cp866 {
inline QString decode(const QByteArray &bytes) { return codepage::decode(codepage::Page::Dos866, bytes); }
} // namespace cp866
