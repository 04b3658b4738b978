/*
 * Converts between Windows-1251 bytes and Qt text, one byte or one UTF-16 unit at a time.
 * character maps a single byte and decode applies it to each byte. encode inverts it through a
 * table built once from character over the upper half, so both directions agree on every byte that
 * has a character.
 */
#include "data/Cp1251.h"

#include <QHash>

namespace cp1251 {

QChar character(unsigned char c)
{
    static const char16_t high[128] = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C,
        0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A,
        0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9,
        0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
        0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};
    // Bytes below 0x80 pass through as ASCII. From 0xC0 up the characters form one contiguous run,
    // so 0xC5 gives 0x0410 + 5, and only 0x80 to 0xBF need the table, indexed by c - 0x80.
    if (c < 0x80)
        return QChar(c);
    if (c >= 0xC0)
        return QChar(char16_t(0x0410 + (c - 0xC0)));
    return QChar(high[c - 0x80]);
}

QString decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out += character(static_cast<unsigned char>(b));
    return out;
}

QByteArray encode(const QString &text)
{
    static const QHash<char16_t, char16_t> kazakh = {
        {u'Ә', u'А'}, {u'ә', u'а'}, {u'Ғ', u'Г'}, {u'ғ', u'г'}, {u'Қ', u'К'}, {u'қ', u'к'}, {u'Ң', u'Н'},
        {u'ң', u'н'}, {u'Ө', u'О'}, {u'ө', u'о'}, {u'Ұ', u'У'}, {u'ұ', u'у'}, {u'Ү', u'У'}, {u'ү', u'у'},
        {u'Һ', u'Х'}, {u'һ', u'х'}};
    static const QHash<char16_t, char> back = [] {
        QHash<char16_t, char> b;
        for (int c = 0x80; c < 0x100; ++c)
            b.insert(character(static_cast<unsigned char>(c)).unicode(), static_cast<char>(c));
        return b;
    }();
    QByteArray out;
    out.reserve(text.size());
    // Each UTF-16 unit is looked up on its own, after the Kazakh substitution, so both halves of a
    // surrogate pair become '?'.
    for (const QChar ch : text) {
        const char16_t u = kazakh.value(ch.unicode(), ch.unicode());
        if (u < 0x80)
            out += static_cast<char>(u);
        else
            out += back.value(u, '?');
    }
    return out;
}

} // namespace cp1251
