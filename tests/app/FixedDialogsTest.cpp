// Dialogs of one size show the close box alone: no minimise or maximise button for a
// window that cannot change its size.

#include "documents/TfrmAbout.h"
#include "platform/Messages.h"
#include "stock/TfrmAktSverki.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QLayout>

TEST(FixedDialogs, ShowTheCloseBoxAlone)
{
    TestDb db(true);
    ScopedMessages boxes;
    TfrmAbout about;
    TfrmAktSverki act;
    for (QDialog *d : std::initializer_list<QDialog *>{&about, &act}) {
        const Qt::WindowFlags f = d->windowFlags();
        const std::string name = d->objectName().toStdString();
        EXPECT_TRUE(f.testFlag(Qt::CustomizeWindowHint)) << name;
        EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint)) << name;
        EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint)) << name;
        EXPECT_EQ(d->layout()->sizeConstraint(), QLayout::SetFixedSize) << name;
    }
    // the about window has its close box; the act's window ends only through its buttons
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(act.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}
