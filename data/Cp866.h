#pragma once
// CP866, the DOS code page of Cyrillic text, in which some client-bank systems still write
// their statements ("Кодировка=DOS").

#include <QByteArray>
#include <QString>

namespace cp866 {

QString decode(const QByteArray &bytes);

} // namespace cp866
