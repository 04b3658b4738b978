// Grids and controls bound to the shared datasets.

#include "data/DataModule.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "tests/support/TestDb.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Each test has its own TestDb and message recorder, and m is db's data module, so db must be
// declared before m.
class Binding : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;

    // Inserts n KNP rows through one execute block. Row i gets KOD i, a code left-padded to four
    // digits and the name 'Код i'; for example, i = 7 gives '0007' and 'Код 7'.
    void fillKnp(int n)
    {
        db.exec(QStringLiteral("execute block as declare i int = 1; begin while (i <= %1) do begin "
                               "insert into KNP (KOD, KNP, NAME) values (:i, lpad(:i, 4, '0'), 'Код ' || :i); i = i + 1; end end")
                    .arg(n));
    }
};

// Each entry gives the field, the title and the width. The second title is the one checked against
// the grid's header.
std::vector<GridColumn> knpColumns()
{
    return {{QStringLiteral("KNP"), QStringLiteral("КНП"), 60}, {QStringLiteral("NAME"), QStringLiteral("ОПИСАНИЕ КНП"), 200}};
}

} // namespace

TEST_F(Binding, GridFetchesAsItScrollsAndSharesTheCurrentRecord)
{
    // 1000 rows, far more than a 400 × 300 grid shows, so the fetch-on-scroll limit is visible.
    fillKnp(1000);
    m.DSetKNP->open();
    DbGrid grid(m.DSetKNP, knpColumns());
    grid.resize(400, 300);
    grid.show();
    QApplication::processEvents();
    // Fewer than 300 rows read shows the dataset fetches in parts as the view needs them, not all
    // 1000 at open.
    EXPECT_LT(m.DSetKNP->fetchedCount(), 300) << "only what the view needs is read";
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ОПИСАНИЕ КНП"));

    // the code moves the record: the grid follows
    m.DSetKNP->setRecNo(5);
    // Record numbers and grid rows count from zero alike, so record 5 is row 5.
    EXPECT_EQ(grid.currentIndex().row(), 5);
    // the user moves the selection: the dataset follows
    grid.setCurrentIndex(grid.model()->index(2, 1));
    EXPECT_EQ(m.DSetKNP->recNo(), 2);
    // Rows come in KOD order here, so row 2 holds KOD 3.
    EXPECT_EQ(m.DSetKNP->integer(QStringLiteral("KOD")), 3);
    // going to the last record fetches the rest and the grid shows it
    m.DSetKNP->last();
    // last() forces the remaining rows to be fetched, and the grid's row count follows to all
    // 1000.
    EXPECT_EQ(grid.model()->rowCount(), 1000);
    EXPECT_EQ(grid.currentIndex().row(), 999);
    // reopening resets the view
    m.DSetKNP->replaceSql(QStringLiteral("Select * from KNP where KOD < 4 order by KOD desc"));
    EXPECT_EQ(grid.model()->rowCount(), 3);
    // In KOD descending order with KOD below 4, the first of the three rows is Код 3.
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
    // Ctrl+End goes to the last record of the whole dataset, not of the rows fetched so far, so
    // all 3000 must be read first.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.model()->rowCount(), 3000);
    EXPECT_EQ(grid.currentIndex().row(), 2999);
    EXPECT_EQ(grid.currentIndex().column(), 1) << "the column stays";
    EXPECT_EQ(m.DSetKNP->integer(QStringLiteral("KOD")), 3000);
    // Rows in the middle were filled on the jump too, each showing Код row + 1. For example, row
    // 1500 shows Код 1501.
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
    // On an editable grid, setData puts the record into Edit without posting; moving the current
    // row then posts it.
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(0, 1), QStringLiteral("Оплата товаров"), Qt::EditRole));
    EXPECT_EQ(m.DSetKNP->state(), Dataset::State::Edit);
    grid.setCurrentIndex(grid.model()->index(1, 1));
    EXPECT_EQ(m.DSetKNP->state(), Dataset::State::Browse);
    EXPECT_EQ(db.scalar(QStringLiteral("select NAME from KNP where KOD=1")).toString(), QStringLiteral("Оплата товаров"));
    // a value the field cannot take is refused with the reason shown
    m.DSetNomenkl->open();
    // An empty goods record is posted so the grid has a row. "сто" is no number for CENA, so
    // setData returns false and exactly one error box is shown.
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
    // The header signal is emitted directly. The grid answers with that column's field name, not
    // its title.
    emit grid.horizontalHeader()->sectionClicked(1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), QStringLiteral("NAME"));
}

TEST_F(Binding, EditBoxWritesWhatIsTypedIntoItsOwnField)
{
    m.DSetRekvizity->open();
    DbEdit name(m.DSetRekvizity, QStringLiteral("NAMEORG"));
    DbEdit rate(m.DSetRekvizity, QStringLiteral("STNDS"));
    // The rate box shows the STNDS stored in the opened requisites, with no decimal part.
    EXPECT_EQ(rate.text(), QStringLiteral("16"));
    EXPECT_EQ(name.maxLength(), 512);
    name.show();
    name.setFocus();
    typeText(&name, QStringLiteral("ТОО Бета"));
    EXPECT_EQ(m.DSetRekvizity->state(), Dataset::State::Edit) << "typing puts the record into edit";
    EXPECT_EQ(m.DSetRekvizity->str(QStringLiteral("NAMEORG")), QStringLiteral("ТОО Бета")) << "written as typed";
    // ТОО Бета is 8 characters, so a cursor at 8 means the box was not refilled from the field
    // after each key.
    EXPECT_EQ(name.cursorPosition(), 8) << "the box is not reloaded under the cursor";
    rate.setFocus();
    // Ctrl+A selects the old rate so the typed text replaces it. The comma in 8,5 is read as the
    // decimal sign, stored as 8.5 and shown back with a comma.
    QTest::keyClick(&rate, Qt::Key_A, Qt::ControlModifier);
    typeText(&rate, QStringLiteral("8,5"));
    m.DSetRekvizity->post();
    EXPECT_EQ(db.scalar(QStringLiteral("select NAMEORG from REKVIZITY")).toString(), QStringLiteral("ТОО Бета"));
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STNDS from REKVIZITY")).toDouble(), 8.5);
    EXPECT_EQ(rate.text(), QStringLiteral("8,5"));
    // a record moved by the code shows in the box
    db.exec(QStringLiteral("update REKVIZITY set NAMEORG='Другое'"));
    // The update went around the dataset, so the set is reopened for the box to show the new
    // value.
    m.DSetRekvizity->close();
    m.DSetRekvizity->open();
    EXPECT_EQ(name.text(), QStringLiteral("Другое"));
    // a cancelled edit takes the typing away
    name.setFocus();
    typeText(&name, QStringLiteral(" и К"));
    // The typed " и К" was only in the record's edit buffer; cancel drops it and the box shows the
    // stored name again.
    m.DSetRekvizity->cancel();
    EXPECT_EQ(name.text(), QStringLiteral("Другое"));
}

// Long Cyrillic texts typed quickly into box after box, the focus moved by Tab, by a
// click (setFocus) and by nothing at all (typing straight after the last key of the
// previous box), must each land in their own field, also with boxes of the same field
// on other pages.
TEST_F(Binding, FastTypingAcrossBoxesNeverMovesTextToAnotherField)
{
    m.DSetDocs->replaceSql(QStringLiteral("Select * from DOCS"));
    m.DSetDocs->insert();
    m.DSetDocs->post();
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    const QStringList fields = {QStringLiteral("USLOVOPLATY"), QStringLiteral("PUNKTNAZN"), QStringLiteral("DVRSCHF"),
                                QStringLiteral("SPOSOBOTPR"), QStringLiteral("NAKL")};
    // Inside this test, boxes names these edits and hides the fixture's message recorder of the
    // same name.
    std::vector<DbEdit *> boxes;
    for (const QString &f : fields) {
        boxes.push_back(new DbEdit(m.DSetDocs, f, &page));
        layout->addWidget(boxes.back());
    }
    // a second box of the first field, as the editor shows a field on several tabs
    auto *twin = new DbEdit(m.DSetDocs, fields[0], &page);
    layout->addWidget(twin);
    page.show();
    QApplication::setActiveWindow(&page);
    const QStringList texts = {QStringLiteral("Безналичный расчет в течение пяти банковских дней"),
                               QStringLiteral("склад 8, Алматы, ул. Жандосова, 58"), QStringLiteral("№ 15 от 02.02.2026 Иванову И. И."),
                               QStringLiteral("автотранспорт покупателя, самовывоз"), QStringLiteral("№ 44 от 03.02.2026")};
    // Round 0 focuses each box by a click. Round 1 clicks the first box and reaches the rest by
    // Tab from the box before. Round 2 focuses the first box only and types into the others
    // without moving focus. Each round's number ends its texts, so a leftover or misplaced text
    // shows up.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (round == 0 || i == 0)
                boxes[i]->setFocus(Qt::MouseFocusReason);
            else if (round == 1 && i > 0)
                QTest::keyClick(boxes[i - 1], Qt::Key_Tab);
            // round 2 types into each box without moving the focus there first
            QWidget *target = round == 2 ? boxes[i] : QApplication::focusWidget();
            ASSERT_EQ(target, boxes[i]) << "round " << round << " box " << i;
            // Ctrl+A selects the previous round's text so the new one replaces it instead of being
            // appended.
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            typeText(target, texts[i] + QString::number(round));
        }
        for (int i = 0; i < int(boxes.size()); ++i) {
            EXPECT_EQ(boxes[i]->text(), texts[i] + QString::number(round)) << fields[i].toStdString() << " round " << round;
            EXPECT_EQ(m.DSetDocs->str(fields[i]), texts[i] + QString::number(round)) << fields[i].toStdString();
        }
        EXPECT_EQ(twin->text(), texts[0] + QString::number(round)) << "the other box of the field follows";
        // Posting every round means the file ends with the texts of round 2, checked below.
        m.DSetDocs->post();
    }
    for (int i = 0; i < int(fields.size()); ++i)
        EXPECT_EQ(db.scalar(QStringLiteral("select %1 from DOCS").arg(fields[i])).toString(), texts[i] + QStringLiteral("2"));
}

TEST_F(Binding, NumberBoxRefusesTextThatIsNoNumberAndKeepsIt)
{
    m.DSetDocs->replaceSql(QStringLiteral("Select * from DOCS"));
    m.DSetDocs->insert();
    m.DSetDocs->setValue(QStringLiteral("NUMSCH"), 7);
    m.DSetDocs->post();
    QWidget page;
    auto *layout = new QFormLayout(&page);
    auto *number = new DbEdit(m.DSetDocs, QStringLiteral("NUMSCH"), &page);
    auto *sum = new DbEdit(m.DSetDocs, QStringLiteral("SUM1"), &page);
    auto *label = new QLabel(QStringLiteral("№ ДОКУМЕНТА:"), &page);
    // The label's buddy gives the box the name the refusal message uses, «№ ДОКУМЕНТА».
    label->setBuddy(number);
    layout->addRow(label, number);
    layout->addRow(new QLabel(QStringLiteral("ОБЩАЯ СТОИМОСТЬ:"), &page), sum);
    page.show();
    QApplication::setActiveWindow(&page);
    number->setFocus();
    QTest::keyClick(number, Qt::Key_End);
    // End puts the cursor after 7, so the typed б makes 7б, which is no number.
    typeText(number, QStringLiteral("б"));
    ASSERT_EQ(boxes.script.texts(QStringLiteral("info")).size(), 1) << "refused at once";
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("info"))[0].contains(QStringLiteral("«№ ДОКУМЕНТА»")))
        << boxes.script.texts(QStringLiteral("info"))[0].toStdString();
    EXPECT_EQ(number->text(), QStringLiteral("7б")) << "the typed text stays";
    EXPECT_EQ(m.DSetDocs->integer(QStringLiteral("NUMSCH")), 7) << "nothing is written";
    // the user types elsewhere: the refused text is not lost to the refresh
    sum->setFocus();
    typeText(sum, QStringLiteral("1500,5"));
    EXPECT_EQ(number->text(), QStringLiteral("7б"));
    EXPECT_EQ(boxes.script.texts(QStringLiteral("info")).size(), 2) << "named once more on leaving";
    // a post is refused while it stands
    EXPECT_THROW(m.DSetDocs->post(), fb::Error);
    // The refused post leaves the record in edit, and the box keeps the text the user typed.
    EXPECT_TRUE(m.DSetDocs->inEditMode());
    EXPECT_EQ(number->text(), QStringLiteral("7б"));
    // corrected, it is written
    number->setFocus();
    // Backspace removes the б, and the typed 1 makes 71.
    QTest::keyClick(number, Qt::Key_Backspace);
    typeText(number, QStringLiteral("1"));
    m.DSetDocs->post();
    EXPECT_EQ(db.scalar(QStringLiteral("select NUMSCH from DOCS")).toInt(), 71);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select SUM1 from DOCS")).toDouble(), 1500.5);
    // the first keys of a negative number are no mistake; a number too large for the column is
    number->setFocus();
    QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
    const auto before = boxes.script.texts(QStringLiteral("info")).size();
    // A lone minus may start a negative number, so no message is shown. With the 3 after it, -3 is
    // written to the field.
    typeText(number, QStringLiteral("-"));
    EXPECT_EQ(boxes.script.texts(QStringLiteral("info")).size(), before);
    typeText(number, QStringLiteral("3"));
    EXPECT_EQ(m.DSetDocs->integer(QStringLiteral("NUMSCH")), -3);
    QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
    // Eleven nines do not fit the NUMSCH column and raise one more message.
    typeText(number, QStringLiteral("99999999999"));
    EXPECT_EQ(boxes.script.texts(QStringLiteral("info")).size(), before + 1);
    // The cancel drops the edit holding -3; the stored 71 comes back into the box.
    m.DSetDocs->cancel();
    EXPECT_EQ(number->text(), QStringLiteral("71")) << "a cancelled edit brings the stored value back";
}

TEST_F(Binding, RadioGroupRunsItsHandlerForCodeAndClicks)
{
    RadioGroup g(QStringLiteral("ТЕКУЩИЙ ПЕРИОД"), {QStringLiteral("МЕСЯЦ"), QStringLiteral("КВАРТАЛ"), QStringLiteral("ГОД"),
                                                    QStringLiteral("ВСЕ")});
    QSignalSpy spy(&g, &RadioGroup::changed);
    // Setting the index already set raises no signal, so the spy holds 3 from the code and then 1
    // from the click.
    g.setItemIndex(3);
    g.setItemIndex(3); // no change, no handler
    g.button(1)->click();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toInt(), 3);
    EXPECT_EQ(spy[1][0].toInt(), 1);
    EXPECT_EQ(g.itemIndex(), 1);

    m.DSetRekvizity->open();
    // Bound to VARRASCHET, the group shows the stored 0. A click writes its index into the field
    // and puts the record into edit, and cancel brings back 0.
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
