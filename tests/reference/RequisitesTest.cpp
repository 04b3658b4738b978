// The firm's requisites: pictures in the picture folder, own accounts, the numbering reset.

#include "documents/PrintStep.h"
#include "platform/DbControls.h"
#include "platform/Messages.h"
#include "platform/PictureBox.h"
#include "platform/Shell.h"
#include "reference/AccountsBox.h"
#include "reference/TfrmConst.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QApplication>

namespace {

// Fixture for the requisites window. Each test gets its own database through TestDb.
// ScopedMessages supplies the scripted answers and chosen file names that the window's dialogs
// return, and collects the message texts by kind. ScopedShell records which paths the window asked
// the desktop to show or open, and can be told to refuse.
class Requisites : public ::testing::Test {
protected:
    TestDb db;
    // m is bound to the database object declared just above, so this member must stay after db:
    // members are initialised in declaration order.
    DataModule &m = db.dm();
    ScopedMessages boxes;
    ScopedShell shellLog;
    // Source pictures live in this separate directory, so loading a picture has to copy it into
    // the database's img folder rather than find it there already.
    TestDir elsewhere;

    void SetUp() override
    {
        // Narrows the documents dataset to current deals (KODARCHIV=0). The numbering-reset test
        // later expects the reset to replace this SQL with one that has no order clause.
        m.DSetDocs->setSql(QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH"));
        // Reopens the datasets so that rows written with db.exec are seen through m; the tests
        // repeat this after every direct write.
        m.commitAndRefresh();
    }

    // Writes a 40 by 40 picture of one colour and returns its path. The colour lets a test tell,
    // by sampling one pixel, whether a later copy replaced an earlier one.
    QString picture(const QString &name, QColor colour)
    {
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = elsewhere.file(name);
        img.save(path);
        return path;
    }
};

} // namespace

TEST_F(Requisites, ChosenPictureIsCopiedAsKeyAndNameAndOverwritten)
{
    TfrmConst w;
    w.show();
    // The requisites row has KOD 1, and the stored copy's name is that key followed by the chosen
    // file's name: stamp.png becomes img/1stamp.png.
    ASSERT_EQ(m.DSetRekvizity->integer(QStringLiteral("KOD")), 1);
    boxes.script.fileNames = {picture(QStringLiteral("stamp.png"), Qt::red)};
    w.imgPodp->loadPicture();
    const QString stored = QDir(db.dir()).filePath(QStringLiteral("img/1stamp.png"));
    EXPECT_TRUE(QFile::exists(stored));
    // The column keeps a reference to the copy relative to the database folder, in backslash form,
    // and not the absolute path of either file.
    EXPECT_EQ(m.DSetRekvizity->str(QStringLiteral("PODPECH")), QStringLiteral(".\\\\img\\1stamp.png"));
    EXPECT_FALSE(w.imgPodp->image()->pixmap().isNull());
    // the same name again: the copy is replaced
    boxes.script.fileNames = {picture(QStringLiteral("stamp.png"), Qt::blue)};
    // Loading a file of the same name a second time writes over img/1stamp.png, so the pixel read
    // below turns from red to blue.
    w.imgPodp->loadPicture();
    EXPECT_EQ(QImage(stored).pixelColor(5, 5), QColor(Qt::blue));
    w.imgPodp->showFolder();
    // The folder request names the stored copy, not the picture originally chosen under elsewhere.
    EXPECT_EQ(shellLog.recorder.shown, QStringList{stored});
    w.btnCloseClick();
    // Read straight from the table rather than the dataset, this proves that closing with save
    // actually wrote the reference.
    EXPECT_EQ(db.scalar(QStringLiteral("select PODPECH from REKVIZITY")).toString(), QStringLiteral(".\\\\img\\1stamp.png"));
    // removing deletes the file and empties the column
    TfrmConst again;
    again.show();
    again.imgPodp->removePicture();
    EXPECT_FALSE(QFile::exists(stored));
    EXPECT_TRUE(m.DSetRekvizity->str(QStringLiteral("PODPECH")).isEmpty());
}

TEST_F(Requisites, EmptyPictureColumnOpensNothing)
{
    TfrmConst w;
    w.show();
    w.imgPredl->showFolder();
    // With an empty column, neither action may reach the shell; both recorder lists stay empty.
    w.imgPredl->openPicture();
    EXPECT_TRUE(shellLog.recorder.shown.isEmpty());
    EXPECT_TRUE(shellLog.recorder.opened.isEmpty());
    // a reference to a file that is gone: a clear message and an empty box
    db.exec(QStringLiteral("update REKVIZITY set IMGPREDL='.\\\\img\\1gone.png'"));
    m.commitAndRefresh();
    TfrmConst gone;
    gone.show();
    EXPECT_TRUE(gone.imgPredl->image()->pixmap().isNull());
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("info")).join(QString()).contains(QStringLiteral("НЕ НАЙДЕН")));
}

TEST_F(Requisites, DefaultAccountIsPrintedOnTheInvoice)
{
    // KODORG=0 marks the firm's own accounts, as the count query in the cancel test also filters.
    // Two are inserted so that choosing the second one can be told apart from taking the first.
    db.exec(QStringLiteral("insert into RASSCHET (KOD, KODORG, IIK, BANK, BIK) values (gen_id(RASSCHET_KOD_GEN, 1), 0, 'KZ01', 'Банк А', 'AAA')"));
    db.exec(QStringLiteral("insert into RASSCHET (KOD, KODORG, IIK, BANK, BIK) values (gen_id(RASSCHET_KOD_GEN, 1), 0, 'KZ02', 'Банк Б', 'BBB')"));
    db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH, NUMSCH) values (gen_id(DOCS_KOD_GEN, 1), 0, 'Покупатель', '01.05.2026', 1)"));
    m.commitAndRefresh();
    TfrmConst w;
    w.show();
    // Moves to the account that the invoice is then expected to carry (KZ02). Button1Click makes
    // the current account the default.
    m.DSetSchetORG->setRecNo(1);
    w.Button1Click();
    w.btnCloseClick();
    m.commitAndRefresh();
    QString printed;
    // The callback receives the prepared invoice and keeps the text of its first page, which the
    // checks search.
    printDocument(m, DocKind::Invoice, {}, [&](report::PreparedReport &r) { printed = r.pageText(0); });
    EXPECT_TRUE(printed.contains(QStringLiteral("KZ02"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Банк Б")));
    EXPECT_TRUE(printed.contains(QStringLiteral("BBB")));
}

TEST_F(Requisites, AddedAccountStaysAfterCancelAndEmptyListsAreSaid)
{
    TfrmConst w;
    w.show();
    // With no account there is nothing to mark as default. The window says so once, and the
    // requisites dataset is left in Browse, not Edit.
    w.Button1Click();
    EXPECT_EQ(boxes.script.texts(QStringLiteral("info")).size(), 1) << "ПО УМОЛЧАНИЮ with no account";
    EXPECT_EQ(m.DSetRekvizity->state(), Dataset::State::Browse);
    // Deleting from an empty account list gives this exact refusal rather than an error.
    w.BitBtn2Click();
    EXPECT_EQ(boxes.script.texts(QStringLiteral("info")).last(), QStringLiteral("ТАБЛИЦА ПУСТА. НЕВОЗМОЖНО УДАЛИТЬ!"));
    w.BitBtn3Click();
    m.DSetSchetORG->setValue(QStringLiteral("IIK"), QStringLiteral("KZ77"));
    // checkBrowseMode posts the new account at once, so the cancel that follows cannot take it
    // back.
    m.DSetSchetORG->checkBrowseMode(); // the new account is left with its number typed
    w.edits.value(QStringLiteral("NAMEORG"))->setText(QStringLiteral("не сохранится"));
    // Setting text from code does not emit textEdited on a line edit, so the signal is emitted by
    // hand to make the edit count as typed and put the requisites into Edit.
    emit w.edits.value(QStringLiteral("NAMEORG"))->textEdited(QStringLiteral("не сохранится"));
    w.BitBtn1Click();
    m.commitAndRefresh();
    // After the cancel the posted account is still stored (count 1), while the typed NAMEORG is
    // discarded.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from RASSCHET where KODORG=0")).toInt(), 1);
    EXPECT_TRUE(db.scalar(QStringLiteral("select NAMEORG from REKVIZITY")).toString().isEmpty());
}

// A mistyped БИН or account number is marked where it was typed and asked about once at
// "ОК": Нет goes back to the box with nothing saved, Да saves the value as typed.
TEST_F(Requisites, MistypedNumbersAreAskedAboutBeforeSaving)
{
    // A stored BINIIN of 111 fails the number check, so the window must flag it on showing. The
    // account is inserted to give the IIK box a row to edit.
    db.exec(QStringLiteral("update REKVIZITY set BINIIN='111'"));
    db.exec(QStringLiteral("insert into RASSCHET (KOD, KODORG, IIK, BANK, BIK) values (gen_id(RASSCHET_KOD_GEN, 1), 0, 'KZ01', 'Банк А', 'AAA')"));
    m.commitAndRefresh();
    TfrmConst w;
    w.show();
    // Making the window active lets setFocus and focusWidget work in the test, since Qt only moves
    // keyboard focus within the active window.
    QApplication::setActiveWindow(&w);
    // a stored number that fails its check is marked as soon as the window shows it
    EXPECT_TRUE(w.edits.value(QStringLiteral("BINIIN"))->property("doubtful").toBool());
    EXPECT_FALSE(w.edits.value(QStringLiteral("NAMEORG"))->property("doubtful").toBool());
    // a value stored earlier is not asked about while it is not touched
    w.btnCloseClick();
    // Only values changed in this session are asked about at ОК. The stored 111 alone raises no
    // confirmation.
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("confirm")).isEmpty());

    TfrmConst again;
    again.show();
    QApplication::setActiveWindow(&again);
    DbEdit *bin = again.edits.value(QStringLiteral("BINIIN"));
    DbEdit *iik = again.edits.value(QStringLiteral("IIK"));
    bin->setFocus();
    // Ctrl+A selects the stored text, so the typed digits replace it instead of being appended.
    QTest::keyClick(bin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(bin, QStringLiteral("180440012345"));
    // The check runs when focus leaves the box, so moving to IIK is what sets the doubtful mark on
    // bin.
    iik->setFocus();
    EXPECT_TRUE(bin->property("doubtful").toBool()) << "marked on leaving the box";
    QTest::keyClicks(iik, QStringLiteral("kz86 601a 8610 0172 5631"));
    again.edits.value(QStringLiteral("NAMEORG"))->setFocus();
    EXPECT_FALSE(iik->property("doubtful").toBool()) << "lower case and blanks pass";

    // Answering Нет to the single confirmation keeps the window open, sends focus back to the
    // first doubtful box and leaves the dataset in Edit with nothing posted.
    boxes.script.answers = {false};
    again.btnCloseClick();
    ASSERT_EQ(boxes.script.texts(QStringLiteral("confirm")).size(), 1);
    const QString asked = boxes.script.texts(QStringLiteral("confirm"))[0];
    // The question lists each doubtful field by its label and typed value, and leaves out values
    // that passed, such as the IIK.
    EXPECT_TRUE(asked.contains(QStringLiteral("БИН (ИИН): 180440012345"))) << asked.toStdString();
    EXPECT_FALSE(asked.contains(QStringLiteral("KZ86"))) << "a valid value is not named";
    EXPECT_TRUE(again.isVisible()) << "Нет goes back to the window";
    EXPECT_EQ(QApplication::focusWidget(), bin);
    EXPECT_EQ(m.DSetRekvizity->state(), Dataset::State::Edit);

    boxes.script.answers = {true};
    // Answering Да saves the BIN exactly as typed, even though it failed the check.
    again.btnCloseClick();
    m.commitAndRefresh();
    EXPECT_EQ(db.scalar(QStringLiteral("select BINIIN from REKVIZITY")).toString(), QStringLiteral("180440012345"));

    // an own account typed in the grid is asked about too
    TfrmConst third;
    third.show();
    // A value set on the accounts dataset counts as a change too: ОК asks about it, and on Нет the
    // row stays in Edit, unposted.
    m.DSetSchetORG->setValue(QStringLiteral("IIK"), QStringLiteral("KZ00601A861001725631"));
    boxes.script.answers = {false};
    third.btnCloseClick();
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("confirm")).last().contains(QStringLiteral("KZ00601A861001725631")));
    EXPECT_EQ(m.DSetSchetORG->state(), Dataset::State::Edit) << "nothing posted";
}

TEST_F(Requisites, NumberingResetArchivesEveryCurrentDeal)
{
    db.exec(QStringLiteral("update REKVIZITY set NUMSTART=50"));
    for (int i = 0; i < 5; ++i)
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NUMSCH) values (gen_id(DOCS_KOD_GEN, 1), %1, %2)").arg(i == 4 ? 1 : 0).arg(i + 1));
    m.commitAndRefresh();
    TfrmConst w;
    w.show();
    boxes.script.answers = {false};
    // Declining the confirmation changes nothing: four deals stay current.
    w.BitBtn5Click();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from DOCS where KODARCHIV=0")).toInt(), 4);
    boxes.script.answers = {true};
    w.BitBtn5Click();
    EXPECT_EQ(boxes.script.texts(QStringLiteral("confirm")).last(),
              QStringLiteral("ВЫ УВЕРЕНЫ ЧТО ХОТИТЕ ОБНУЛИТЬ НУМЕРАЦИЮ СПИСКА ДОКУМЕНТОВ? ПРИ ЭТОМ ВСЕ ТЕКУЩИЕ ЗАПИСИ БУДУТ "
                             "ПЕРЕМЕЩЕНЫ В АРХИВ."));
    // Accepting moves the four current deals to the archive, making five, and sets numbering back
    // to 1.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from DOCS where KODARCHIV=1")).toInt(), 5);
    EXPECT_EQ(db.scalar(QStringLiteral("select NUMSTART from REKVIZITY")).toInt(), 1);
    // The reset rewrites the documents query without the order clause that SetUp gave it, and the
    // list it shows is then empty.
    EXPECT_EQ(m.DSetDocs->sql(), QStringLiteral("Select * from DOCS where KODARCHIV=0"));
    EXPECT_TRUE(m.DSetDocs->isEmpty());
}

TEST_F(Requisites, ButtonsShowTheirHintsAsWritten)
{
    TfrmConst w;
    // The expected tooltips are compared character for character with the texts the buttons carry.
    const std::vector<std::pair<QWidget *, QString>> hints = {
        {w.imgPodp->btnLoad, QStringLiteral("Загрузить изображение")},
        {w.imgPodp->btnRemove, QStringLiteral("Очиситить изображение")},
        {w.imgPodp->btnOpen, QStringLiteral("Открыть изображение")},
        {w.imgPodp->btnFolder, QStringLiteral("Открыть папку с изображением")},
        {w.accounts->btnAdd, QStringLiteral("Добавить строку в таблицу")},
        {w.accounts->btnDelete, QStringLiteral("Удалить строку из таблицы")},
        {w.BitBtn1, QStringLiteral("Отменить изменения")},
        {w.btnClose, QStringLiteral("Сохранить изменения")},
    };
    for (const auto &[button, hint] : hints)
        EXPECT_EQ(button->toolTip(), hint) << button->objectName().toStdString();
}

// A desktop that cannot open files or folders: ОТКРЫТЬ and ОТКРЫТЬ ПАПКУ say so with the
// file's path, and so do the address buttons.
TEST_F(Requisites, ADesktopThatCannotOpenIsToldWithThePath)
{
    // A site address is stored so that the address button has something to try to open.
    db.exec(QStringLiteral("update REKVIZITY set SAIT = 'www.firm.kz'"));
    m.commitAndRefresh();
    TfrmConst w;
    w.show();
    boxes.script.fileNames = {picture(QStringLiteral("stamp.png"), Qt::red)};
    w.imgPodp->loadPicture();
    const QString stored = QDir(db.dir()).filePath(QStringLiteral("img/1stamp.png"));
    // From here on the shell recorder reports every open or show request as failed.
    shellLog.recorder.refuse = true;
    w.imgPodp->openPicture();
    w.imgPodp->showFolder();
    w.SpeedButton2Click();
    const QStringList errors = boxes.script.texts(QStringLiteral("error"));
    // One error per failed action, in call order: open the file, show its folder, open the
    // address. Each quotes the path it tried in «».
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("НЕ УДАЛОСЬ ОТКРЫТЬ «%1»").arg(stored))) << errors[0].toStdString();
    // The open error also names xdg-utils, the package a desktop uses to open files.
    EXPECT_TRUE(errors[0].contains(QStringLiteral("xdg-utils")));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("НЕ УДАЛОСЬ ОТКРЫТЬ ПАПКУ С ФАЙЛОМ «%1»").arg(stored))) << errors[1].toStdString();
    EXPECT_TRUE(errors[2].startsWith(QStringLiteral("НЕ УДАЛОСЬ ОТКРЫТЬ «www.firm.kz»"))) << errors[2].toStdString();
}

// «ПЛАТЕЛЬЩИК НДС»: ticked for a firm as it comes (and for a file made before the mark), and
// unticked it is stored by ОК.
TEST_F(Requisites, TheVatPayerMarkIsShownAndStored)
{
    {
        // The window lives only inside this block, so it is gone before the stored value is read
        // back from the table.
        TfrmConst w;
        w.show();
        ASSERT_NE(w.cbVatPayer, nullptr);
        EXPECT_EQ(w.cbVatPayer->text(), QStringLiteral("ПЛАТЕЛЬЩИК НДС"));
        // With no earlier choice stored, the box is ticked, and m.vatPayer() agrees with it.
        EXPECT_TRUE(w.cbVatPayer->isChecked());
        EXPECT_TRUE(m.vatPayer());
        // Unticking and closing with save must store 0 in NDSPAYER, which vatPayer() then reflects
        // after the refresh.
        w.cbVatPayer->click();
        w.btnCloseClick();
    }
    m.commitAndRefresh();
    EXPECT_EQ(db.scalar(QStringLiteral("select NDSPAYER from REKVIZITY")).toInt(), 0);
    EXPECT_FALSE(m.vatPayer());
}
