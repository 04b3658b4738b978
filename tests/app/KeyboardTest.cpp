// The keyboard in every window: Tab reaches every control in reading order, Enter presses
// a focused button.

#include "documents/TfrmMain.h"
#include "documents/TfrmSchet.h"
#include "platform/Buttons.h"
#include "platform/DbControls.h"
#include "platform/Messages.h"
#include "reference/TfrmAddClient.h"
#include "reference/TfrmConst.h"
#include "reference/TfrmKNP.h"
#include "reference/TfrmOrg.h"
#include "stock/TfrmNomenkl.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QVBoxLayout>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// A radio button stands for its group.
QWidget *stand(QWidget *w)
{
    // Any radio button in a QButtonGroup is replaced by the group's first button, so all members
    // of one group compare equal in the lists below; an ungrouped radio button or any other widget
    // stands for itself.
    if (auto *r = qobject_cast<QRadioButton *>(w); r && r->group())
        return r->group()->buttons().first();
    return w;
}

// Every control a person can stop at with Tab: shown, enabled, taking Tab focus, not a
// part of another control (the text box inside a date box).
QList<QWidget *> stops(QWidget *window)
{
    QList<QWidget *> out;
    // findChildren walks every descendant, including widgets on tab pages that are not shown;
    // isVisibleTo drops those. A widget with a focus proxy is skipped because Tab lands on the
    // proxy instead.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // The mask keeps only widgets whose policy includes the TabFocus bit, so TabFocus and
        // StrongFocus pass while ClickFocus and NoFocus are skipped.
        if (!w->isVisibleTo(window) || !w->isEnabled() || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy())
            continue;
        // a group of radio buttons is one stop, whichever of its items Tab lands on; the arrows choose
        w = stand(w);
        // After stand, the second and later buttons of a radio group come back as the first
        // button, which is already listed, so each group is counted once.
        if (out.contains(w))
            continue;
        bool part = false;
        // Any spin-box ancestor (date boxes included) or scroll-area ancestor (grids, text views)
        // below the window marks w as an inner part, not a stop of its own.
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QAbstractScrollArea *>(p))
                part = true;
        if (!part)
            out << w;
    }
    return out;
}

// Presses Tab from the window's first stop until the chain comes round; the stops in the order met.
QList<QWidget *> tabRound(QWidget *window)
{
    // Key events only move focus in the active window, so the window is made active before any Tab
    // press.
    QApplication::setActiveWindow(window);
    const QList<QWidget *> all = stops(window);
    QList<QWidget *> met;
    if (all.isEmpty())
        return met;
    // The round starts from the first stop in findChildren order, not from the window's own
    // initial focus, so every control is reached by Tab alone.
    all.first()->setFocus(Qt::TabFocusReason);
    // The cap of three presses per stop (30 for 10 stops) ends the loop even when the chain also
    // passes through widgets outside stops. The loop also stops when no widget holds focus.
    for (int i = 0; i < all.size() * 3 && QApplication::focusWidget(); ++i) {
        QWidget *f = QApplication::focusWidget();
        // Passing through stand makes landing on any button of a radio group count as reaching
        // that group, matching how stops lists it.
        if (!met.contains(stand(f)))
            met << stand(f);
        QTest::keyClick(f, Qt::Key_Tab);
    }
    return met;
}

QString names(const QList<QWidget *> &ws)
{
    QStringList out;
    // Each widget is labelled by its object name, or its class name when unnamed, and a button
    // also gets its text in «», so a failure message can be read.
    for (QWidget *w : ws)
        out << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
                   + (qobject_cast<QAbstractButton *>(w) ? QStringLiteral("«") + static_cast<QAbstractButton *>(w)->text() + QStringLiteral("»") : QString());
    return out.join(QLatin1Char(' '));
}

class Keyboard : public ::testing::Test {
protected:
    TestDb db{true};
    DataModule &m = db.dm();
    ScopedMessages boxes;
};

} // namespace

TEST_F(Keyboard, TabReachesEveryControlOfEveryWindow)
{
    TfrmMain main;
    main.resize(1280, 800);
    main.show();
    m.commitAndRefresh();
    // Each lambda sets the data module's mode before constructing its window, so every window is
    // built in the mode given there.
    const std::vector<std::pair<const char *, std::function<QWidget *()>>> windows = {
        {"main", [&] { return static_cast<QWidget *>(&main); }},
        {"editor", [&] { m.SchetMode = 2; return static_cast<QWidget *>(new TfrmSchet(&main)); }},
        {"counterparties", [&] { m.OrgMode = 1; return static_cast<QWidget *>(new TfrmOrg(&main)); }},
        {"card", [&] { m.DSetClients->edit(); return static_cast<QWidget *>(new TfrmAddClient(&main)); }},
        {"requisites", [&] { return static_cast<QWidget *>(new TfrmConst(&main)); }},
        {"payment codes", [&] { return static_cast<QWidget *>(new TfrmKNP(&main)); }},
        {"goods", [&] { m.NomenklMode = 0; return static_cast<QWidget *>(new TfrmNomenkl(&main)); }},
    };
    for (const auto &[what, make] : windows) {
        QWidget *w = make();
        // Windows are shown and events processed before stops is called, because isVisibleTo and
        // the layout are only settled after showing.
        w->show();
        QApplication::processEvents();
        const QList<QWidget *> all = stops(w);
        const QList<QWidget *> met = tabRound(w);
        QList<QWidget *> missed;
        // Only whether each stop is reached is checked here; the order of the chain is checked in
        // the editor test.
        for (QWidget *s : all)
            if (!met.contains(s))
                missed << s;
        EXPECT_TRUE(missed.isEmpty()) << what << " never reached: " << names(missed).toStdString();
        // The main window lives on the stack, so only the windows made with new are deleted.
        if (w != &main)
            delete w;
    }
    // The modes changed by the lambdas are put back to 0 before the test ends.
    m.SchetMode = 0;
    m.OrgMode = 0;
}

TEST_F(Keyboard, EditorStartsAtTheNumberAndReachesABoxBeforeItsPicker)
{
    TfrmMain main;
    m.commitAndRefresh();
    m.SchetMode = 2;
    TfrmSchet e(&main);
    e.show();
    QApplication::setActiveWindow(&e);
    QApplication::processEvents();
    // Focus is read right after showing, before any Tab, so this checks where the editor's own
    // focus starts.
    EXPECT_EQ(QApplication::focusWidget(), e.edits.value(QStringLiteral("edNumSch")));
    QList<QWidget *> order = tabRound(&e);
    // before holds only when a was met and comes earlier than b. A missing b gives indexOf −1, so
    // a missing widget fails every check.
    const auto before = [&](QWidget *a, QWidget *b) { return order.indexOf(a) >= 0 && order.indexOf(a) < order.indexOf(b); };
    EXPECT_TRUE(before(e.edits.value(QStringLiteral("edNAMEORG_0")), e.buttons.value(QStringLiteral("btnOrg"))));
    EXPECT_TRUE(before(e.edits.value(QStringLiteral("edKNP_0")), e.buttons.value(QStringLiteral("btnKNP"))));
    EXPECT_TRUE(before(e.edits.value(QStringLiteral("edNumSch")), e.edits.value(QStringLiteral("edKNP_0"))));
    EXPECT_TRUE(before(e.btnCancel, e.btnOk));
    // the advance invoice's own number box takes the number's place in the chain
    e.pgctrlSchet->setCurrentIndex(1);
    QApplication::processEvents();
    order = tabRound(&e);
    EXPECT_TRUE(before(e.edits.value(QStringLiteral("edNumSchPred")), e.edits.value(QStringLiteral("edKNP_0"))))
        << names(order).toStdString();
    e.pgctrlSchet->setCurrentIndex(0);
    QApplication::processEvents();
    // another tab, once shown, is gone through in its own order
    e.pgCtrl->setCurrentIndex(1);
    QApplication::processEvents();
    order = tabRound(&e);
    EXPECT_TRUE(before(e.edits.value(QStringLiteral("edNAMEORG_1")), e.buttons.value(QStringLiteral("btnOrg1"))));
    EXPECT_TRUE(before(e.edits.value(QStringLiteral("edUSLOVOPLATY_1")), e.edits.value(QStringLiteral("edSPOSOBOTPR_1"))));
    // the proposal's picture panel, shown only on its tab, is reached beside its lines, not after ОК
    e.pgCtrl->setCurrentIndex(8);
    QApplication::processEvents();
    order = tabRound(&e);
    QWidget *open = e.findChild<QWidget *>(QStringLiteral("btnOpen"));
    QWidget *lastPicture = e.findChild<QWidget *>(QStringLiteral("Button4"));
    ASSERT_TRUE(open && lastPicture);
    EXPECT_TRUE(before(e.edits.value(QStringLiteral("edSPEC_8")), open));
    EXPECT_TRUE(before(lastPicture, e.btnOk)) << names(order).toStdString();
    EXPECT_TRUE(before(lastPicture, e.findChild<QWidget *>(QStringLiteral("edNOTE"))));
    // Cancelling closes the editor before the stack object goes away.
    e.btnCancelClick();
    m.SchetMode = 0;
}

TEST(KeyboardRules, EnterAndSpacePressAFocusedButtonInAnyWindow)
{
    QMainWindow main;
    auto *central = new QWidget(&main);
    auto *layout = new QVBoxLayout(central);
    QPushButton *add = makeButton(central, "btnAdd", QStringLiteral("ДОБАВИТЬ"));
    layout->addWidget(new QLineEdit(central));
    layout->addWidget(add);
    main.setCentralWidget(central);
    main.show();
    QApplication::setActiveWindow(&main);
    int clicks = 0;
    QObject::connect(add, &QPushButton::clicked, [&] { ++clicks; });
    // Each of Return, Enter and Space is sent to the focused button, so three clicks are expected,
    // one per key.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        add->setFocus();
        QTest::keyClick(add, key);
    }
    EXPECT_EQ(clicks, 3);

    // in a dialog the focused button is pressed, not the default one
    QDialog d;
    auto *dl = new QVBoxLayout(&d);
    QPushButton *other = makeButton(&d, "other", QStringLiteral("ДРУГАЯ"));
    QPushButton *ok = makeButton(&d, "ok", QStringLiteral("ОК"));
    // With ok as the dialog's default button, Return pressed on other must click other and leave
    // ok untouched.
    ok->setDefault(true);
    dl->addWidget(other);
    dl->addWidget(ok);
    d.show();
    QApplication::setActiveWindow(&d);
    int others = 0, oks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++others; });
    QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(oks, 0);
}
