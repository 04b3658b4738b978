// The date box: dates typed over it, impossible dates, emptying.

#include "platform/DateBox.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// One entry typed over the box, and what the box must hold once focus has left it.
struct Typed {
    // The text typed over the whole selection; an empty string means the selection is deleted with
    // Delete instead.
    const char *keys;
    QDate expected;      // invalid: the box keeps the date it held
    bool told;           // the user is told the date does not exist
};

} // namespace

TEST(DateBox, TakesAWholeDateTypedOverItAndNamesImpossibleOnes)
{
    ScopedMessages boxes;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new DateBox("dateDog", true, &window);
    auto *next = new QLineEdit(&window);
    layout->addWidget(box);
    layout->addWidget(next);
    window.show();
    QApplication::setActiveWindow(&window);
    // Every case starts from this date, so a rejected entry shows as the box still holding
    // 14.05.2026.
    const QDate held(2026, 5, 14);
    const Typed cases[] = {
        {"31.12.2025", QDate(2025, 12, 31), false},
        {"31122025", QDate(2025, 12, 31), false},
        {"1.2.26", QDate(2026, 2, 1), false},
        {"29.02.2028", QDate(2028, 2, 29), false},
        {"31.02.2026", QDate(), true},
        {"29.02.2027", QDate(), true},
        {"12.13.2026", QDate(), true},
        {"", DateBox::emptyDate(), false},
    };
    for (const Typed &c : cases) {
        box->setDate(held);
        // The info count taken before typing lets the check below count only the messages this one
        // case added.
        const auto before = boxes.script.texts(QStringLiteral("info")).size();
        box->setFocus();
        // Ctrl+A selects the whole text, so the typed keys replace it rather than being inserted
        // into it.
        QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        if (*c.keys)
            QTest::keyClicks(box->lineEdit(), QString::fromLatin1(c.keys));
        else
            QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        // The checks below read the box after focus has moved to the other edit with a Tab reason.
        next->setFocus(Qt::TabFocusReason);
        // For "31.02.2026" the expected date is invalid, so the box must still report 14.05.2026.
        EXPECT_EQ(box->date(), c.expected.isValid() ? c.expected : held) << c.keys;
        EXPECT_EQ(boxes.script.texts(QStringLiteral("info")).size() - before, c.told ? 1 : 0) << c.keys;
        if (c.told) {
            EXPECT_TRUE(boxes.script.texts(QStringLiteral("info")).last().startsWith(QStringLiteral("НЕВЕРНАЯ ДАТА")));
            EXPECT_TRUE(boxes.script.texts(QStringLiteral("info")).last().contains(QStringLiteral("ТАКОЙ ДАТЫ НЕТ")));
            // the text stays, marked, for the user to put right
            EXPECT_EQ(box->lineEdit()->text(), QString::fromLatin1(c.keys)) << c.keys;
            EXPECT_TRUE(box->holdsNoDate()) << c.keys;
            EXPECT_FALSE(datesAreRight(&window)) << c.keys;
        } else {
            EXPECT_FALSE(box->holdsNoDate()) << c.keys;
        }
    }
    // The last case deleted the text of a box made with true as its second argument, so it ends
    // empty.
    EXPECT_TRUE(box->isEmpty());
    // a box that must hold a date is never emptied
    auto *period = new DateBox("date1", false, &window);
    layout->addWidget(period);
    period->show();
    period->setDate(held);
    period->setFocus();
    QTest::keyClick(period->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(period->lineEdit(), Qt::Key_Delete);
    next->setFocus(Qt::TabFocusReason);
    // Deleting the text of this box is refused on leaving it: both the held date and its text come
    // back.
    EXPECT_EQ(period->date(), held);
    EXPECT_EQ(period->lineEdit()->text(), QStringLiteral("14.05.2026"));
}
