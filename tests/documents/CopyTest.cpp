// "КОПИРОВАТЬ": a new deal from the current one, with every line, no numbers, today's dates.

#include "documents/TfrmMain.h"
#include "documents/TfrmSchet.h"
#include "platform/Clock.h"
#include "platform/DbControls.h"
#include "platform/Messages.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QPushButton>

namespace {

// Each test shares one database, a scripted message service that records texts and returns the
// queued answers, and a fixed today, so the dates a copy gets can be compared exactly.
class Copy : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;
    FixedToday today{QDate(2026, 5, 14)};

    // A source deal: invoice numbers of every kind, a payment mark, a comment.
    int source(bool archived)
    {
        // Every number column gets a distinct nonzero value, and the payment mark, paid sum, paid
        // date and DATASCHPRED are filled, so the test can see each one that the copy must clear.
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, BINIIN, DATASCH, DATASCHF, DATADOG, NUMSCH, NUMSCHF, NUMACT, "
                               "NUMNAKL, NUMPRIX, NUMDOV, NUMPLAT, NUMDOG, NUMPREDL, NUMSCHPRED, NUMSCHOKON, DATASCHPRED, TIPOPL, NOTE, "
                               "STREALIZSUM, CITY, SPEC, SUMOPL, DATAOPL) values (gen_id(DOCS_KOD_GEN, 1), %1, 'ТОО Клиент', '180440012349', "
                               "'01.02.2026', '02.02.2026', '03.02.2026', 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, '04.02.2026', 2, 'Срочно', "
                               "840, 'Астана, ', NULL, 400, '05.02.2026')")
                    .arg(archived ? 1 : 0));
        // This relies on the generator giving each new row a higher KOD. The cases loop calls it
        // three times and needs the newest row each time.
        return db.scalar(QStringLiteral("select max(KOD) from DOCS")).toInt();
    }
    // The rate is always 12 and STREALIZ is quantity times price, for example 2 × 420 = 840.
    void line(int deal, int num, int tip, const char *name, double kolvo, double price, int usluga = 0, int spisan = 0)
    {
        db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, EDIZM, TIP, KOLVO, CENASHT, STNDS, STREALIZ, USLUGA, SPISAN) "
                               "values (gen_id(DETAILDOCS_KOD_GEN, 1), %1, %2, '%3', 'шт', %4, %5, %6, 12, %7, %8, %9)")
                    .arg(deal)
                    .arg(num)
                    .arg(QString::fromUtf8(name))
                    .arg(tip)
                    .arg(kolvo)
                    .arg(price)
                    .arg(kolvo * price)
                    .arg(usluga)
                    .arg(spisan));
    }
    int count(const QString &sql) { return db.scalar(sql).toInt(); }
};

} // namespace

TEST_F(Copy, CopyTakesEveryLineAndLosesEveryNumber)
{
    const struct {
        const char *what;
        bool archived;
        bool withLines;
    } cases[] = {{"a current deal with lines of three kinds", false, true},
                 {"a deal without lines", false, false},
                 {"an archived deal", true, true}};
    // All cases run on the same database, so copies from earlier cases stay. Each query below is
    // therefore keyed by the copy's KOD.
    for (const auto &c : cases) {
        const int src = source(c.archived);
        if (c.withLines) {
            line(src, 1, 0, "Бумага", 2, 420);
            // A service line carrying a write-off mark, so the copy can be checked for keeping
            // USLUGA and dropping SPISAN.
            line(src, 3, 0, "Монтаж", 1, 0, 1, 1); // written off the stock
            // NUM repeats across TIP values, so numbering is per kind of line; the list check at
            // the end orders by TIP, then NUM.
            line(src, 1, 1, "Аванс", 1, 300);
            line(src, 2, 3, "Предложение", 4, 10);
        }
        m.commitAndRefresh();
        TfrmMain w;
        // Index 1 shows the archive, without which the archived source could not be located.
        w.rgrTipDocs->setItemIndex(c.archived ? 1 : 0);
        ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), src)) << c.what;
        bool editorSawTheCopy = false;
        // The hook stands in for the modal editor. Copy mode is 3 both in the argument and in
        // SchetMode, and the current deal must already be a new record when the editor opens.
        w.openEditor = [&](int mode) {
            EXPECT_EQ(mode, 3);
            EXPECT_EQ(m.SchetMode, 3);
            TfrmSchet e(&w);
            e.show();
            editorSawTheCopy = m.DSetDocs->integer(QStringLiteral("KOD")) != src;
            e.btnOkClick();
            return e.result() == QDialog::Accepted;
        };
        // This answers the single confirmation that btnUseClick asks before copying.
        boxes.script.answers = {true};
        w.btnUseClick();
        EXPECT_TRUE(editorSawTheCopy) << c.what;
        EXPECT_EQ(boxes.script.texts(QStringLiteral("confirm")).last(), QStringLiteral("СКОПИРОВАТЬ ВЫДЕЛЕННУЮ ЗАПИСЬ?"));
        const int copy = m.DSetDocs->integer(QStringLiteral("KOD"));
        ASSERT_NE(copy, src) << c.what << ": the register stands on the copy";
        // After an archived source is copied, the register switches back to current deals, so that
        // it can show the copy.
        EXPECT_EQ(w.rgrTipDocs->itemIndex(), 0) << c.what << ": the register shows the current deals";
        EXPECT_EQ(m.SchetMode, 0);
        const QString where = QStringLiteral(" from DOCS where KOD=%1").arg(copy);
        EXPECT_EQ(count(QStringLiteral("select KODARCHIV") + where), 0) << c.what;
        // The source's numbers are all positive, so any that survived would make this sum nonzero.
        EXPECT_EQ(count(QStringLiteral("select coalesce(NUMSCH,0)+coalesce(NUMSCHF,0)+coalesce(NUMACT,0)+coalesce(NUMNAKL,0)"
                                       "+coalesce(NUMPRIX,0)+coalesce(NUMDOV,0)+coalesce(NUMPLAT,0)+coalesce(NUMDOG,0)"
                                       "+coalesce(NUMPREDL,0)+coalesce(NUMSCHPRED,0)+coalesce(NUMSCHOKON,0)") + where),
                  0)
            << c.what << ": no number of any kind";
        // DATAACT and the others were null in the source, yet every one is expected to be today,
        // not copied.
        for (const char *d : {"DATASCH", "DATASCHF", "DATAACT", "DATANAKL", "DATAPRIX", "DATADOV", "DATAPLAT", "DATADOG", "DATAPREDL"})
            EXPECT_EQ(db.scalar(QStringLiteral("select %1").arg(QString::fromLatin1(d)) + where).toDateTime().date(), QDate(2026, 5, 14))
                << c.what << " " << d;
        EXPECT_TRUE(db.scalar(QStringLiteral("select DATASCHPRED") + where).isNull());
        // last month's invoice copied is a new debt: issued, nothing paid
        EXPECT_EQ(count(QStringLiteral("select TIPOPL") + where), 0) << c.what << ": the copy starts ВЫПИСАН";
        EXPECT_TRUE(db.scalar(QStringLiteral("select SUMOPL") + where).isNull()) << c.what;
        EXPECT_TRUE(db.scalar(QStringLiteral("select DATAOPL") + where).isNull()) << c.what;
        // Source and copy differ here: the copy starts at mark 0, while the source keeps its mark
        // 2.
        EXPECT_EQ(count(QStringLiteral("select TIPOPL from DOCS where KOD=%1").arg(src)), 2) << "the source keeps its mark";
        EXPECT_EQ(db.scalar(QStringLiteral("select NOTE") + where).toString(), QStringLiteral("Срочно"));
        EXPECT_EQ(db.scalar(QStringLiteral("select BINIIN") + where).toString(), QStringLiteral("180440012349"));
        EXPECT_EQ(db.scalar(QStringLiteral("select CITY") + where).toString(), QStringLiteral("Астана, "));
        const QString lines = QStringLiteral(" from DETAILDOCS where KODDOCS=%1").arg(copy);
        EXPECT_EQ(count(QStringLiteral("select count(*)") + lines), c.withLines ? 4 : 0) << c.what;
        if (c.withLines) {
            // The ordered subquery makes the list() output stable enough to compare as one string.
            EXPECT_EQ(db.scalar(QStringLiteral("select list(TIP || ':' || NUM || ':' || NAME) from (select * from DETAILDOCS where KODDOCS=%1 "
                                               "order by TIP, NUM)")
                                    .arg(copy))
                          .toString(),
                      QStringLiteral("0:1:Бумага,0:3:Монтаж,1:1:Аванс,3:2:Предложение"));
            EXPECT_EQ(count(QStringLiteral("select count(*)") + lines + QStringLiteral(" and SPISAN=1")), 0) << "no write-off mark";
            EXPECT_EQ(count(QStringLiteral("select USLUGA") + lines + QStringLiteral(" and NAME='Монтаж'")), 1);
            // the line's own rate travels with it, so its VAT is right
            EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select SUMNDS") + lines + QStringLiteral(" and NAME='Бумага'")).toDouble(), 90);
            EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STREALIZ") + lines + QStringLiteral(" and NAME='Бумага'")).toDouble(), 840);
        }
        // Copying a written-off line must not create any stock movement.
        EXPECT_EQ(count(QStringLiteral("select count(*) from JURN")), 0) << "no stock moves";
        EXPECT_EQ(count(QStringLiteral("select NUMSCH from DOCS where KOD=%1").arg(src)), 7) << "the source stays as it was";
    }
}

TEST_F(Copy, CancelAndNoLeaveTheRegisterAsItWas)
{
    const int src = source(false);
    line(src, 1, 0, "Бумага", 2, 420);
    m.commitAndRefresh();
    TfrmMain w;
    m.DSetDocs->locate(QStringLiteral("KOD"), src);
    // These counts are taken before either click, so both the refused and the cancelled copy can
    // be checked against them.
    const int deals = count(QStringLiteral("select count(*) from DOCS"));
    const int lines = count(QStringLiteral("select count(*) from DETAILDOCS"));
    int opened = 0;
    w.openEditor = [&](int) {
        ++opened;
        TfrmSchet e(&w);
        e.show();
        e.btnCancelClick();
        return false;
    };
    // Answering no at the confirmation must not open the editor at all.
    boxes.script.answers = {false};
    w.btnUseClick();
    EXPECT_EQ(opened, 0) << "No copies nothing";
    boxes.script.answers = {true};
    w.btnUseClick();
    EXPECT_EQ(opened, 1);
    // Committing first means a copy left pending would show up in the counts.
    m.commitAndRefresh();
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOCS")), deals);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DETAILDOCS")), lines);
    EXPECT_EQ(m.SchetMode, 0);
}

// A line the database refuses undoes the copy whole, says so, and every later step works.
TEST_F(Copy, RefusedLineUndoesTheWholeCopy)
{
    // The source lines are inserted before the trigger exists, so only the copy's attempt to
    // insert the second line is refused.
    const int src = source(false);
    line(src, 1, 0, "Бумага", 2, 420);
    line(src, 2, 0, "ОТКАЗ", 1, 100);
    db.exec(QStringLiteral("create exception E_REFUSED 'строка отклонена'"));
    db.exec(QStringLiteral("create trigger REFUSE_LINE for DETAILDOCS before insert as begin "
                           "if (new.NAME = 'ОТКАЗ') then exception E_REFUSED; end"));
    m.commitAndRefresh();
    TfrmMain w;
    m.DSetDocs->locate(QStringLiteral("KOD"), src);
    bool opened = false;
    w.openEditor = [&](int) {
        opened = true;
        return true;
    };
    boxes.script.answers = {true};
    // Clicking the button goes through its signal rather than calling the slot directly.
    w.btnUse->click();
    // The failure happens before the editor would open, so the hook never runs.
    EXPECT_FALSE(opened);
    const QStringList errors = boxes.script.texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("СДЕЛКА НЕ СКОПИРОВАНА"))) << errors[0].toStdString();
    // The register returns to the source, and neither dataset is left in edit mode.
    EXPECT_EQ(m.DSetDocs->integer(QStringLiteral("KOD")), src) << "the register stays on the source";
    EXPECT_FALSE(m.DSetDetail->inEditMode());
    EXPECT_FALSE(m.DSetDocs->inEditMode());
    // later steps commit without repeating the error
    EXPECT_NO_THROW(m.commitAndRefresh());
    // Setting a payment mark after the failure must commit without raising a second error.
    w.paymentMarkClick(3);
    EXPECT_EQ(boxes.script.texts(QStringLiteral("error")).size(), 1);
    // These reads go through another connection, so only what was committed counts. One deal with
    // its two lines means nothing of the copy survived.
    TestDb::Reader rd(db.dir());
    EXPECT_EQ(rd.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), 1);
    EXPECT_EQ(rd.scalar(QStringLiteral("select count(*) from DETAILDOCS")).toInt(), 2);
    EXPECT_EQ(rd.scalar(QStringLiteral("select TIPOPL from DOCS")).toInt(), 3);
}
