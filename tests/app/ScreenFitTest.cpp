// Every window fits the most common office laptop: 1366×768 less the desktop's panel and
// the window's title bar leaves about 1366×700.

#include "documents/ColumnChooser.h"
#include "documents/Register.h"
#include "platform/DbControls.h"
#include "documents/TfrmMain.h"
#include "documents/TfrmSchet.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "reference/TfrmAddClient.h"
#include "reference/TfrmConst.h"
#include "reference/TfrmKNP.h"
#include "reference/TfrmOrg.h"
#include "stock/TfrmNomenkl.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace {

const QSize Laptop(1366, 700);

class ScreenFit : public ::testing::Test {
protected:
    TestDb db{true};
    DataModule &m = db.dm();
    ScopedMessages boxes;
};

} // namespace

TEST_F(ScreenFit, EveryWindowFitsALaptopScreen)
{
    TfrmMain main;
    main.show();
    m.commitAndRefresh();
    const std::vector<std::pair<const char *, std::function<QWidget *()>>> windows = {
        {"editor", [&] { m.SchetMode = 2; return static_cast<QWidget *>(new TfrmSchet(&main)); }},
        {"counterparties", [&] { return static_cast<QWidget *>(new TfrmOrg(&main)); }},
        {"card", [&] { m.DSetClients->edit(); return static_cast<QWidget *>(new TfrmAddClient(&main)); }},
        {"requisites", [&] { return static_cast<QWidget *>(new TfrmConst(&main)); }},
        {"payment codes", [&] { return static_cast<QWidget *>(new TfrmKNP(&main)); }},
        {"goods", [&] { return static_cast<QWidget *>(new TfrmNomenkl(&main)); }},
    };
    EXPECT_LE(main.minimumSizeHint().height(), Laptop.height());
    EXPECT_LE(main.minimumSizeHint().width(), Laptop.width());
    for (const auto &[what, make] : windows) {
        QWidget *w = make();
        w->show();
        QApplication::processEvents();
        EXPECT_LE(w->width(), Laptop.width()) << what;
        EXPECT_LE(w->height(), Laptop.height()) << what;
        EXPECT_LE(w->minimumSizeHint().height(), Laptop.height()) << what;
        if (auto *e = qobject_cast<TfrmSchet *>(w)) {
            // every tab, the proposal with its picture too, keeps the bottom row on the screen
            for (int t = 0; t < e->pgCtrl->count(); ++t) {
                e->pgCtrl->setCurrentIndex(t);
                QApplication::processEvents();
                EXPECT_LE(e->minimumSizeHint().height(), Laptop.height()) << "editor tab " << t;
                EXPECT_LE(e->btnOk->geometry().bottom(), e->height()) << "editor tab " << t;
            }
            // the recipient group of the waybill keeps the size of its contents
            e->pgCtrl->setCurrentIndex(3);
            QApplication::processEvents();
            auto groups = e->pgCtrl->widget(3)->findChildren<QGroupBox *>();
            ASSERT_FALSE(groups.isEmpty());
            EXPECT_LT(groups.first()->width(), e->pgCtrl->widget(3)->width() * 3 / 4);
            e->btnCancelClick();
        }
        delete w;
    }
    m.SchetMode = 0;
}

// In the archive ВЕРНУТЬ stands where ИЗМЕНИТЬ stood and no other button moves; a column
// shown from the chooser is wide enough for a 12-digit БИН.
TEST_F(ScreenFit, ArchiveViewKeepsTheButtonsInPlace)
{
    TfrmMain main;
    main.resize(1280, 700);
    main.show();
    m.commitAndRefresh();
    QApplication::processEvents();
    QPushButton *edit = main.findChild<QPushButton *>(QStringLiteral("btnEdit"));
    QPushButton *back = main.findChild<QPushButton *>(QStringLiteral("btnVernut"));
    std::vector<std::pair<QPushButton *, QPoint>> before;
    for (QPushButton *b : main.findChildren<QPushButton *>())
        if (b->isVisible())
            before.emplace_back(b, b->mapTo(&main, QPoint(0, 0)));
    const QPoint editAt = edit->mapTo(&main, QPoint(0, 0));
    main.rgrTipDocs->setItemIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(back->mapTo(&main, QPoint(0, 0)), editAt);
    for (const auto &[b, at] : before)
        if (b->isVisible()) {
            EXPECT_EQ(b->mapTo(&main, QPoint(0, 0)), at) << b->objectName().toStdString();
        }
    main.rgrTipDocs->setItemIndex(0);

    const int bin = int(registerview::Fields.indexOf(QStringLiteral("BINIIN")));
    main.CheckListBox1->setTicked(bin, true);
    main.chooserItemChanged(bin);
    const int width = main.dbgrSchets->columnWidth(bin);
    EXPECT_GE(width, main.dbgrSchets->fontMetrics().horizontalAdvance(QStringLiteral("180440012349")) + 8);
}
