// Client-bank exchange files as Kazakh banks write them, and the payment order the
// program writes for them.

#include "data/BankExchange.h"
#include "data/CodePage.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace {

QByteArray inCp866(const QString &text)
{
    static const QHash<QChar, char> back = [] {
        QHash<QChar, char> b;
        for (int c = 0x80; c < 0x100; ++c)
            b.insert(cp866::decode(QByteArray(1, char(c))).at(0), char(c));
        return b;
    }();
    QByteArray out;
    for (const QChar ch : text)
        out += ch.unicode() < 0x80 ? char(ch.unicode()) : back.value(ch, '?');
    return out;
}

} // namespace

// The same payment written by different banks: the names, letter case, code page, line
// ends and quotes differ; what is read does not.
TEST(BankExchange, EveryVariantOfTheBanksReadsTheSamePayment)
{
    // Each case is one bank's rendering of the same payment: the text written with '\n' line ends,
    // the byte encoding it is stored in, and whether every '\n' is widened to CRLF before
    // encoding.
    struct Case {
        const char *what;
        QString text;
        enum { Windows, Dos, Utf8, Utf8Bom } encoding;
        bool crlf;
    };
    // These are the trailing fields that the two title-case 1C variants share. The upper-case
    // variant and the statement variant spell their own versions inline, because their keys
    // differ.
    const QString common = QStringLiteral("ПолучательИИК=KZ12 3456 7890 1234 5678\n"
                                          "НазначениеПлатежа=Оплата по счету №12 от 05.03.2026\n"
                                          "КодНазначенияПлатежа=710\nПлательщикКБЕ=17\n");
    // All four cases must yield the same values. In the text, doubled quotes inside a value
    // collapse to single ones. A value wrapped whole in quotes loses the outer pair. Spaces vanish
    // from the BIN, the IIN and the account. "120 000,50" with a space and a decimal comma reads
    // as 120000.50, the same as "120000.50".
    const Case cases[] = {
        {"1C names, Windows-1251, CRLF",
         QStringLiteral("1CClientBankExchange\nКодировка=Windows\nСекцияДокумент=Платежное поручение\nНомер=45\n"
                        "Дата=06.03.2026\nСумма=120000.50\nПлательщикНаименование=ТОО \"\"Ромашка\"\"\n"
                        "ПлательщикБИН_ИИН=123456789012\nПлательщикИИК=KZ99\n") + common +
             QStringLiteral("КонецДокумента\nКонецФайла\n"),
         Case::Windows, true},
        {"upper case sections and keys, DOS",
         QStringLiteral("1CCLIENTBANKEXCHANGE\nКОДИРОВКА=DOS\nСЕКЦИЯДОКУМЕНТ=ПЛАТЕЖНОЕ ПОРУЧЕНИЕ\nНОМЕРДОКУМЕНТА=45\n"
                        "ДАТАДОКУМЕНТА=06.03.2026\nСУММА=120000,50\nПЛАТЕЛЬЩИК=ТОО \"\"Ромашка\"\"\n"
                        "ПЛАТЕЛЬЩИКБИН=123456789012\nПЛАТЕЛЬЩИКИИК=KZ99\nПОЛУЧАТЕЛЬИИК=KZ12 3456 7890 1234 5678\n"
                        "НАЗНАЧЕНИЕПЛАТЕЖА=Оплата по счету №12 от 05.03.2026\nКОДНАЗНАЧЕНИЯПЛАТЕЖА=710\n"
                        "ПЛАТЕЛЬЩИККБЕ=17\nКОНЕЦДОКУМЕНТА\nКОНЕЦФАЙЛА\n"),
         Case::Dos, false},
        {"statement names: incoming sum, operation date, own account, UTF-8 with BOM",
         QStringLiteral("1CClientBankExchange\nКодировка=UTF-8\nСекцияРасчСчет\nРасчСчет=KZ123456789012345678\n"
                        "КонецРасчСчет\nСекцияДокумент=Выписка\nНомер=45\nДатаОперации=06.03.2026\n"
                        "СуммаПриход=120 000,50\nПлательщик1=ТОО \"Ромашка\"\nПлательщикИИН=1234 5678 9012\n"
                        "ПлательщикИИК=KZ99\nРасчСчет=KZ123456789012345678\n"
                        "НазначениеПлатежа=Оплата по счету №12 от 05.03.2026\nКНП=710\nПлательщикКБЕ=17\n"
                        "КонецДокумента\nКонецФайла\n"),
         Case::Utf8Bom, true},
        {"UTF-8 without BOM, the whole value quoted",
         QStringLiteral("1CClientBankExchange\nСекцияДокумент=Платежное поручение\nНомер=45\nДата=06.03.2026\n"
                        "Сумма=120000.50\nПлательщикНаименование=\"ТОО \"\"Ромашка\"\"\"\nПлательщикБИН_ИИН=123456789012\n"
                        "ПлательщикИИК=KZ99\n") + common + QStringLiteral("КонецДокумента\nКонецФайла\n"),
         Case::Utf8, false},
    };
    // Line ends are converted before encoding, so that in each code page the CR bytes are the ones
    // that page writes.
    for (const Case &c : cases) {
        QString text = c.text;
        if (c.crlf)
            text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        QByteArray bytes;
        switch (c.encoding) {
        case Case::Windows: bytes = cp1251::encode(text); break;
        case Case::Dos: bytes = inCp866(text); break;
        case Case::Utf8: bytes = text.toUtf8(); break;
        // The three bytes EF BB BF are the UTF-8 byte order mark, placed ahead of the text.
        case Case::Utf8Bom: bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8(); break;
        }
        // The file name given here is the one that failure messages quote, as the damaged-file
        // test checks.
        const bank::File f = bank::parse(bytes, QStringLiteral("x.txt"));
        ASSERT_EQ(f.documents.size(), 1u) << c.what;
        const bank::Document &d = f.documents[0];
        EXPECT_EQ(d.number, QStringLiteral("45")) << c.what;
        EXPECT_EQ(d.date, QDate(2026, 3, 6)) << c.what;
        EXPECT_DOUBLE_EQ(d.amount, 120000.50) << c.what;
        // EXPECT_TRUE is used here so that a mismatch also prints the name that was read,
        // converted to std::string.
        EXPECT_TRUE(d.payerName == QStringLiteral("ТОО \"Ромашка\"")) << c.what << " " << d.payerName.toStdString();
        EXPECT_EQ(d.payerBin, QStringLiteral("123456789012")) << c.what;
        // The receiver account is expected with the spaces of "KZ12 3456 …" removed. The statement
        // variant has no ПолучательИИК, so its receiver account must come from the РасчСчет line
        // inside the document.
        EXPECT_EQ(d.receiverAccount, QStringLiteral("KZ123456789012345678")) << c.what;
        EXPECT_EQ(d.purpose, QStringLiteral("Оплата по счету №12 от 05.03.2026")) << c.what;
        EXPECT_EQ(d.knp, QStringLiteral("710")) << c.what;
        EXPECT_EQ(d.payerKbe, QStringLiteral("17")) << c.what;
    }
}

// A file that is not a statement, is cut off, or holds an unreadable value: one message
// that names the line, and nothing read.
TEST(BankExchange, DamagedFilesAreToldByTheirLine)
{
    const QString head = QStringLiteral("1CClientBankExchange\nСекцияДокумент=Платежное поручение\nНомер=1\n");
    // Each case pairs the damaged text with a phrase its failure message must contain. "1O0,00"
    // has a letter O. 31.02 is no calendar date. Twenty digits exceed the 15 allowed, and 0,001
    // has three decimals. The years 1999 and 2999 fall outside the range that starts at 2000.
    const struct {
        QString text;
        QString said;
    } cases[] = {
        {QStringLiteral("Дата;Сумма\n06.03.2026;100\n"), QStringLiteral("ЭТО НЕ ФАЙЛ ОБМЕНА С БАНКОМ")},
        {QString(), QStringLiteral("ФАЙЛ ПУСТ")},
        {head + QStringLiteral("Дата=06.03.2026\nСумма=100\n"), QStringLiteral("ФАЙЛ ОБОРВАН ПОСЛЕ СТРОКИ 5")},
        {head + QStringLiteral("Дата=06.03.2026\nСумма=100\nКонецДокумента\n"), QStringLiteral("ФАЙЛ ОБОРВАН ПОСЛЕ СТРОКИ 6")},
        {head + QStringLiteral("Дата=06.03.2026\nСумма=1O0,00\nКонецДокумента\nКонецФайла\n"),
         QStringLiteral("СТРОКА 5: СУММА «1O0,00» НЕ ЧИТАЕТСЯ")},
        {head + QStringLiteral("Дата=31.02.2026\nСумма=100\nКонецДокумента\nКонецФайла\n"),
         QStringLiteral("СТРОКА 4: ДАТА «31.02.2026» НЕ ЧИТАЕТСЯ")},
        {head + QStringLiteral("Дата=06.03.2026\nСекцияДокумент=Платежное поручение\n"),
         QStringLiteral("СТРОКА 5: ДОКУМЕНТ СО СТРОКИ 2 НЕ ЗАКОНЧЕН")},
        // amounts: at most 15 digits and 2 decimals
        {head + QStringLiteral("Дата=06.03.2026\nСумма=99999999999999999999\nКонецДокумента\nКонецФайла\n"),
         QStringLiteral("СТРОКА 5: СУММА «99999999999999999999» НЕ ЧИТАЕТСЯ")},
        {head + QStringLiteral("Дата=06.03.2026\nСумма=0,001\nКонецДокумента\nКонецФайла\n"),
         QStringLiteral("СТРОКА 5: СУММА «0,001» НЕ ЧИТАЕТСЯ")},
        // dates of this program's time
        {head + QStringLiteral("Дата=06.03.1999\nСумма=100\nКонецДокумента\nКонецФайла\n"),
         QStringLiteral("СТРОКА 4: ДАТА «06.03.1999» ВНЕ 2000–")},
        {head + QStringLiteral("Дата=06.03.2999\nСумма=100\nКонецДокумента\nКонецФайла\n"),
         QStringLiteral("СТРОКА 4: ДАТА «06.03.2999» ВНЕ 2000–")},
        // a key twice with two values, and a control character never shown as it is
        {head + QStringLiteral("Дата=06.03.2026\nСумма=100\nСумма=200\nКонецДокумента\nКонецФайла\n"),
         QStringLiteral("СТРОКА 6: «Сумма» УЖЕ ЗАДАНО В СТРОКЕ 5 ДРУГИМ ЗНАЧЕНИЕМ")},
        {head + QStringLiteral("Дата=06.03.2026\nСумма=1\x1b[2J\nКонецДокумента\nКонецФайла\n"),
         QStringLiteral("СТРОКА 5: СУММА «1?[2J» НЕ ЧИТАЕТСЯ")},
        // a character the books cannot hold is named, never stored altered
        {head + QStringLiteral("Дата=06.03.2026\nСумма=100\nНазначениеПлатежа=Оплата \U0001F600\nКонецДокумента\nКонецФайла\n"),
         QStringLiteral("СТРОКА 6: В ПОЛЕ НАЗНАЧЕНИЕПЛАТЕЖА ЕСТЬ ЗНАК, КОТОРЫЙ ПРОГРАММА НЕ ХРАНИТ")},
    };
    // Every case must throw Failure, since reaching ADD_FAILURE means the text was read. The
    // message is checked with contains, not equality. It must hold the expected phrase, the file
    // name in guillemets and the note that nothing was loaded.
    for (const auto &c : cases) {
        try {
            // The text is always fed as UTF-8. The empty QString case gives an empty byte array,
            // which must be told as an empty file.
            bank::parse(c.text.toUtf8(), QStringLiteral("vypiska.txt"));
            ADD_FAILURE() << "read: " << c.text.toStdString();
        } catch (const Failure &e) {
            EXPECT_TRUE(e.message().contains(c.said)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("«vypiska.txt»"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("НИЧЕГО НЕ ЗАГРУЖЕНО"))) << e.message().toStdString();
        }
    }
}

// The payment order goes to the bank in Windows-1251 with CRLF and comes back from the
// reader field for field, quotes and Kazakh letters of names included.
TEST(BankExchange, PaymentOrderIsReadBackFieldForField)
{
    // Every field of the order is filled. The values include straight quotes, a pair of doubled
    // quotes, guillemets and an IBAN-style account, so that any field the writer drops or alters
    // fails the comparison below.
    bank::Document o;
    o.number = QStringLiteral("17");
    o.date = QDate(2026, 3, 10);
    o.amount = 1120.5;
    o.payerName = QStringLiteral("ИП \"Сейткали\"");
    o.payerBin = QStringLiteral("850101300123");
    o.payerAccount = QStringLiteral("KZ11722S000001234567");
    o.payerBik = QStringLiteral("CASPKZKA");
    o.payerBank = QStringLiteral("АО «Kaspi Bank»");
    o.payerKbe = QStringLiteral("19");
    // The doubled quotes here are content. They must come back as the same doubled pair, so the
    // writer has to quote them in a way the reader undoes exactly.
    o.receiverName = QStringLiteral("ТОО \"\"Ромашка\"\" и К");
    o.receiverBin = QStringLiteral("123456789012");
    o.receiverAccount = QStringLiteral("KZ12345678901234567890");
    o.receiverBik = QStringLiteral("HSBKKZKX");
    o.receiverBank = QStringLiteral("АО «Народный банк»");
    o.receiverKbe = QStringLiteral("17");
    o.knp = QStringLiteral("710");
    o.kbk = QStringLiteral("105102");
    o.purpose = QStringLiteral("Оплата по счету №5 от 01.03.2026 В т.ч. НДС(12%) - 120");
    o.valueDate = QDate(2026, 3, 11);

    const QByteArray bytes = bank::writePaymentOrder(o);
    // The two counts are equal only if every LF is preceded by a CR, which means no bare '\n' was
    // written.
    EXPECT_TRUE(bytes.contains("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    // The declaration is looked for as cp1251 bytes, because its key is Cyrillic and would not
    // match in any other encoding.
    EXPECT_TRUE(bytes.contains(cp1251::encode(QStringLiteral("Кодировка=Windows"))));
    const bank::File f = bank::parse(bytes, QStringLiteral("order.txt"));
    EXPECT_EQ(f.encoding, QStringLiteral("Windows"));
    ASSERT_EQ(f.documents.size(), 1u);
    const bank::Document &r = f.documents[0];
    // Each pair is (read, written), compared in turn below so that a mismatch names both strings.
    const std::pair<QString, QString> same[] = {
        {r.number, o.number},           {r.payerName, o.payerName},     {r.payerBin, o.payerBin},
        {r.payerAccount, o.payerAccount}, {r.payerBik, o.payerBik},     {r.payerBank, o.payerBank},
        {r.payerKbe, o.payerKbe},       {r.receiverName, o.receiverName}, {r.receiverBin, o.receiverBin},
        {r.receiverAccount, o.receiverAccount}, {r.receiverBik, o.receiverBik}, {r.receiverBank, o.receiverBank},
        {r.receiverKbe, o.receiverKbe}, {r.knp, o.knp},                 {r.kbk, o.kbk},
        {r.purpose, o.purpose}};
    for (const auto &[read, written] : same)
        EXPECT_EQ(read, written) << read.toStdString() << " / " << written.toStdString();
    EXPECT_EQ(r.date, o.date);
    EXPECT_EQ(r.valueDate, o.valueDate);
    // EXPECT_DOUBLE_EQ allows a difference of a few units in the last place, which is enough for
    // 1120.5 written as text and parsed back.
    EXPECT_DOUBLE_EQ(r.amount, o.amount);

    // a name with Kazakh letters reaches the bank in the letters its code page has
    o.receiverName = QStringLiteral("ТОО «Әлем Құрылыс»");
    // Windows-1251 has no Ә, Қ or Ұ. The name read back holds the plain Cyrillic letters А, К and
    // у in their place, while the guillemets survive unchanged.
    const bank::File k = bank::parse(bank::writePaymentOrder(o), QStringLiteral("order.txt"));
    EXPECT_EQ(k.documents[0].receiverName, QStringLiteral("ТОО «Алем Курылыс»"));
}

// A file's text is shown without the control characters it may carry: a terminal's escape
// never reaches the terminal, nor a line feed the screen.
TEST(BankExchange, TextOfAFileIsShownWithoutControlCharacters)
{
    // Each control character becomes exactly one '?' and the printable text around it is kept.
    // This covers ESC of a terminal sequence, LF and CR, the C1 control 0x9B, and the format
    // character U+202E, which reverses the direction of text.
    const struct {
        QString text, shown;
    } cases[] = {
        {QStringLiteral("ТОО Ромашка"), QStringLiteral("ТОО Ромашка")},
        {QStringLiteral("ТОО \x1b[31mКрасный\x1b[0m"), QStringLiteral("ТОО ?[31mКрасный?[0m")},
        {QStringLiteral("две\nстроки\r"), QStringLiteral("две?строки?")},
        {QString(QChar(0x9B)) + QStringLiteral("2J") + QChar(0x202E) + QStringLiteral("abc"), QStringLiteral("?2J?abc")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bank::printable(c.text), c.shown) << c.text.toStdString();
}

// A file that does not say its encoding, or says a wrong one, is read in the one its own
// words come out in: DOS, UTF-16 either way round.
TEST(BankExchange, AnUndeclaredEncodingIsFoundFromTheText)
{
    // The text carries no Кодировка line, so every case below depends on detecting the encoding
    // from the bytes alone.
    const QString text = QStringLiteral("1CClientBankExchange\r\nСекцияДокумент=Платежное поручение\r\nНомер=5\r\nДата=06.03.2026\r\n"
                                        "Сумма=100.00\r\nПлательщикНаименование=ТОО Ромашка\r\nКонецДокумента\r\nКонецФайла\r\n");
    // The UTF-16 bytes are built by hand in both byte orders. Every character here is in the Basic
    // Multilingual Plane, so each one takes exactly one 16-bit unit.
    QByteArray utf16le, utf16be;
    for (const QChar c : text) {
        utf16le += char(c.unicode() & 0xFF);
        utf16le += char(c.unicode() >> 8);
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xFF);
    }
    const struct {
        const char *what;
        QByteArray bytes;
        const char *encoding;
    } cases[] = {
        {"DOS, undeclared", inCp866(text), "DOS"},
        {"DOS, declared Windows", inCp866(QString(text).replace(QStringLiteral("1CClientBankExchange\r\n"),
                                                                 QStringLiteral("1CClientBankExchange\r\nКодировка=Windows\r\n"))),
         "DOS"},
        {"UTF-16 with its mark", QByteArray("\xFF\xFE") + utf16le, "UTF-16"},
        {"UTF-16 big end first, no mark", utf16be, "UTF-16"},
    };
    for (const auto &c : cases) {
        // f is declared outside the try so it can be checked after parsing. A throw is recorded
        // and the case skipped with continue, so one bad case does not stop the others.
        bank::File f;
        try {
            f = bank::parse(c.bytes, QStringLiteral("vypiska.txt"));
        } catch (const Failure &e) {
            ADD_FAILURE() << c.what << ": " << e.message().toStdString();
            continue;
        }
        ASSERT_EQ(f.documents.size(), 1u) << c.what;
        EXPECT_EQ(f.documents[0].payerName, QStringLiteral("ТОО Ромашка")) << c.what;
        EXPECT_EQ(f.encoding, QString::fromLatin1(c.encoding)) << c.what;
    }
}

// A file larger than any statement is refused before it is read into memory.
TEST(BankExchange, AFileLargerThanAnyStatementIsRefusedUnread)
{
    // QTemporaryDir deletes the directory and the big file when the test ends.
    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("huge.txt")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("1CClientBankExchange\r\n");
    // 51LL << 20 is 53,477,376 bytes, which is 51 MiB, one step past the limit named in the
    // expected message.
    ASSERT_TRUE(big.resize(51LL << 20)); // sparse: no disk is filled
    big.close();
    try {
        // Unlike parse, read takes a path. It must throw Failure for this size, and getting past
        // it to ADD_FAILURE means the file was accepted.
        bank::read(big.fileName());
        ADD_FAILURE() << "a file of 51 MB was read";
    } catch (const Failure &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ФАЙЛ БОЛЬШЕ 50 МБ"))) << e.message().toStdString();
    }
}

// A document the reader cannot open is told with its line, never dropped from the listing
// and the counts: an opening line of an unknown name, fields with no opening line, a document
// written in UTF-8 inside a Windows-1251 file.
TEST(BankExchange, ADocumentTheReaderCannotOpenIsToldByItsLine)
{
    const QString head = QStringLiteral("1CClientBankExchange\r\nКодировка=Windows\r\n");
    const QString document = QStringLiteral("СекцияДокумент=Платежное поручение\r\nНомер=7\r\nДата=06.03.2026\r\nСумма=100.00\r\n"
                                            "КонецДокумента\r\n");
    const QString tail = QStringLiteral("КонецФайла\r\n");
    const struct {
        const char *what;
        QByteArray bytes;
        const char *said;
    } cases[] = {
        {"an opening line of another name",
         cp1251::encode(head + QString(document).replace(QStringLiteral("СекцияДокумент"), QStringLiteral("СекцияПлатеж")) + tail),
         "СТРОКА 3: «СекцияПлатеж» ВНЕ ДОКУМЕНТА"},
        {"fields after a document closed", cp1251::encode(head + document + QStringLiteral("Сумма=5\r\n") + tail),
         "СТРОКА 8: «Сумма» ВНЕ ДОКУМЕНТА"},
        {"a UTF-8 document in a Windows-1251 file", cp1251::encode(head) + document.toUtf8() + cp1251::encode(tail),
         "СТРОКА 3 ЗАПИСАНА В КОДИРОВКЕ UTF-8, А ФАЙЛ — В WINDOWS-1251"},
    };
    for (const auto &c : cases) {
        try {
            const bank::File f = bank::parse(c.bytes, QStringLiteral("vypiska.txt"));
            ADD_FAILURE() << c.what << ": read " << f.documents.size() << " documents";
        } catch (const Failure &e) {
            // The expected phrase is a UTF-8 char literal, so fromUtf8 turns it into the QString
            // the message is searched with.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.said))) << c.what << ": " << e.message().toStdString();
        }
    }
    // the same document where it belongs reads
    EXPECT_EQ(bank::parse(cp1251::encode(head + document + tail), QStringLiteral("vypiska.txt")).documents.size(), 1u);
}

// One codec for both code pages: every byte of each is a character of its own, which writes
// back as the same byte; the Russian alphabet stands where each page keeps it.
TEST(CodePages, EveryByteIsACharacterThatWritesBackAsItself)
{
    // For each page, all 128 high bytes must decode to a nonzero character. The characters must be
    // pairwise distinct, which the set size of 128 shows, and each must encode back to its own
    // single byte.
    for (const auto page : {codepage::Page::Windows1251, codepage::Page::Dos866}) {
        QSet<QChar> seen;
        for (int c = 0x80; c < 0x100; ++c) {
            const QChar ch = codepage::character(page, static_cast<unsigned char>(c));
            EXPECT_NE(ch.unicode(), 0) << c;
            seen.insert(ch);
            EXPECT_EQ(codepage::encode(page, QString(ch)), QByteArray(1, char(c))) << c;
        }
        EXPECT_EQ(seen.size(), 128);
    }
    EXPECT_EQ(cp1251::decode("\xC0\xFF\xA8\xB8"), QStringLiteral("АяЁё"));
    EXPECT_EQ(cp866::decode("\x80\xAF\xE0\xEF\xF0\xF1"), QStringLiteral("АпряЁё"));
    // Encoding is lossy where cp1251 lacks a character. The Kazakh letters still get single bytes
    // rather than '?', while the smiley, which no page here holds, becomes '?'.
    EXPECT_EQ(cp1251::encode(QStringLiteral("Әлем Қазақстан ☺")), QByteArray("\xC0\xEB\xE5\xEC \xCA\xE0\xE7\xE0\xEA\xF1\xF2\xE0\xED ?"));
}
