// The invoice-facture as a file for the electronic invoices' system: the values as the system
// reads them, the elements in its schema's order, every problem of every deal named before
// any file, and each deal marked once written, a second time only when asked.

#include "data/Esf.h"
#include "documents/EsfStep.h"
#include "documents/Register.h"
#include "documents/TfrmMain.h"
#include "documents/TfrmSchet.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

// Every element's text by its path under its invoice ("productSet/products/product[2]/ndsRate"), and the
// children of every element in the order written.
struct Parsed {
    QMap<QString, QString> values;
    QList<QPair<QString, QStringList>> children; // element name, its children's names
};

// Walks the XML once with three parallel stacks (path, children seen, sibling counts) and keeps
// only leaf text, so a parent's own characters are dropped. A repeated sibling gets its ordinal:
// the third <product> under <products> becomes "product[3]", while the first stays plain
// "product".
Parsed parse(const QByteArray &xml)
{
    Parsed p;
    QXmlStreamReader r(xml);
    QStringList path;
    // One list per open element, collecting the names of its direct children in document order.
    QList<QStringList> kids;
    // One count per child name for each open element; it numbers repeated siblings.
    QList<QMap<QString, int>> seen;
    // Cleared at every start and end tag, so by an end tag it holds only the text since the last
    // start tag.
    QString text;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString name = r.name().toString();
            // The root has no open parent to record it as a child.
            if (!kids.isEmpty())
                kids.last() << name;
            // The root always gets 1; a child's count starts from the map's default 0, so the
            // first sibling of a name is 1 and a second one is 2, giving "name[2]".
            const int n = seen.isEmpty() ? 1 : ++seen.last()[name];
            path << (n > 1 ? QStringLiteral("%1[%2]").arg(name).arg(n) : name);
            kids << QStringList();
            seen << QMap<QString, int>();
            // Without this, a leaf's value would begin with whitespace left over from before its
            // start tag.
            text.clear();
        } else if (r.isCharacters()) {
            text += r.text();
        } else if (r.isEndElement()) {
            // Pops this element's own child list; whether it is empty decides between leaf value
            // and order record.
            const QStringList mine = kids.takeLast();
            seen.removeLast();
            // Dropping the first three path parts makes keys start under the invoice, matching the
            // expected maps. A second invoice in one file would overwrite the first's equal keys,
            // since insert replaces.
            if (mine.isEmpty())
                p.values.insert(path.mid(3).join(QLatin1Char('/')), text.trimmed());
            else
                p.children.append({r.name().toString(), mine});
            // Non-leaf records are appended when an element closes, so inner elements come before
            // the elements that contain them.
            path.removeLast();
            text.clear();
        }
    }
    // Reports malformed XML as a failure but still returns whatever was read before the error.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return p;
}

class Esf : public ::testing::Test {
protected:
    TestDb db;
    // Declared after db, so it is bound only once the test database exists; member order matters
    // here.
    DataModule &m = db.dm();
    // Tests queue file names and yes/no answers in boxes.script and read back the shown texts by
    // kind ("save", "confirm", "error", "info").
    ScopedMessages boxes;

    void SetUp() override
    {
        // The seller is a VAT payer. Its certificate text yields series 60001 and number 1234567
        // in the first test's expectations.
        db.exec(QStringLiteral("update REKVIZITY set NAMEORG='ТОО «Продавец»', BINIIN='180440012349', IIK='KZ86601A861001725631', "
                               "BANK='АО «Народный Банк»', BIK='HSBKKZKX', KBE='17', ADRES='Алматы, пр. Абая, 150', "
                               "RNN='Серия 60001 № 1234567 от 15.03.2019', GLBUX='Ахметова Г. К.', STNDS=16, VARRASCHET=0, "
                               "NDSPAYER=1"));
        // An item whose unit 'точка' carries its own code '5114'; the fourth line uses that unit,
        // which has no table entry.
        db.exec(QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME, EDIZM, EDKOD) values "
                               "(gen_id(NOMENKLOTURA_KOD_GEN, 1), 1, 'Монтаж сети', 'точка', '5114')"));
        // The invoice is dated 05.03; the waybill set below is dated 10.03, so the turnover date
        // becomes 10.03.
        m_deal = addDeal(12, QStringLiteral("05.03.2026"), QStringLiteral("990240004569"));
        // the goods went after the invoice-facture: their day is the turnover's
        db.exec(QStringLiteral("update DOCS set NUMNAKL=7, DATANAKL='10.03.2026', NUMDOG=3, DATADOG='01.02.2026' where KOD=%1")
                    .arg(m_deal));
        // 16 % on 1 000; an exempt service; a weighed good at 12 %; a service whose unit only its item knows
        addLine(m_deal, "Бумага', 'шт.', 2, 1000, 160, 1160, 16, 0");
        // The second line is the exempt service; product[2] must later have no ndsRate and an
        // ndsAmount of 0.
        addLine(m_deal, "Обучение', 'услуга', 1, 300.5, 0, 300.5, -1, 1");
        // 2.125 kg for a net of 500 at 12 %: 500 + 60 = 560. The quantity must come out unrounded
        // as "2.125".
        addLine(m_deal, "Гвозди', 'кг', 2.125, 500, 60, 560, 12, 0");
        // 2000 + 320 = 2320 at 16 %. The four lines sum to a net of 3800.5, VAT of 540 and a gross
        // of 4340.5, as the first test expects.
        addLine(m_deal, "Монтаж сети', 'точка', 4, 2000, 320, 2320, 16, 1");
        // Stores 4340.5 as the deal's total; one problem case breaks exactly this value.
        total(m_deal);
        // The register shows current deals in key order, so locate can find the fixture's deal.
        m.DSetDocs->setSql(QStringLiteral("Select * from DOCS where KODARCHIV=0 order by KOD"));
        // Committed so that exports and the command-line process see the rows.
        m.commitAndRefresh();
    }

    // Uses the same number and date for both the bill and the invoice-facture; the buyer's name
    // and address are fixed.
    qint64 addDeal(int number, const QString &date, const QString &buyerTin)
    {
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NUMSCH, DATASCH, NUMSCHF, DATASCHF, NAMEORG, BINIIN, ADRES, STNDS) "
                               "values (gen_id(DOCS_KOD_GEN, 1), 0, %1, '%2', %1, '%2', 'АО «КазТехСнаб»', '%3', "
                               "'Астана, пр. Республики, 52', 16)")
                    .arg(number)
                    .arg(date, buyerTin));
        // The new key is taken as the largest KOD, which holds while the generator only grows and
        // nothing else inserts concurrently.
        return db.scalar(QStringLiteral("select max(KOD) from DOCS")).toLongLong();
    }
    // "NAME', 'unit', quantity, net, vat, gross, rate, service"
    void addLine(qint64 deal, const char *values)
    {
        // NUM is the count of the deal's lines plus one, so lines are numbered 1, 2, 3… in
        // insertion order. The caller's text closes and opens the quotes itself, so a name with a
        // quote would break the statement.
        db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, TIP, NUM, NAME, EDIZM, KOLVO, CENASUMBEZNDS, SUMNDS, STREALIZ, "
                               "STNDS, USLUGA) values (gen_id(DETAILDOCS_KOD_GEN, 1), %1, 0, "
                               "(select count(*) + 1 from DETAILDOCS where KODDOCS=%1), '%2)")
                    .arg(deal)
                    .arg(QString::fromUtf8(values)));
    }
    void total(qint64 deal)
    {
        // A deal with no lines gets a NULL total, since SQL sum over no rows is NULL.
        db.exec(QStringLiteral("update DOCS set STREALIZSUM=(select sum(STREALIZ) from DETAILDOCS where KODDOCS=%1) where KOD=%1")
                    .arg(deal));
    }
    QByteArray xml(const QList<qint64> &deals, QStringList *problems)
    {
        // The export reads through the module's transaction, so one must be active before it is
        // called.
        m.transaction().startIfInactive();
        return esf::xmlOf(m.transaction(), deals, problems);
    }
    QByteArray read(const QString &file)
    {
        QFile f(file);
        // A missing file yields empty bytes; parsing them gives no values, so comparisons fail
        // instead of crashing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    qint64 m_deal = 0;
};

} // namespace

TEST_F(Esf, TheInvoiceCarriesTheDealsValuesAsTheSystemReadsThem)
{
    QStringList problems;
    const QByteArray text = xml({m_deal}, &problems);
    // Stops here if any problem was reported, since the values below would then be meaningless.
    ASSERT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    // The namespace declarations are checked as literal text, because parse looks only at local
    // names.
    EXPECT_TRUE(text.contains("<esf:invoiceContainer xmlns:esf=\"esf\">"));
    EXPECT_TRUE(text.contains("<v2:invoice xmlns:a=\"abstractInvoice.esf\" xmlns:v2=\"v2.esf\">"));
    const Parsed p = parse(text);
    // priceWithoutTax is the line's net sum, 1000, and unitPrice is 1000 / 2 = 500. turnoverSize
    // equals the net, and hasContract comes from the contract number being set.
    const QMap<QString, QString> expected = {
        {"date", "05.03.2026"}, {"invoiceType", "ORDINARY_INVOICE"}, {"num", "12"}, {"operatorFullname", "Ахметова Г. К."},
        {"turnoverDate", "10.03.2026"}, {"deliveryDocNum", "7"}, {"deliveryDocDate", "10.03.2026"},
        {"deliveryTerm/contractNum", "3"}, {"deliveryTerm/contractDate", "01.02.2026"}, {"deliveryTerm/hasContract", "true"},
        {"customers/customer/tin", "990240004569"}, {"customers/customer/countryCode", "KZ"},
        {"customers/customer/name", "АО «КазТехСнаб»"},
        // amounts with a point and no insignificant zeros
        {"productSet/currencyCode", "KZT"},
        {"productSet/products/product/priceWithoutTax", "1000"}, {"productSet/products/product/ndsRate", "16"},
        {"productSet/products/product/ndsAmount", "160"}, {"productSet/products/product/priceWithTax", "1160"},
        {"productSet/products/product/unitPrice", "500"}, {"productSet/products/product/unitNomenclature", "796"},
        {"productSet/products/product/truOriginCode", "4"}, {"productSet/products/product/turnoverSize", "1000"},
        // an exempt service: no rate, no VAT
        {"productSet/products/product[2]/priceWithoutTax", "300.5"}, {"productSet/products/product[2]/ndsAmount", "0"},
        {"productSet/products/product[2]/unitNomenclature", "5114"}, {"productSet/products/product[2]/truOriginCode", "6"},
        {"productSet/products/product[3]/quantity", "2.125"}, {"productSet/products/product[3]/unitNomenclature", "166"},
        {"productSet/products/product[3]/ndsRate", "12"},
        // the item's own code for a unit no table knows
        {"productSet/products/product[4]/unitNomenclature", "5114"},
        {"productSet/totalPriceWithoutTax", "3800.5"}, {"productSet/totalNdsAmount", "540"},
        {"productSet/totalPriceWithTax", "4340.5"}, {"productSet/totalTurnoverSize", "3800.5"},
        {"sellers/seller/tin", "180440012349"}, {"sellers/seller/certificateSeries", "60001"},
        {"sellers/seller/certificateNum", "1234567"}, {"sellers/seller/iik", "KZ86601A861001725631"},
        {"sellers/seller/bik", "HSBKKZKX"}, {"sellers/seller/kbe", "17"}};
    // value() gives an empty string for an absent key, so a missing element fails and names its
    // key.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(p.values.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_FALSE(p.values.contains(QStringLiteral("productSet/products/product[2]/ndsRate"))) << "an exempt line has no rate";

    // without a waybill the act is the delivery's document, and a later one the turnover's day
    db.exec(QStringLiteral("update DOCS set NUMNAKL=NULL, DATANAKL=NULL, NUMACT=9, DATAACT='04.03.2026', NUMDOG=NULL where KOD=%1")
                .arg(m_deal));
    // Committed and refreshed so the next build reads the act instead of the waybill.
    m.commitAndRefresh();
    const Parsed act = parse(xml({m_deal}, &problems));
    // Both cases give the later of the delivery document's date and the invoice date: 04.03 is
    // before 05.03, so 05.03; before, 10.03 won.
    EXPECT_EQ(act.values.value(QStringLiteral("turnoverDate")), QStringLiteral("05.03.2026")) << "the act was earlier";
    EXPECT_EQ(act.values.value(QStringLiteral("deliveryDocNum")), QStringLiteral("9"));
    // With NUMDOG cleared there is no contract.
    EXPECT_EQ(act.values.value(QStringLiteral("deliveryTerm/hasContract")), QStringLiteral("false"));

    // a firm that pays no VAT: no rate on any line, no certificate asked for or written; a
    // line that still carries VAT does not add up
    db.exec(QStringLiteral("update REKVIZITY set NDSPAYER=0, RNN=''"));
    // The firm is now a non-payer without a certificate; the lines still hold their VAT.
    m.commitAndRefresh();
    problems.clear();
    // Only the problems matter here; the XML is discarded.
    xml({m_deal}, &problems);
    EXPECT_TRUE(problems.join(QLatin1Char('\n')).contains(QStringLiteral("СТРОКА 1 «Бумага» — СТОИМОСТЬ БЕЗ НДС 1000 И НДС 0 НЕ "
                                                                          "СКЛАДЫВАЮТСЯ В СТОИМОСТЬ С НДС 1160")))
        << problems.join(QLatin1Char('\n')).toStdString();
    // Makes every line's gross equal its net with no VAT; the total is then recomputed to 3800.5.
    db.exec(QStringLiteral("update DETAILDOCS set SUMNDS=0, STREALIZ=CENASUMBEZNDS where KODDOCS=%1").arg(m_deal));
    total(m_deal);
    m.commitAndRefresh();
    problems.clear();
    const Parsed free = parse(xml({m_deal}, &problems));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(free.values.value(QStringLiteral("productSet/totalNdsAmount")), QStringLiteral("0"));
    // Checks every leaf path: no line may carry a rate and no certificate element may appear.
    for (auto it = free.values.begin(); it != free.values.end(); ++it) {
        EXPECT_FALSE(it.key().endsWith(QLatin1String("/ndsRate"))) << it.key().toStdString();
        EXPECT_FALSE(it.key().contains(QLatin1String("certificate"))) << it.key().toStdString();
    }
}

// The order of every element follows the table, and the table follows the system's rule:
// the abstract invoice's elements first, then each type's elements alphabetically.
TEST_F(Esf, EveryElementIsWrittenInTheSchemasOrder)
{
    // Checks the table itself before any file is made.
    for (const esf::ElementOrder &e : esf::elementOrder()) {
        QStringList own = e.children;
        if (e.element == QLatin1String("invoice")) {
            // The abstract invoice's five elements must lead in this fixed order; only the rest
            // must be sorted.
            EXPECT_EQ(own.mid(0, 5), (QStringList{"date", "invoiceType", "num", "operatorFullname", "turnoverDate"}));
            own = own.mid(5);
        }
        QStringList sorted = own;
        // QString's operator< compares UTF-16 code units, not locale order, so the table must sort
        // by that too.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(own, sorted) << e.element.toStdString();
    }
    QStringList problems;
    const Parsed p = parse(xml({m_deal}, &problems));
    // Guards against the loop below passing vacuously on an empty parse.
    ASSERT_FALSE(p.children.isEmpty());
    for (const auto &[element, children] : p.children) {
        // These two are skipped, so the table needs no entries for them.
        if (element == QLatin1String("invoiceContainer") || element == QLatin1String("invoiceSet"))
            continue;
        QStringList order;
        // If an element appears twice in the table, the last entry is used.
        for (const esf::ElementOrder &e : esf::elementOrder())
            if (e.element == element)
                order = e.children;
        ASSERT_FALSE(order.isEmpty()) << element.toStdString() << " has no order";
        // Comparing with >= lets repeated children, such as several product elements under
        // products, share one index.
        int last = -1;
        for (const QString &c : children) {
            const int at = int(order.indexOf(c));
            EXPECT_GE(at, 0) << element.toStdString() << "/" << c.toStdString() << " is not in the table";
            EXPECT_GE(at, last) << element.toStdString() << "/" << c.toStdString() << " out of order";
            last = at;
        }
    }
}

// Every problem of every deal is named (deal, field, what to do) and no file is written; with
// skipBad the good deals are written and only they marked (a fault of the firm's stops all).
TEST_F(Esf, EveryProblemIsNamedBeforeAnyFile)
{
    // Each case breaks one thing; firm marks a fault in the firm's requisites, which must stop
    // every deal.
    const struct {
        const char *what;
        QString sql;
        QString says;
        bool firm;
    } cases[] = {
        {"a wrong check digit of the buyer", "update DOCS set BINIIN='990240004568' where KOD=%1", "НЕВЕРНЫЙ БИН/ИИН", false},
        {"no buyer's number", "update DOCS set BINIIN=NULL where KOD=%1", "БИН/ИИН ПОКУПАТЕЛЯ", false},
        {"no lines", "delete from DETAILDOCS where KODDOCS=%1", "НЕТ НИ ОДНОЙ СТРОКИ", false},
        {"a unit nobody knows", "update DETAILDOCS set EDIZM='бочка' where KODDOCS=%1 and NUM=1", "ЕДИНИЦА «бочка»", false},
        {"a line that does not add up", "update DETAILDOCS set SUMNDS=161 where KODDOCS=%1 and NUM=1", "НЕ СКЛАДЫВАЮТСЯ", false},
        {"a total not the lines'", "update DOCS set STREALIZSUM=4340.49 where KOD=%1", "ИТОГ СДЕЛКИ 4340.49 НЕ РАВЕН", false},
        {"no number", "update DOCS set NUMSCHF=NULL where KOD=%1", "НОМЕР СЧЕТА-ФАКТУРЫ", false},
        {"the firm's account", "update REKVIZITY set IIK='KZ86601A861001725632' where KOD>%1", "ИИК ФИРМЫ", true},
        {"the firm's number", "update REKVIZITY set BINIIN='180440012348' where KOD>%1", "БИН/ИИН ФИРМЫ", true},
        {"a VAT payer without its certificate", "update REKVIZITY set RNN='' where KOD>%1", "СВИДЕТЕЛЬСТВО ПО НДС", true},
    };
    // A second deal that stays valid in every case: 500 + 80 = 580.
    const qint64 good = addDeal(13, QStringLiteral("06.03.2026"), QStringLiteral("990240004569"));
    addLine(good, "Бумага', 'шт.', 1, 500, 80, 580, 16, 0");
    total(good);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Firm cases get 0, so "KOD>0" changes every requisites row with a positive key.
        db.exec(c.sql.arg(c.firm ? 0 : m_deal));
        // Committed so the export reads the broken state.
        m.commitAndRefresh();
        const QString file = db.dir() + QStringLiteral("/esf.xml");
        // Exports both deals with skipBad false; 20.03.2026 is the day a written deal would be
        // marked.
        esf::Outcome o = esf::exportDeals(m.transaction(), {m_deal, good}, file, false, QDate(2026, 3, 20));
        // Commits whatever the export did, so the mark checks below read stored rows.
        m.commit();
        const QString all = o.problems.join(QLatin1Char('\n'));
        ASSERT_FALSE(o.problems.isEmpty());
        EXPECT_TRUE(all.contains(c.says)) << all.toStdString();
        // Problems are prefixed with the deal's key, and the broken deal comes first even when the
        // fault is the firm's.
        EXPECT_TRUE(o.problems[0].startsWith(QStringLiteral("СДЕЛКА КОД %1 ").arg(m_deal))) << o.problems[0].toStdString();
        // The good deal is named only when the fault is the firm's, because that fault applies to
        // every deal.
        EXPECT_EQ(all.contains(QStringLiteral("СДЕЛКА КОД %1 ").arg(good)), c.firm) << all.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file));
        // Nothing may be marked when no file was written.
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from DOCS where ESFDATA is not null")).toInt(), 0);

        // With skipBad, only the good deal is written and marked; a firm fault still stops
        // everything.
        o = esf::exportDeals(m.transaction(), {m_deal, good}, file, true, QDate(2026, 3, 20));
        m.commit();
        EXPECT_EQ(o.written, c.firm ? QList<qint64>{} : QList<qint64>{good});
        EXPECT_EQ(QFileInfo::exists(file), !c.firm);
        if (!c.firm) {
            // The file holds the good deal alone, invoice number 13.
            EXPECT_EQ(parse(read(file)).values.value(QStringLiteral("num")), QStringLiteral("13"));
            EXPECT_EQ(db.scalar(QStringLiteral("select ESFDATA from DOCS where KOD=%1").arg(good)).toDate(), QDate(2026, 3, 20));
        }
        EXPECT_TRUE(db.scalar(QStringLiteral("select ESFDATA from DOCS where KOD=%1").arg(m_deal)).isNull());
        // the case's fault mended for the next one
        QFile::remove(file);
        // The restore runs uncommitted; the next case's commitAndRefresh stores it together with
        // the new fault.
        db.exec(QStringLiteral("update DOCS set ESFDATA=NULL"));
        db.exec(QStringLiteral("update REKVIZITY set BINIIN='180440012349', IIK='KZ86601A861001725631', RNN='Серия 60001 № 1234567'"));
        db.exec(QStringLiteral("delete from DETAILDOCS where KODDOCS=%1").arg(m_deal));
        // Rebuilds the broken deal with one line, which gets NUM 1, so later cases that target
        // NUM=1 hit it. Its total becomes 1160, which 4340.49 still does not match.
        addLine(m_deal, "Бумага', 'шт.', 2, 1000, 160, 1160, 16, 0");
        db.exec(QStringLiteral("update DOCS set BINIIN='990240004569', NUMSCHF=12, STREALIZSUM=1160 where KOD=%1").arg(m_deal));
    }
}

// From the register: the file is asked for only when the deal can go, a second export is
// asked first, and the deal is marked with the day; the mark survives a window's ОТМЕНА (it
// is made in a transaction of its own) and a deal another transaction holds is refused.
TEST_F(Esf, TheRegisterMarksTheDealAndAsksBeforeASecondFile)
{
    // Fixes today's date, which becomes the mark written by the register's export.
    const FixedToday day(QDate(2026, 3, 21));
    // The register export acts on the current record, so the deal must be current.
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), m_deal));
    const QString file = db.dir() + QStringLiteral("/ЭСФ_12.xml");
    // Answers the save dialog with this path.
    boxes.script.fileNames.push_back(file);
    exportEsfOfCurrentDeal(nullptr, m);
    EXPECT_TRUE(QFileInfo::exists(file));
    // The first export shows exactly one save dialog and no confirmation.
    EXPECT_EQ(boxes.script.texts(QStringLiteral("save")).size(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select ESFDATA from DOCS where KOD=%1").arg(m_deal)).toDate(), QDate(2026, 3, 21));
    EXPECT_EQ(m.DSetDocs->value(QStringLiteral("ESFDATA")).toDate(), QDate(2026, 3, 21)) << "the register shows the mark";

    // a second time: asked, and НЕТ writes nothing
    QFile::remove(file);
    // Clears the shown messages so the counts below cover only the second export.
    boxes.script.shown.clear();
    // Queues "no" for the confirmation about the earlier export.
    boxes.script.answers.push_back(false);
    exportEsfOfCurrentDeal(nullptr, m);
    ASSERT_EQ(boxes.script.texts(QStringLiteral("confirm")).size(), 1);
    // The question carries the earlier mark's date.
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("confirm"))[0].contains(QStringLiteral("УЖЕ ВЫГРУЖЕНА В ЭСФ 21.03.2026")));
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("save")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));

    // a mark made while a window's unit of work is open stays when the window takes its work back
    db.exec(QStringLiteral("update DOCS set ESFDATA=NULL"));
    m.commitAndRefresh();
    // Refreshing may move the cursor, so the deal is located again.
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), m_deal));
    {
        // Opens a window's unit of work; drop() takes it back when the block ends, yet the mark
        // must remain.
        DataModule::WindowWork work(m, QStringLiteral("TEST"));
        boxes.script.fileNames.push_back(file);
        exportEsfOfCurrentDeal(nullptr, m);
        work.drop();
    }
    // Commits anything left in the module's transaction before reading the mark.
    m.commit();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(db.scalar(QStringLiteral("select ESFDATA from DOCS where KOD=%1").arg(m_deal)).toDate(), QDate(2026, 3, 21));

    // the deal changed and not yet committed: no file, no mark
    QFile::remove(file);
    db.exec(QStringLiteral("update DOCS set ESFDATA=NULL"));
    m.commitAndRefresh();
    m.transaction().startIfInactive();
    // Changes the deal inside the same transaction the export uses, leaving the change
    // uncommitted.
    fb::executeSql(m.transaction(), QStringLiteral("update DOCS set NOTE='правка' where KOD=%1").arg(m_deal));
    const esf::Outcome held = esf::exportDeals(m.transaction(), {m_deal}, file, false, QDate(2026, 3, 21));
    // Undoes the edit; the mark check below then shows that nothing was stored.
    m.transaction().rollback();
    // An empty file path in the outcome means nothing was written.
    EXPECT_TRUE(held.file.isEmpty());
    ASSERT_FALSE(held.problems.isEmpty());
    EXPECT_TRUE(held.problems[0].contains(QStringLiteral("ЕЩЕ НЕ СОХРАНЕНА"))) << held.problems[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(db.scalar(QStringLiteral("select ESFDATA from DOCS where KOD=%1").arg(m_deal)).isNull());
}

// The command line: a period in one file, --skip-bad, and a second export only with --again.
TEST_F(Esf, TheCommandWritesAPeriodAndSkipsWhatWasSent)
{
    // Buyer number with the wrong check digit, dated inside March, so every March export meets one
    // good and one bad deal.
    const qint64 bad = addDeal(14, QStringLiteral("07.03.2026"), QStringLiteral("990240004568"));
    addLine(bad, "Бумага', 'шт.', 1, 500, 80, 580, 16, 0");
    total(bad);
    // the command opens the file itself: this process lets it go
    m.disconnectDatabase();
    // Runs the command against the test database directory and returns its exit code and standard
    // error text; it waits at most 60000 ms.
    auto run = [&](const QStringList &args) {
        QProcess p;
        p.start(cliPath(), QStringList{QStringLiteral("export"), QStringLiteral("esf"), QStringLiteral("--dir"), db.dir()} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    const QString file = db.dir() + QStringLiteral("/march.xml");
    // The period takes in deal 12 (05.03) and deal 14 (07.03).
    const QStringList march = {QStringLiteral("--from"), QStringLiteral("01.03.2026"), QStringLiteral("--to"), QStringLiteral("31.03.2026"),
                               QStringLiteral("--out"), file};
    // Steps depend on their order. The second marks deal 12, so the third finds only a sent deal
    // and a bad one, writing no file. The fourth rewrites deal 12 because of --again.
    const struct {
        const char *what;
        QStringList extra;
        int code;
        QString says;
        int invoices; // in the file, -1: no file
    } steps[] = {
        {"one bad deal stops the period", {}, 1, QStringLiteral("СДЕЛКА КОД %1").arg(bad), -1},
        {"the good ones with --skip-bad", {QStringLiteral("--skip-bad")}, 0, QStringLiteral("НЕ ВЫГРУЖЕНЫ"), 1},
        {"sent ones are skipped", {QStringLiteral("--skip-bad")}, 1, QStringLiteral("УЖЕ ВЫГРУЖЕНА"), -1},
        {"and sent again when asked", {QStringLiteral("--skip-bad"), QStringLiteral("--again")}, 0, QString(), 1},
    };
    for (const auto &s : steps) {
        // Removed before each step, so the file's existence reflects that step alone.
        QFile::remove(file);
        const auto [code, said] = run(march + s.extra);
        EXPECT_EQ(code, s.code) << s.what << ": " << said.toStdString();
        EXPECT_TRUE(said.contains(s.says)) << s.what << ": " << said.toStdString();
        if (s.invoices < 0)
            EXPECT_FALSE(QFileInfo::exists(file)) << s.what;
        else
            EXPECT_EQ(read(file).count("<v2:invoice "), s.invoices) << s.what;
    }
}

TEST(EsfValues, AmountsAndUnitsAsTheSystemReadsThem)
{
    const struct {
        double value;
        int decimals;
        const char *text;
    } numbers[] = {{600000, 2, "600000"}, {1200.5, 2, "1200.5"}, {0.1 + 0.2, 2, "0.3"}, {1234.006, 2, "1234.01"},
                   {2.125, 6, "2.125"},   {-0.001, 2, "0"},       {16, 2, "16"}};
    for (const auto &n : numbers)
        EXPECT_EQ(esf::number(n.value, n.decimals), QString::fromLatin1(n.text)) << n.value;
    // Lookup ignores case and surrounding spaces ("ШТ", " кг "). Unknown or empty text gives an
    // empty code, in which case the item's own code is used.
    const struct {
        const char *text;
        const char *code;
    } units[] = {{"шт.", "796"}, {"ШТ", "796"}, {" кг ", "166"}, {"м", "006"}, {"м2", "055"}, {"л", "112"},
                 {"пачка", "728"}, {"услуга", "5114"}, {"мес.", "362"}, {"бочка", ""}, {"", ""}};
    for (const auto &u : units)
        EXPECT_EQ(esf::unitCode(QString::fromUtf8(u.text)), QString::fromLatin1(u.code)) << u.text;
}

// The deal window's "ЭСФ (XML)…" stores what the window holds as ОК does, and the register
// makes the file of the stored and committed deal: never of values typed and not confirmed.
TEST_F(Esf, TheDealWindowStoresTheDealBeforeItsFile)
{
    const FixedToday day(QDate(2026, 3, 21));
    {
        ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), m_deal));
        // Mode is set before the editor is made and put back to 0 once it is cancelled.
        m.SchetMode = 2;
        TfrmSchet editor;
        editor.show();
        // Changes the dataset only; nothing is posted or committed.
        m.DSetDocs->setValue(QStringLiteral("ADRES"), QStringLiteral("Астана, ул. Новая, 1"));
        // typed and not confirmed: no file is made of it
        exportEsfOfCurrentDeal(nullptr, m);
        // The export refuses with exactly one error, showing no save dialog.
        ASSERT_EQ(boxes.script.texts(QStringLiteral("error")).size(), 1);
        EXPECT_TRUE(boxes.script.texts(QStringLiteral("error"))[0].contains(QStringLiteral("ЕЩЕ НЕ СОХРАНЕНА")));
        EXPECT_TRUE(boxes.script.texts(QStringLiteral("save")).isEmpty());
        // Cancelling discards the typed address, so the stored deal keeps its old one.
        editor.btnCancelClick();
        m.SchetMode = 0;
    }
    // Clears the messages so the checks below see only the main window's run.
    boxes.script.shown.clear();

    TfrmMain w;
    w.show();
    // Reopened so the register reads committed values after the cancel.
    m.DSetDocs->close();
    m.DSetDocs->setSql(QStringLiteral("Select * from DOCS where KODARCHIV=0 order by KOD"));
    m.DSetDocs->open();
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), m_deal));
    bool clicked = false;
    // btnEditClick blocks in the modal editor, so this runs from within that editor's event loop.
    // An ASSERT here leaves only the lambda.
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<TfrmSchet *>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        // Switches to the editor's second page before checking that btnEsf is visible.
        editor->pgCtrl->setCurrentIndex(1);
        m.DSetDocs->setValue(QStringLiteral("ADRES"), QStringLiteral("Астана, ул. Новая, 1"));
        auto *button = editor->findChild<QPushButton *>(QStringLiteral("btnEsf"));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        // Proves after btnEditClick returns that the button was really pressed.
        clicked = true;
        button->click();
    });
    const QString file = db.dir() + QStringLiteral("/ЭСФ_12.xml");
    boxes.script.fileNames.push_back(file);
    w.btnEditClick();
    ASSERT_TRUE(clicked);
    // On failure, every shown text is printed.
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty()) << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
    // The file carries the address typed in the window, so it was stored before the file was made.
    EXPECT_EQ(parse(read(file)).values.value(QStringLiteral("customers/customer/address")), QStringLiteral("Астана, ул. Новая, 1"));
    EXPECT_EQ(db.scalar(QStringLiteral("select ADRES from DOCS where KOD=%1").arg(m_deal)).toString(),
              QStringLiteral("Астана, ул. Новая, 1"));
    EXPECT_EQ(db.scalar(QStringLiteral("select ESFDATA from DOCS where KOD=%1").arg(m_deal)).toDate(), QDate(2026, 3, 21));
    // Exactly one information message follows a successful export.
    ASSERT_EQ(boxes.script.texts(QStringLiteral("info")).size(), 1);
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("info"))[0].contains(QStringLiteral("ПОДПИШИТЕ ЕГО СВОЕЙ ЭЦП")));
}

// "ЭСФ НЕ ВЫГРУЖЕНА" lists the current deals with an invoice-facture not yet exported.
TEST_F(Esf, TheRegistersFilterShowsTheDealsNotYetExported)
{
    // Three extra March deals, each excluded for one reason: already marked, no invoice number, or
    // archived.
    const qint64 sent = addDeal(13, QStringLiteral("06.03.2026"), QStringLiteral("990240004569"));
    const qint64 noInvoice = addDeal(14, QStringLiteral("07.03.2026"), QStringLiteral("990240004569"));
    const qint64 archived = addDeal(15, QStringLiteral("08.03.2026"), QStringLiteral("990240004569"));
    db.exec(QStringLiteral("update DOCS set ESFDATA='10.03.2026' where KOD=%1").arg(sent));
    db.exec(QStringLiteral("update DOCS set NUMSCHF=NULL where KOD=%1").arg(noInvoice));
    db.exec(QStringLiteral("update DOCS set KODARCHIV=1 where KOD=%1").arg(archived));
    m.DSetDocs->close();
    // Filter 3 over March with an empty search string.
    m.DSetDocs->setSql(registerview::queryStatement(3, QString(), QDate(2026, 3, 1), QDate(2026, 3, 31)));
    m.DSetDocs->open();
    QList<qint64> shown;
    // Collects every key the filter returns; only the fixture's deal may remain.
    for (m.DSetDocs->first(); !m.DSetDocs->eof(); m.DSetDocs->next())
        shown << m.DSetDocs->value(QStringLiteral("KOD")).toLongLong();
    EXPECT_EQ(shown, QList<qint64>{m_deal});
}
