/*
 * Reads client-bank exchange files into File and Document values, and writes one payment order
 * back in the same format. read checks the size and hands the bytes to parse. parse picks the
 * encoding with decode, then walks the lines with a small state machine from the header to
 * КонецФайла, gathering each document's fields into a hash keyed by the upper-cased name. At each
 * КонецДокумента, documentOf turns those fields into a Document, choosing among the banks'
 * different spellings and checking dates, amounts and characters. Every problem throws Failure
 * through fail, so a file loads whole or not at all.
 */
#include "data/BankExchange.h"

#include "data/CodePage.h"
#include "data/FileProblem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace bank {

namespace {

// parse compares the first non-empty line with this in any letter case, and writePaymentOrder
// writes it as its first line.
const QString Header = QStringLiteral("1CClientBankExchange");

// A value with the 1-based file line it came from, so that messages can point at it.
struct Field {
    QString value;
    int line = 0;
};
using Fields = QHash<QString, Field>; // names upper case

// 50 shifted left by 20 bits, that is 50 MiB; read shifts it back to print 50 in its message.
constexpr qint64 MaxStatementBytes = 50 << 20;

// Every reading error goes through here, so each message names the file and says that nothing was
// loaded.
[[noreturn]] void fail(const QString &name, const QString &what)
{
    throw Failure(QStringLiteral("ВЫПИСКА «%1» НЕ ПРОЧИТАНА: %2. НИЧЕГО НЕ ЗАГРУЖЕНО.").arg(name, what));
}

// Stateless makes an incomplete sequence at the end of the bytes an error, instead of being held
// back for more input.
bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = d(bytes);
    return !d.hasError();
}

// Bytes of a one-byte code page that are UTF-8 text with letters beyond ASCII: such a line
// was written in UTF-8.
bool isUtf8Text(const QByteArray &bytes)
{
    // Pure ASCII also decodes as UTF-8, so at least one byte of 0x80 or above is required before a
    // line counts as UTF-8.
    const bool wide = std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return wide && isUtf8(bytes);
}

// A line that only a document holds (its fields, the opening and closing lines of a
// section), met where no document is open. Keys of a file's head vary from bank to bank and
// are left alone.
bool outsideDocument(const QString &key)
{
    static const QStringList fields = {QStringLiteral("НОМЕР"), QStringLiteral("СУММА"), QStringLiteral("НАЗНАЧЕНИЕПЛАТЕЖА"),
                                       QStringLiteral("КОДНАЗНАЧЕНИЯПЛАТЕЖА"), QStringLiteral("КНП")};
    // The bare key ПОЛУЧАТЕЛЬ passes, while ПОЛУЧАТЕЛЬИИК or ПОЛУЧАТЕЛЬБАНК fails. Keys beginning
    // with СЕКЦИЯ or КОНЕЦ reach this only when parse has not matched them as a known section
    // marker.
    return fields.contains(key) || key.startsWith(QStringLiteral("ПЛАТЕЛЬЩИК"))
           || (key.startsWith(QStringLiteral("ПОЛУЧАТЕЛЬ")) && key != QStringLiteral("ПОЛУЧАТЕЛЬ"))
           || (key.startsWith(QStringLiteral("СЕКЦИЯ")) || key.startsWith(QStringLiteral("КОНЕЦ")));
}

// The value of "Кодировка=" in a text decoded one way, empty when that way does not show it.
QString declaredEncoding(const QString &text)
{
    // Multiline mode anchors the match at any line start, so the word inside another value is not
    // taken. Upper-casing the capture lets "dos" match "DOS".
    static const QRegularExpression re(QStringLiteral("^\\s*кодировка\\s*=\\s*(\\S+)"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// Declared ahead because decode calls it before its definition.
QString decodeAsDeclared(const QByteArray &bytes, QString *encoding);

// A file whose encoding is not declared (or declared wrong) is read in the one its own words
// come out in: the words every statement holds.
QString decode(const QByteArray &bytes, QString *encoding)
{
    // A decoding counts as right when it holds one of these two words. In a wrong code page their
    // Cyrillic letters come out as other characters, and the test fails.
    const auto readable = [](const QString &text) {
        return text.contains(QStringLiteral("КонецФайла"), Qt::CaseInsensitive)
               || text.contains(QStringLiteral("СекцияДокумент"), Qt::CaseInsensitive);
    };
    // The declared or detected encoding wins when its text is readable. Otherwise CP866,
    // Windows-1251, UTF-8 and both UTF-16 byte orders are tried in turn, and the first readable
    // one names the encoding.
    const QString first = decodeAsDeclared(bytes, encoding);
    if (readable(first))
        return first;
    for (const auto &[name, text] : {std::pair{QStringLiteral("DOS"), cp866::decode(bytes)},
                                     std::pair{QStringLiteral("Windows"), cp1251::decode(bytes)},
                                     std::pair{QStringLiteral("UTF-8"), QString::fromUtf8(bytes)}}) {
        if (readable(text)) {
            *encoding = name;
            return text;
        }
    }
    // UTF-16 either way round, with its mark or without (the decoder drops the mark)
    for (const auto order : {QStringDecoder::Utf16LE, QStringDecoder::Utf16BE}) {
        QStringDecoder utf16(order);
        const QString text = utf16(bytes);
        if (readable(text)) {
            *encoding = QStringLiteral("UTF-16");
            return text;
        }
    }
    // No decoding shows the words, so the first attempt is kept. parse can then never meet a
    // КонецФайла line, and it throws.
    return first;
}

QString decodeAsDeclared(const QByteArray &bytes, QString *encoding)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    // A UTF-8 byte-order mark settles the encoding before anything else, and the mark is cut off
    // the text.
    if (bytes.startsWith(bom)) {
        *encoding = QStringLiteral("UTF-8");
        return QString::fromUtf8(bytes.mid(bom.size()));
    }
    // Scans for any byte of 0x80 or above; the first one ends the scan.
    bool ascii = true;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    // Cyrillic text in a one-byte code page is hardly ever valid UTF-8
    if (!ascii && isUtf8(bytes)) {
        *encoding = QStringLiteral("UTF-8");
        // High bytes that form valid UTF-8 are read as UTF-8, whatever a Кодировка line says.
        return QString::fromUtf8(bytes);
    }
    // "Кодировка" is itself Cyrillic, so in a CP866 file its bytes read as other letters under
    // Windows-1251 and the regex misses. In that case the CP866 reading is searched as well.
    const QString windows = cp1251::decode(bytes);
    QString declared = declaredEncoding(windows);
    if (declared.isEmpty()) {
        const QString dos = cp866::decode(bytes);
        if (declaredEncoding(dos) == QLatin1String("DOS")) {
            *encoding = QStringLiteral("DOS");
            return dos;
        }
    }
    if (declared == QLatin1String("DOS")) {
        *encoding = QStringLiteral("DOS");
        return cp866::decode(bytes);
    }
    *encoding = QStringLiteral("Windows");
    return windows;
}

// A value as banks quote it: ТОО ""Ромашка"", or the whole value in quotes.
QString unquoted(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) {
        QString inner = v.mid(1, v.size() - 2);
        // Outer quotes are dropped only when the inside holds nothing but doubled quotes. For
        // example, "ТОО ""Ромашка""" becomes ТОО "Ромашка". A value such as "А" и "Б" keeps its
        // quotes, because the inside has lone quotes.
        if (!QString(inner).remove(QStringLiteral("\"\"")).contains(QLatin1Char('"')))
            return inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    return v.replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// Returns the first listed name that is present with a non-empty value. An empty field counts as
// absent, so the next spelling is tried.
const Field *firstOf(const Fields &f, std::initializer_list<const char16_t *> names)
{
    for (const char16_t *n : names) {
        const auto it = f.constFind(QString::fromUtf16(n));
        if (it != f.cend() && !it->value.isEmpty())
            return &*it;
    }
    return nullptr;
}

QString text(const Fields &f, std::initializer_list<const char16_t *> names)
{
    const Field *x = firstOf(f, names);
    return x ? x->value : QString();
}

double amountOf(const Field &f, const QString &name)
{
    QString t = f.value;
    // Spaces and non-breaking spaces are removed and a comma becomes a point, so "1 234,5" turns
    // into "1234.5" and yields 1234.5. A minus sign or a third decimal fails the match.
    t.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).replace(QLatin1Char(','), QLatin1Char('.'));
    // tenge and tiyn: at most 15 digits before the point and 2 after it
    static const QRegularExpression re(QStringLiteral("^\\d{1,15}(\\.\\d{1,2})?$"));
    if (!re.match(t).hasMatch())
        fail(name, QStringLiteral("СТРОКА %1: СУММА «%2» НЕ ЧИТАЕТСЯ (НЕ БОЛЕЕ 15 ЦИФР И 2 ЗНАКОВ ПОСЛЕ ЗАПЯТОЙ)")
                       .arg(f.line)
                       .arg(printable(f.value)));
    return t.toDouble();
}

QDate dateOf(const Field &f, const QString &name)
{
    // Only the first word is kept, so "05.03.2024 10:15" is read as its date.
    const QString t = f.value.section(QLatin1Char(' '), 0, 0);
    // The first format that parses wins. "d.M.yyyy" takes "5.3.2024", which "dd.MM.yyyy" rejects.
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "yyyy-MM-dd"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (!d.isValid())
            continue;
        if (QLatin1String(format) == QLatin1String("dd.MM.yy"))
            d = d.addYears(100); // "26" is 2026
        // a payment of this program's time: from 2000 to the end of next year
        const int last = QDate::currentDate().year() + 1;
        // The upper bound moves with today's date, so the same file can pass one year and fail in
        // a later one.
        if (d.year() < 2000 || d.year() > last)
            fail(name, QStringLiteral("СТРОКА %1: ДАТА «%2» ВНЕ 2000–%3 ГОДОВ").arg(f.line).arg(printable(f.value)).arg(last));
        return d;
    }
    fail(name, QStringLiteral("СТРОКА %1: ДАТА «%2» НЕ ЧИТАЕТСЯ").arg(f.line).arg(printable(f.value)));
}

Document documentOf(const Fields &f, int line, const QString &kind, const QString &name)
{
    // the books hold the basic plane of characters only: a payment whose text has one beyond
    // it (an emoji in a purpose) is named here, never stored altered
    for (auto it = f.cbegin(); it != f.cend(); ++it)
        for (const QChar c : it.value().value)
            if (c.isSurrogate())
                fail(name, QStringLiteral("СТРОКА %1: В ПОЛЕ %2 ЕСТЬ ЗНАК, КОТОРЫЙ ПРОГРАММА НЕ ХРАНИТ (ЭМОДЗИ ИЛИ РЕДКИЙ ЗНАК); "
                                          "ТЕКСТ БЫЛ БЫ ЗАПИСАН ИСКАЖЕННЫМ")
                                .arg(it.value().line)
                                .arg(it.key()));
    // Reached only when no field holds a surrogate half, so every stored text is in the basic
    // plane.
    Document d;
    d.line = line;
    d.kind = kind;
    d.number = text(f, {u"НОМЕР", u"НОМЕРДОКУМЕНТА"});
    // A date is required; it is the first non-empty of the three spellings.
    const Field *date = firstOf(f, {u"ДАТА", u"ДАТАДОКУМЕНТА", u"ДАТАОПЕРАЦИИ"});
    if (!date)
        fail(name, QStringLiteral("СТРОКА %1: В ДОКУМЕНТЕ НЕТ ДАТЫ").arg(line));
    d.date = dateOf(*date, name);
    if (const Field *sum = firstOf(f, {u"СУММА"})) {
        d.amount = amountOf(*sum, name);
    }
    const Field *in = firstOf(f, {u"СУММАПРИХОД"});
    const Field *out = firstOf(f, {u"СУММАРАСХОД"});
    // СуммаПриход decides the flow before СуммаРасход. СУММА keeps priority as the amount. For
    // example, with no СУММА, СуммаПриход=0 and СуммаРасход=500, the flow is Out and the amount is
    // 500.
    const double inSum = in ? amountOf(*in, name) : 0, outSum = out ? amountOf(*out, name) : 0;
    if (inSum > 0) {
        d.flow = Document::Flow::In;
        if (d.amount == 0)
            d.amount = inSum;
    } else if (outSum > 0) {
        d.flow = Document::Flow::Out;
        if (d.amount == 0)
            d.amount = outSum;
    }
    // Any non-empty sum field satisfies this, even "0". Only empty or absent sum fields fail.
    if (!firstOf(f, {u"СУММА", u"СУММАПРИХОД", u"СУММАРАСХОД"}))
        fail(name, QStringLiteral("СТРОКА %1: В ДОКУМЕНТЕ НЕТ СУММЫ").arg(line));

    // In each list the first name is preferred, and a later spelling is used only when the earlier
    // ones are empty.
    d.payerName = text(f, {u"ПЛАТЕЛЬЩИКНАИМЕНОВАНИЕ", u"ПЛАТЕЛЬЩИК", u"ПЛАТЕЛЬЩИК1"});
    d.payerBin = normalized(text(f, {u"ПЛАТЕЛЬЩИКБИН_ИИН", u"ПЛАТЕЛЬЩИКБИН", u"ПЛАТЕЛЬЩИКИИН"}));
    d.payerAccount = normalized(text(f, {u"ПЛАТЕЛЬЩИКИИК", u"ПЛАТЕЛЬЩИКСЧЕТ", u"ПЛАТЕЛЬЩИКРАСЧСЧЕТ"}));
    d.payerBik = text(f, {u"ПЛАТЕЛЬЩИКБИК", u"ПЛАТЕЛЬЩИКБАНКБИК"});
    d.payerBank = text(f, {u"ПЛАТЕЛЬЩИКБАНК", u"ПЛАТЕЛЬЩИКБАНК1"});
    d.payerKbe = text(f, {u"ПЛАТЕЛЬЩИККБЕ", u"ПЛАТЕЛЬЩИККОД"});
    d.receiverName = text(f, {u"ПОЛУЧАТЕЛЬНАИМЕНОВАНИЕ", u"ПОЛУЧАТЕЛЬ", u"ПОЛУЧАТЕЛЬ1"});
    d.receiverBin = normalized(text(f, {u"ПОЛУЧАТЕЛЬБИН_ИИН", u"ПОЛУЧАТЕЛЬБИН", u"ПОЛУЧАТЕЛЬИИН"}));
    d.receiverAccount = normalized(text(f, {u"ПОЛУЧАТЕЛЬИИК", u"ПОЛУЧАТЕЛЬСЧЕТ", u"ПОЛУЧАТЕЛЬРАСЧСЧЕТ"}));
    d.receiverBik = text(f, {u"ПОЛУЧАТЕЛЬБИК", u"ПОЛУЧАТЕЛЬБАНКБИК"});
    d.receiverBank = text(f, {u"ПОЛУЧАТЕЛЬБАНК", u"ПОЛУЧАТЕЛЬБАНК1"});
    d.receiverKbe = text(f, {u"ПОЛУЧАТЕЛЬКБЕ", u"ПОЛУЧАТЕЛЬКОД"});
    // a statement may name only its own account, the flow telling which side it is
    const QString own = normalized(text(f, {u"РАСЧСЧЕТ"}));
    if (!own.isEmpty()) {
        if (d.flow == Document::Flow::In && d.receiverAccount.isEmpty())
            d.receiverAccount = own;
        if (d.flow == Document::Flow::Out && d.payerAccount.isEmpty())
            d.payerAccount = own;
    }
    d.purpose = text(f, {u"НАЗНАЧЕНИЕПЛАТЕЖА", u"НАЗНАЧЕНИЕ"});
    d.knp = text(f, {u"КОДНАЗНАЧЕНИЯПЛАТЕЖА", u"КНП"});
    d.kbk = text(f, {u"КБК"});
    // Optional, but when present it obeys the same formats and year range as the main date.
    if (const Field *v = firstOf(f, {u"ДАТАВАЛЮТИРОВАНИЯ"}))
        d.valueDate = dateOf(*v, name);
    return d;
}

} // namespace

QString normalized(const QString &id)
{
    // Ordinary and non-breaking spaces are removed, so " kz12 34 " and "KZ1234" compare equal
    // after upper-casing.
    QString t = id;
    t.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
    return t.toUpper();
}

File parse(const QByteArray &bytes, const QString &name)
{
    File file;
    const QString all = decode(bytes, &file.encoding);
    const QStringList lines = all.split(QLatin1Char('\n'));

    // Start is before the header line, Top is in the head or between sections, Accounts is inside
    // an account section, and Document is inside a document. Done stops the loop, so lines after
    // КонецФайла are never examined.
    enum class In { Start, Top, Accounts, Document, Done } state = In::Start;
    Fields fields;
    QString kind;
    int sectionLine = 0, lastLine = 0;
    for (int i = 0; i < lines.size() && state != In::Done; ++i) {
        // Removing CR makes CRLF and LF files split alike. Blank lines still count toward the
        // 1-based numbers used in messages.
        const QString line = QString(lines[i]).remove(QLatin1Char('\r')).trimmed();
        const int number = i + 1;
        if (line.isEmpty())
            continue;
        // Kept for the truncation message: the last non-empty line read.
        lastLine = number;
        if (state == In::Start) {
            if (line.compare(Header, Qt::CaseInsensitive) != 0)
                fail(name, QStringLiteral("ЭТО НЕ ФАЙЛ ОБМЕНА С БАНКОМ (В ПЕРВОЙ СТРОКЕ НЕТ «%1»)").arg(Header));
            state = In::Top;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // A line without "=" becomes a key with an empty value, so markers like КонецДокумента
        // work with or without one.
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed().toUpper();
        const QString value = eq < 0 ? QString() : unquoted(line.mid(eq + 1));
        // a line pasted from a text of another encoding (its words would come out garbled,
        // and a document it begins would vanish from the listing)
        if (file.encoding == QLatin1String("Windows") && isUtf8Text(cp1251::encode(line)))
            fail(name, QStringLiteral("СТРОКА %1 ЗАПИСАНА В КОДИРОВКЕ UTF-8, А ФАЙЛ — В WINDOWS-1251").arg(number));

        // Section markers are matched before the state-dependent branches. A СекцияДокумент or
        // КонецФайла inside an open document is therefore an error, not a field.
        if (key == QStringLiteral("КОНЕЦФАЙЛА")) {
            if (state == In::Document)
                fail(name, QStringLiteral("СТРОКА %1: ДОКУМЕНТ СО СТРОКИ %2 НЕ ЗАКОНЧЕН").arg(number).arg(sectionLine));
            state = In::Done;
        } else if (key == QStringLiteral("СЕКЦИЯДОКУМЕНТ")) {
            if (state == In::Document)
                fail(name, QStringLiteral("СТРОКА %1: ДОКУМЕНТ СО СТРОКИ %2 НЕ ЗАКОНЧЕН").arg(number).arg(sectionLine));
            state = In::Document;
            // Fields start empty for each document, and the marker's value becomes the document's
            // kind.
            fields.clear();
            kind = value;
            sectionLine = number;
        } else if (key == QStringLiteral("КОНЕЦДОКУМЕНТА")) {
            if (state != In::Document)
                fail(name, QStringLiteral("СТРОКА %1: «КонецДокумента» БЕЗ НАЧАЛА ДОКУМЕНТА").arg(number));
            // The document is converted the moment it closes, so a bad date or amount stops the
            // whole parse.
            file.documents.push_back(documentOf(fields, sectionLine, kind, name));
            state = In::Top;
        } else if (key == QStringLiteral("СЕКЦИЯРАСЧСЧЕТ")) {
            // Lines inside an account section fall through to the same РАСЧСЧЕТ and
            // outsideDocument branches as the head.
            state = In::Accounts;
        } else if (key == QStringLiteral("КОНЕЦРАСЧСЧЕТ")) {
            state = In::Top;
        } else if (state == In::Document) {
            // a key given twice with two values: which one the bank meant cannot be told
            if (fields.contains(key) && !fields[key].value.isEmpty() && !value.isEmpty() && fields[key].value != value)
                fail(name, QStringLiteral("СТРОКА %1: «%2» УЖЕ ЗАДАНО В СТРОКЕ %3 ДРУГИМ ЗНАЧЕНИЕМ (ДОКУМЕНТ СО СТРОКИ %4)")
                               .arg(number)
                               .arg(printable(line.left(eq < 0 ? line.size() : eq)))
                               .arg(fields[key].line)
                               .arg(sectionLine));
            // Only the first non-empty value is kept. An equal or empty repeat changes nothing,
            // and an empty first value is replaced by a later one.
            if (!fields.contains(key) || fields[key].value.isEmpty())
                fields.insert(key, {value, number});
        } else if (key == QStringLiteral("РАСЧСЧЕТ") && !value.isEmpty()) {
            // Accounts from the head and from account sections are gathered normalized, each only
            // once.
            const QString account = normalized(value);
            if (!file.accounts.contains(account))
                file.accounts << account;
        } else if (outsideDocument(key)) {
            // a document whose opening line the reader does not know is told, never dropped
            fail(name, QStringLiteral("СТРОКА %1: «%2» ВНЕ ДОКУМЕНТА (НЕТ СТРОКИ «СекцияДокумент=…» ПЕРЕД НЕЙ)")
                           .arg(number)
                           .arg(printable(line.left(eq < 0 ? std::min<qsizetype>(line.size(), 60) : eq))));
        }
    }
    // No non-empty line was met at all.
    if (state == In::Start)
        fail(name, QStringLiteral("ФАЙЛ ПУСТ"));
    // Reached after the header whenever КонецФайла never came.
    if (state != In::Done)
        fail(name, QStringLiteral("ФАЙЛ ОБОРВАН ПОСЛЕ СТРОКИ %1 (НЕТ СТРОКИ «КонецФайла»)").arg(lastLine));
    return file;
}

File read(const QString &path)
{
    QFile f(path);
    const QString name = QFileInfo(path).fileName();
    // The size is taken from the open file before readAll, so an oversized file is refused without
    // loading it.
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("НЕ УДАЛОСЬ ПРОЧИТАТЬ ФАЙЛ «%1»: %2.").arg(QDir::toNativeSeparators(path), fileProblem(f, path)));
    // a statement of a year of payments is a few megabytes: a larger file is not read into memory
    if (f.size() > MaxStatementBytes)
        fail(name, QStringLiteral("ФАЙЛ БОЛЬШЕ %1 МБ, ВЫПИСКА БАНКА ТАКОЙ НЕ БЫВАЕТ").arg(MaxStatementBytes >> 20));
    return parse(f.readAll(), name);
}

QByteArray writePaymentOrder(const Document &d)
{
    QStringList out;
    // a value is one line; quotes are doubled as the banks' own files do
    const auto put = [&](const QString &key, const QString &value) {
        // simplified turns line breaks into spaces, so a value stays on its one line and cannot
        // start a new key.
        QString v = value.simplified();
        v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        out << key + QLatin1Char('=') + v;
    };
    const QString date = QStringLiteral("dd.MM.yyyy");
    out << Header;
    put(QStringLiteral("ВерсияФормата"), QStringLiteral("1.02"));
    // Declares Windows, matching the Windows-1251 encoding at the end, so decodeAsDeclared reads
    // the file back the same way.
    put(QStringLiteral("Кодировка"), QStringLiteral("Windows"));
    put(QStringLiteral("Отправитель"), QStringLiteral("ОРВЕНДА ТАЛЛИВО 1.5"));
    // Without a creation date, the document's own date is written.
    put(QStringLiteral("ДатаСоздания"), (d.created.isValid() ? d.created : d.date).toString(date));
    put(QStringLiteral("РасчСчет"), d.payerAccount);
    put(QStringLiteral("СекцияДокумент"), d.kind.isEmpty() ? QStringLiteral("Платежное поручение") : d.kind);
    put(QStringLiteral("Номер"), d.number);
    put(QStringLiteral("Дата"), d.date.toString(date));
    // Two decimals with a point: 1234.5 is written as "1234.50".
    put(QStringLiteral("Сумма"), QString::number(d.amount, 'f', 2));
    put(QStringLiteral("ПлательщикНаименование"), d.payerName);
    put(QStringLiteral("ПлательщикБИН_ИИН"), d.payerBin);
    put(QStringLiteral("ПлательщикИИК"), d.payerAccount);
    put(QStringLiteral("ПлательщикБИК"), d.payerBik);
    put(QStringLiteral("ПлательщикБанк"), d.payerBank);
    // the sender's code is КОд, the beneficiary's КБе
    put(QStringLiteral("ПлательщикКОд"), d.payerKbe);
    put(QStringLiteral("ПолучательНаименование"), d.receiverName);
    put(QStringLiteral("ПолучательБИН_ИИН"), d.receiverBin);
    put(QStringLiteral("ПолучательИИК"), d.receiverAccount);
    put(QStringLiteral("ПолучательБИК"), d.receiverBik);
    put(QStringLiteral("ПолучательБанк"), d.receiverBank);
    put(QStringLiteral("ПолучательКБе"), d.receiverKbe);
    put(QStringLiteral("КодНазначенияПлатежа"), d.knp);
    put(QStringLiteral("КБК"), d.kbk);
    put(QStringLiteral("НазначениеПлатежа"), d.purpose);
    if (d.valueDate.isValid())
        put(QStringLiteral("ДатаВалютирования"), d.valueDate.toString(date));
    out << QStringLiteral("КонецДокумента") << QStringLiteral("КонецФайла");
    // Every line, the last included, ends with CR LF.
    return cp1251::encode(out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QString printable(const QString &text)
{
    QString out = text;
    // Each character is replaced one for one, so the length is unchanged. C0 controls, DEL, C1
    // controls, line and paragraph separators, and the bidirectional embeddings, overrides and
    // isolates all become '?'.
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029 || (u >= 0x202A && u <= 0x202E)
            || (u >= 0x2066 && u <= 0x2069))
            c = QLatin1Char('?');
    }
    return out;
}

} // namespace bank
