// Document numbers: the next of each kind among the records in force.

#include "documents/Numbering.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own TestDb, and m refers to its data module. This works because db is
// declared before m, so db is constructed first.
class Numbering : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();

    // Opens the register on a new record (the one being numbered) and presses a button.
    void fresh()
    {
        // Reopening the register makes it re-read values written straight through db.exec, such as
        // the NUMSTART set further down.
        m.DSetRekvizity->close();
        m.DSetRekvizity->open();
        m.DSetDocs->replaceSql(QStringLiteral("Select * from DOCS order by KOD"));
        // The new record is posted but never committed. That lets a second fresh() call add a
        // record while the first is still uncommitted.
        m.DSetDocs->append();
        m.DSetDocs->post();
    }
    // Presses the number button for a kind and variant, then reads the number it wrote into the
    // current record. Kind must be 1 to 9, because slot 0 of the column table is unused.
    int press(int kind, int variant = 0)
    {
        numberButtonClick(m, kind, variant);
        const char *cols[] = {nullptr, "NUMSCH", "NUMSCHF", "NUMACT", "NUMNAKL", "NUMPRIX", "NUMDOV", "NUMPLAT", "NUMDOG", "NUMPREDL"};
        QString col = QString::fromLatin1(cols[kind]);
        // Advance (variant 1) and final (variant 2) invoices have columns of their own. Any other
        // variant is read from NUMSCH.
        if (kind == 1 && variant == 1)
            col = QStringLiteral("NUMSCHPRED");
        if (kind == 1 && variant == 2)
            col = QStringLiteral("NUMSCHOKON");
        return m.DSetDocs->integer(col);
    }
};

} // namespace

TEST_F(Numbering, EmptyRegisterStartsAtTheStartingNumber)
{
    fresh();
    // With no records and the default starting number, every one of the nine kinds gets 1.
    for (int kind = 1; kind <= 9; ++kind)
        EXPECT_EQ(press(kind), 1) << kind;
    // The record already holds main invoice number 1, so the advance number after it is 2.
    EXPECT_EQ(press(1, 1), 2) << "the record's own main number 1 counts for the advance";
    db.exec(QStringLiteral("delete from DOCS"));
    db.exec(QStringLiteral("update REKVIZITY set NUMSTART=100"));
    fresh();
    // Starting at 100, acts get 100 and then 101. Invoice-factures (kind 2) still start at 100,
    // because each kind counts only its own columns.
    EXPECT_EQ(press(3), 100);
    EXPECT_EQ(press(3), 101) << "the record now holds 100 itself";
    EXPECT_EQ(press(2), 100);
}

TEST_F(Numbering, InvoiceVariantsShareOneSequence)
{
    // The records in force hold 5, 7 and 6 across the three invoice columns. The archived 50 is
    // ignored, so every variant should get 7 + 1 = 8.
    db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NUMSCH) values (gen_id(DOCS_KOD_GEN, 1), 0, 5)"));
    db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NUMSCHPRED) values (gen_id(DOCS_KOD_GEN, 1), 0, 7)"));
    db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NUMSCHOKON) values (gen_id(DOCS_KOD_GEN, 1), 0, 6)"));
    db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NUMSCH) values (gen_id(DOCS_KOD_GEN, 1), 1, 50)")); // archived
    for (int variant = 0; variant <= 2; ++variant) {
        fresh();
        EXPECT_EQ(press(1, variant), 8) << variant;
        // Removing the numbered record keeps its 8 from counting when the next variant is pressed.
        m.DSetDocs->remove();
    }
    // the proposal variant writes nothing but saves the record
    fresh();
    m.DSetDocs->setValue(QStringLiteral("NOTE"), QStringLiteral("x"));
    // NUMSCH stays 0 because variant 3 writes no number. The record still leaves edit state.
    EXPECT_EQ(press(1, 3), 0);
    EXPECT_EQ(m.DSetDocs->state(), Dataset::State::Browse);
    // The test expects the proposal press to leave 13 in NumSchKind.
    EXPECT_EQ(m.NumSchKind, 13);
}

TEST_F(Numbering, AdvanceNumberWithoutAnyMainNumberStartsOver)
{
    db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NUMSCHPRED) values (gen_id(DOCS_KOD_GEN, 1), 0, 7)"));
    fresh();
    // An advance number of 7 with no main number beside it does not continue the sequence, so the
    // count starts over at 1.
    EXPECT_EQ(press(1, 1), 1);
}

TEST_F(Numbering, ArchivedRecordsDoNotCountAndUncommittedOnesDo)
{
    db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NUMACT, NUMSCHF) values (gen_id(DOCS_KOD_GEN, 1), 1, 40, 41)"));
    fresh();
    // The archived record's 40 and 41 are skipped, so the first act is 1.
    EXPECT_EQ(press(3), 1);
    // a second new record, still uncommitted, continues after the first
    fresh();
    // The first new record's 1 counts although uncommitted, so this gives 2. Kind 2 gives 1, since
    // neither new record holds an invoice-facture number.
    EXPECT_EQ(press(3), 2);
    EXPECT_EQ(press(2), 1);
}
