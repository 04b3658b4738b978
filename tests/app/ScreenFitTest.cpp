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
#include "app/Startup.h"
#include "documents/TfrmAbout.h"
#include "documents/TfrmDolg.h"
#include "documents/TfrmSvodka.h"
#include "reference/TfrmOsnovanie.h"
#include "report/PreviewWindow.h"
#include "stock/TfrmAddRasx.h"
#include "stock/TfrmAktSverki.h"
#include "stock/TfrmBalans.h"
#include "stock/TfrmJurn.h"
#include "tests/support/TestDb.h"
#include "platform/ScreenFit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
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

// Every window opens inside the part of the screen the desktop leaves it, with each of its
// buttons in sight and the debtors' last column whole. Run on the screen the process has;
// LaptopScreens runs it on the two laptop screens.
TEST_F(ScreenFit, EveryWindowKeepsItsButtonsOnTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    TfrmMain main;
    main.setGeometry(placeOnScreen(&main, available));
    main.showMaximized();
    m.commitAndRefresh();
    report::PreparedReport invoice;
    report::setPreviewHook([&](const report::PreparedReport &r) { invoice = r; });
    main.btnSch1->click();
    report::setPreviewHook({});
    m.commitAndRefresh();
    const std::vector<std::pair<const char *, std::function<QWidget *()>>> windows = {
        {"main", [&] { return static_cast<QWidget *>(nullptr); }},
        {"editor", [&] { m.SchetMode = 2; return static_cast<QWidget *>(new TfrmSchet(&main)); }},
        {"counterparties", [&] { return static_cast<QWidget *>(new TfrmOrg(&main)); }},
        {"card", [&] { m.DSetClients->edit(); return static_cast<QWidget *>(new TfrmAddClient(&main)); }},
        {"requisites", [&] { return static_cast<QWidget *>(new TfrmConst(&main)); }},
        {"payment codes", [&] { return static_cast<QWidget *>(new TfrmKNP(&main)); }},
        {"bases", [&] { return static_cast<QWidget *>(new TfrmOsnovanie(&main)); }},
        {"goods", [&] { return static_cast<QWidget *>(new TfrmNomenkl(&main)); }},
        {"stock card", [&] { return static_cast<QWidget *>(new TfrmJurn(&main)); }},
        {"income and expenses", [&] { return static_cast<QWidget *>(new TfrmBalans(&main)); }},
        {"expense", [&] { return static_cast<QWidget *>(new TfrmAddRasx(TfrmAddRasx::New, &main)); }},
        {"reconciliation", [&] { return static_cast<QWidget *>(new TfrmAktSverki(&main)); }},
        {"debtors", [&] { return static_cast<QWidget *>(new TfrmDolg(&main)); }},
        {"overview", [&] { return static_cast<QWidget *>(new TfrmSvodka(&main)); }},
        {"preview", [&] { return static_cast<QWidget *>(new report::PreviewWindow(invoice, &main)); }},
        {"about", [&] { return static_cast<QWidget *>(new TfrmAbout(&main)); }},
        {"message", [&] {
             return static_cast<QWidget *>(new QMessageBox(QMessageBox::Information, QStringLiteral("ПОДТВЕРЖДЕНИЕ"),
                                                           QStringLiteral("ЗАМЕНИТЬ ФИРМУ КОПИЕЙ ОТ 13.12.2026 16:54?"),
                                                           QMessageBox::Yes | QMessageBox::No, &main));
         }},
    };
    for (const auto &[what, make] : windows) {
        QWidget *made = make();
        QWidget *w = made ? made : &main;
        w->show();
        QApplication::processEvents();
        const QRect framed = w->frameGeometry();
        // a window manager's frame is larger than the offscreen one: the window can be no smaller
        // than its layout allows, and that, with a title bar, must fit too
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize())
                            + QSize(2 * AssumedBorder, AssumedTitleBar + (made ? AssumedBorder : 0));
        EXPECT_LE(least.width(), available.width()) << what;
        EXPECT_LE(least.height(), available.height()) << what;
        EXPECT_TRUE(available.contains(framed)) << what << ": " << framed.width() << "x" << framed.height() << "+" << framed.x()
                                                << "+" << framed.y() << " on " << available.width() << "x" << available.height();
        for (QWidget *b : w->findChildren<QWidget *>()) {
            if (!b->isVisible() || !(qobject_cast<QAbstractButton *>(b)))
                continue;
            if (b->window() != w)
                continue;
            // a button of a scrolled page counts where the page is scrolled to it; the rest are in the window
            if (b->parentWidget() && b->parentWidget()->parentWidget() && b->parentWidget()->parentWidget()->objectName() == QLatin1String("qt_scrollarea_viewport"))
                continue;
            const QRect at(b->mapTo(w, QPoint(0, 0)), b->size());
            EXPECT_TRUE(w->rect().contains(at)) << what << ": " << b->objectName().toStdString() << " «"
                                                << qobject_cast<QAbstractButton *>(b)->text().toStdString() << "» out of the window";
        }
        if (qobject_cast<QMessageBox *>(w)) {
            // a window that fits keeps the size its own layout gives it
            EXPECT_LT(w->width(), available.width() / 2) << "a short message is not stretched";
        }
        if (auto *d = qobject_cast<TfrmDolg *>(w)) {
            auto *grid = d->findChild<QTableView *>();
            ASSERT_NE(grid, nullptr);
            EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width()) << "the last column «СВЫШЕ 90» is whole";
        }
        if (auto *e = qobject_cast<TfrmSchet *>(w))
            e->btnCancelClick();
        if (auto *e = qobject_cast<TfrmAddRasx *>(w))
            e->btnCancelClick();
        delete made;
    }
    m.SchetMode = 0;
}

TEST(ScreenFitOnLaptops, EveryWindowOnBothLaptopScreens)
{
    // 1366×768 and 1280×720, less a desktop panel of 40
    for (const QSize screen : {QSize(1366, 728), QSize(1280, 680)}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), offscreenScreen(screen));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ScreenFit.EveryWindowKeepsItsButtonsOnTheScreen:ScreenFit.EveryWindowFitsALaptopScreen")});
        ASSERT_TRUE(p.waitForFinished(240000));
        const QString out = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << screen.width() << "x" << screen.height() << "\n" << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 2 tests"))) << out.toStdString();
    }
}

// The rule itself: a window that fits keeps its size and place whatever its layout would
// ask (a message box is shown before it has its own size); one too large gets the room,
// never less than its own minimum, and is centred with its title bar on the screen.
TEST(ScreenFitRule, AWindowThatFitsIsLeftAloneAndALargerOneIsFitted)
{
    const QRect laptop(0, 0, 1280, 680);
    struct Case {
        const char *what;
        QSize size, minimum, hint;
        QRect expected; // size and the frame's place
    } cases[] = {
        {"fits, with a wide layout not yet applied", QSize(500, 90), QSize(), QSize(1200, 90), QRect(QPoint(300, 200), QSize(500, 90))},
        {"too tall", QSize(1180, 800), QSize(), QSize(600, 400), QRect(QPoint(46, 0), QSize(1180, 644))},
        {"too wide and tall", QSize(1400, 900), QSize(), QSize(600, 400), QRect(QPoint(0, 0), QSize(1272, 644))},
        {"too tall, a minimum above the room", QSize(900, 800), QSize(900, 660), QSize(), QRect(QPoint(186, 0), QSize(900, 660))},
    };
    for (const auto &c : cases) {
        QWidget w;
        if (c.hint.isValid()) {
            auto *layout = new QHBoxLayout(&w);
            auto *wide = new QWidget(&w);
            wide->setMinimumSize(c.hint);
            layout->addWidget(wide);
            layout->setSizeConstraint(QLayout::SetNoConstraint);
        }
        if (c.minimum.isValid())
            w.setMinimumSize(c.minimum);
        w.resize(c.size);
        w.move(300, 200);
        EXPECT_EQ(placeOnScreen(&w, laptop), c.expected) << c.what;
    }
}
