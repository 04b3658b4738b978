#pragma once
// Windows-1251, the code page of Cyrillic text in files of older versions (RTF, databases
// without a character set, the client-bank files of Kazakh banks).

#include <QByteArray>
#include <QChar>
#include <QString>

namespace cp1251 {

QChar character(unsigned char c);
QString decode(const QByteArray &bytes);
// Text for a file in Windows-1251. The Kazakh letters the code page lacks are written as
// the nearest Russian ones (Ә as А, Қ as К …), any other missing character as "?".
QByteArray encode(const QString &text);

} // namespace cp1251
