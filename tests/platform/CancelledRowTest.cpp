// A new row begun under a grid that already has rows and then cancelled is never stored,
// whatever the grid does with its current row while the row goes away; a new row the
// user leaves by moving to another row is stored, as before.

#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

struct List {
    const char *dataset;
    const char *table;
    const char *rows;        // two rows of the list, inserted before it opens
    const char *master;      // the master's table and key, or nullptr
    const char *typed;       // a field the user types into the new row
};

const List Lists[] = {
    {"DSetNomenkl", "NOMENKLOTURA", "insert into NOMENKLOTURA (KOD, TIP, NAME) values (%1, 0, 'Товар %1')", nullptr, "NAME"},
    {"DSetKNP", "KNP", "insert into KNP (KOD, KNP, NAME) values (%1, '7%1', 'Код %1')", nullptr, "NAME"},
    {"DSetClients", "CLIENTS", "insert into CLIENTS (KOD, TIP, NAMEORG) values (%1, 0, 'Клиент %1')", nullptr, "NAMEORG"},
    {"DSetSchets", "RASSCHET", "insert into RASSCHET (KOD, KODORG, IIK) values (%1, 500, 'KZ%1')", "CLIENTS", "IIK"},
    {"DSetOsnovanie", "OSNOVANIE", "insert into OSNOVANIE (KOD, KODORG, OSNOVANIE) values (%1, 500, 'Договор %1')", "CLIENTS",
     "OSNOVANIE"},
    {"DSetDetail", "DETAILDOCS", "insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, TIP) values (%1, 500, %1, 'Строка %1', 0)", "DOCS",
     "NAME"},
    {"DSetDetRasx", "DETRASX", "insert into DETRASX (KOD, KODRASX, NUM, NAME) values (%1, 500, %1, 'Строка %1')", "RASX", "NAME"},
    {"DSetJurn", "JURN", "insert into JURN (KOD, KODNOM, TIP, DATA, PRIXOD, OSTATOK) values (%1, 500, 1, '0%1.03.2026', 1, %1)",
     "NOMENKLOTURA", "POST_POKU"},
};

void PrintTo(const List &l, std::ostream *os)
{
    *os << l.dataset;
}

class CancelledRow : public ::testing::TestWithParam<List> {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;
    Dataset *ds = nullptr;
    std::unique_ptr<DbGrid> grid;

    void SetUp() override
    {
        const List &l = GetParam();
        if (l.master) {
            const QString master = QString::fromLatin1(l.master);
            const QString name = master == QLatin1String("NOMENKLOTURA") ? QStringLiteral("NAME") : QStringLiteral("NAMEORG");
            db.exec(QStringLiteral("insert into %1 (KOD, %2) values (500, 'Хозяин')").arg(master, name));
            if (master == QLatin1String("CLIENTS"))
                db.exec(QStringLiteral("update CLIENTS set TIP=0 where KOD=500"));
        }
        for (int kod : {1, 2})
            db.exec(QString::fromUtf8(l.rows).arg(kod));
        m.commitAndRefresh();
        ds = m.dataset(QString::fromLatin1(l.dataset));
        if (Dataset *master = ds->master()) {
            master->close();
            master->open();
            ASSERT_TRUE(master->locate(QStringLiteral("KOD"), 500));
        }
        ds->close();
        ds->open();
        grid = std::make_unique<DbGrid>(ds, std::vector<GridColumn>{{QString::fromLatin1(l.typed), QStringLiteral("X"), 100}});
        grid->setEditable(true);
        grid->setAppendOnDown(true);
        grid->show();
        ds->last();
    }

    int stored()
    {
        TestDb::Reader rd(db.dir());
        return rd.scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(GetParam().table))).toInt();
    }

    // Down on the last row begins a new row; the user types into it.
    void beginTyped()
    {
        grid->setFocus();
        QTest::keyClick(grid.get(), Qt::Key_Down);
        ASSERT_EQ(ds->state(), Dataset::State::Insert);
        ds->setValue(QString::fromLatin1(GetParam().typed), QStringLiteral("Новое"));
    }
};

} // namespace

TEST_P(CancelledRow, EscapeOrCancelStoresNothing)
{
    beginTyped();
    QTest::keyClick(grid.get(), Qt::Key_Escape);
    EXPECT_FALSE(ds->inEditMode());
    m.commitAndRefresh();
    EXPECT_EQ(stored(), 2);

    ds->open();
    ds->last();
    beginTyped();
    ds->cancel();
    m.commitAndRefresh();
    EXPECT_EQ(stored(), 2);
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
}

TEST_P(CancelledRow, MovingAwayStoresTheTypedRow)
{
    beginTyped();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    EXPECT_FALSE(ds->inEditMode());
    m.commitAndRefresh();
    EXPECT_EQ(stored(), 3);
}

INSTANTIATE_TEST_SUITE_P(EveryList, CancelledRow, ::testing::ValuesIn(Lists),
                         [](const ::testing::TestParamInfo<List> &i) { return std::string(i.param.dataset); });
