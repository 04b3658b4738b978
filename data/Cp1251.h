#pragma once
// Windows-1251, the code page of Cyrillic text in files of older versions (RTF, databases
// without a character set).

#include <QByteArray>
#include <QChar>
#include <QString>

namespace cp1251 {

QChar character(unsigned char c);
QString decode(const QByteArray &bytes);

} // namespace cp1251
