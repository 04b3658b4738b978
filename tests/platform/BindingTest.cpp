// Grids and controls bound to the shared datasets.

#include "data/DataModule.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "tests/support/TestDb.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class Binding : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;

    void fillKnp(int n)
    {
        db.exec(QStringLiteral("execute block as declare i int = 1; begin while (i <= %1) do begin "
                               "insert into KNP (KOD, KNP, NAME) values (:i, lpad(:i, 4, '0'), 'Код ' || :i); i = i + 1; end end")
                    .arg(n));
    }
};

std::vector<GridColumn> knpColumns()
{
    return {{QStringLiteral("KNP"), QStringLiteral("КНП"), 60}, {QStringLiteral("NAME"), QStringLiteral("ОПИСАНИЕ КНП"), 200}};
}

} // namespace

TEST_F(Binding, GridFetchesAsItScrollsAndSharesTheCurrentRecord)
{
    fillKnp(1000);
    m.DSetKNP->open();
    DbGrid grid(m.DSetKNP, knpColumns());
    grid.resize(400, 300);
    grid.show();
    QApplication::processEvents();
    EXPECT_LT(m.DSetKNP->fetchedCount(), 300) << "only what the view needs is read";
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ОПИСАНИЕ КНП"));

    // the code moves the record: the grid follows
    m.DSetKNP->setRecNo(5);
    EXPECT_EQ(grid.currentIndex().row(), 5);
    // the user moves the selection: the dataset follows
    grid.setCurrentIndex(grid.model()->index(2, 1));
    EXPECT_EQ(m.DSetKNP->recNo(), 2);
    EXPECT_EQ(m.DSetKNP->integer(QStringLiteral("KOD")), 3);
    // going to the last record fetches the rest and the grid shows it
    m.DSetKNP->last();
    EXPECT_EQ(grid.model()->rowCount(), 1000);
    EXPECT_EQ(grid.currentIndex().row(), 999);
    // reopening resets the view
    m.DSetKNP->replaceSql(QStringLiteral("Select * from KNP where KOD < 4 order by KOD desc"));
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Код 3"));
}

TEST_F(Binding, CtrlEndAndCtrlHomeGoToTheEndsOfTheWholeList)
{
    fillKnp(3000);
    m.DSetKNP->open();
    DbGrid grid(m.DSetKNP, knpColumns());
    grid.resize(400, 300);
    grid.show();
    QApplication::processEvents();
    grid.setCurrentIndex(grid.model()->index(0, 1));
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.model()->rowCount(), 3000);
    EXPECT_EQ(grid.currentIndex().row(), 2999);
    EXPECT_EQ(grid.currentIndex().column(), 1) << "the column stays";
    EXPECT_EQ(m.DSetKNP->integer(QStringLiteral("KOD")), 3000);
    for (int row : {2999, 1500, 1100})
        EXPECT_EQ(grid.model()->data(grid.model()->index(row, 1), Qt::DisplayRole).toString(), QStringLiteral("Код %1").arg(row + 1));
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(m.DSetKNP->integer(QStringLiteral("KOD")), 1);
}

TEST_F(Binding, InPlaceEditPostsWhenTheRowChanges)
{
    fillKnp(3);
    m.DSetKNP->open();
    DbGrid grid(m.DSetKNP, knpColumns());
    grid.setEditable(true);
    grid.show();
    QApplication::processEvents();
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(0, 1), QStringLiteral("Оплата товаров"), Qt::EditRole));
    EXPECT_EQ(m.DSetKNP->state(), Dataset::State::Edit);
    grid.setCurrentIndex(grid.model()->index(1, 1));
    EXPECT_EQ(m.DSetKNP->state(), Dataset::State::Browse);
    EXPECT_EQ(db.scalar(QStringLiteral("select NAME from KNP where KOD=1")).toString(), QStringLiteral("Оплата товаров"));
    // a value the field cannot take is refused with the reason shown
    m.DSetNomenkl->open();
    m.DSetNomenkl->insert();
    m.DSetNomenkl->post();
    DbGrid goods(m.DSetNomenkl, {{QStringLiteral("CENA"), QStringLiteral("ЦЕНА"), 80}});
    goods.setEditable(true);
    EXPECT_FALSE(goods.model()->setData(goods.model()->index(0, 0), QStringLiteral("сто"), Qt::EditRole));
    EXPECT_EQ(boxes.script.texts(QStringLiteral("error")).size(), 1);
}

TEST_F(Binding, TitleClickNamesTheField)
{
    fillKnp(2);
    m.DSetKNP->open();
    DbGrid grid(m.DSetKNP, knpColumns());
    QSignalSpy spy(&grid, &DbGrid::titleClicked);
    emit grid.horizontalHeader()->sectionClicked(1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), QStringLiteral("NAME"));
}

TEST_F(Binding, EditBoxWritesOnLeavingAndOnPost)
{
    m.DSetRekvizity->open();
    DbEdit name(m.DSetRekvizity, QStringLiteral("NAMEORG"));
    DbEdit rate(m.DSetRekvizity, QStringLiteral("STNDS"));
    EXPECT_EQ(rate.text(), QStringLiteral("12"));
    EXPECT_EQ(name.maxLength(), 512);
    name.show();
    name.setFocus();
    typeText(&name, QStringLiteral("ТОО Бета"));
    EXPECT_EQ(m.DSetRekvizity->state(), Dataset::State::Edit) << "typing puts the record into edit";
    EXPECT_TRUE(m.DSetRekvizity->isNull(QStringLiteral("NAMEORG"))) << "the field is written when the box is left";
    rate.setFocus();
    QTest::keyClick(&rate, Qt::Key_A, Qt::ControlModifier);
    typeText(&rate, QStringLiteral("8,5"));
    m.DSetRekvizity->post(); // what is still in a box is written by the post
    EXPECT_EQ(db.scalar(QStringLiteral("select NAMEORG from REKVIZITY")).toString(), QStringLiteral("ТОО Бета"));
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STNDS from REKVIZITY")).toDouble(), 8.5);
    EXPECT_EQ(rate.text(), QStringLiteral("8,5"));
    // a record moved by the code shows in the box
    db.exec(QStringLiteral("update REKVIZITY set NAMEORG='Другое'"));
    m.DSetRekvizity->close();
    m.DSetRekvizity->open();
    EXPECT_EQ(name.text(), QStringLiteral("Другое"));
}

TEST_F(Binding, RadioGroupRunsItsHandlerForCodeAndClicks)
{
    RadioGroup g(QStringLiteral("ТЕКУЩИЙ ПЕРИОД"), {QStringLiteral("МЕСЯЦ"), QStringLiteral("КВАРТАЛ"), QStringLiteral("ГОД"),
                                                    QStringLiteral("ВСЕ")});
    QSignalSpy spy(&g, &RadioGroup::changed);
    g.setItemIndex(3);
    g.setItemIndex(3); // no change, no handler
    g.button(1)->click();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toInt(), 3);
    EXPECT_EQ(spy[1][0].toInt(), 1);
    EXPECT_EQ(g.itemIndex(), 1);

    m.DSetRekvizity->open();
    DbRadioGroup vat(QStringLiteral("ВАРИАНТ РАСЧЕТА"),
                     {QStringLiteral("НДС В СУММЕ"), QStringLiteral("НДС СВЕРХУ"), QStringLiteral("БЕЗ НДС")}, m.DSetRekvizity,
                     QStringLiteral("VARRASCHET"));
    EXPECT_EQ(vat.itemIndex(), 0);
    vat.button(2)->click();
    EXPECT_EQ(m.DSetRekvizity->state(), Dataset::State::Edit);
    EXPECT_EQ(m.DSetRekvizity->integer(QStringLiteral("VARRASCHET")), 2);
    m.DSetRekvizity->cancel();
    EXPECT_EQ(vat.itemIndex(), 0);
}
