/*
 * Provides the modal dialog that edits the firm's single requisites record in DSetRekvizity
 * through data-bound edits, a radio group, a check box and two picture boxes, with the firm's own
 * bank accounts in an AccountsBox over DSetSchetORG. Each edit is kept in `edits` under its column
 * name, so the handlers read the typed text by column. ОК first asks about doubtful values, then
 * posts any pending edit of both datasets; ОТМЕНА, Escape and the close box cancel both. The
 * numbering reset posts NUMSTART as 1 at once, marks every document with KODARCHIV=0 as archived,
 * requeries the list and calls repaintRegister.
 */
#include "reference/TfrmConst.h"

#include "data/DataModule.h"
#include "platform/Buttons.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/DoubtfulValues.h"
#include "platform/Messages.h"
#include "platform/PictureBox.h"
#include "platform/Shell.h"
#include "reference/AccountsBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmConst::TfrmConst(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmConst"));
    setWindowTitle(QStringLiteral("РЕКВИЗИТЫ КОМПАНИИ"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DataModule &m = dm();
    Dataset *rek = m.DSetRekvizity;

    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;

    // ---- the requisites, in two columns
    auto *fields = new QGroupBox(QStringLiteral("РЕКВИЗИТЫ"), this);
    auto *grid = new QGridLayout(fields);
    // Edits sit in columns 1 and 4 (label column plus one, for the left and right pair), so only
    // those stretch and the label columns 0 and 3 keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    // Cursor shared by every add call: col 0 is the left half of a row, col 1 the right half.
    int row = 0, col = 0;
    // Builds a small button inside the group box, to be passed to add as its extra widget.
    auto tool = [&](const char *name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(fields);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        return b;
    };
    // A normal field takes the next half row and moves the cursor to the other half or to a new
    // row; a wide field spans grid columns 1 to 5 and always ends its row. In the calls below a
    // wide field is only added when col is 0, so its label lands in column 0.
    auto add = [&](const QString &label, const QString &column, QToolButton *extra = nullptr, bool wide = false) {
        auto *e = new DbEdit(rek, column, fields);
        // The key is the column name; adding the same column twice would leave only the later edit
        // here.
        edits.insert(column, e);
        auto *l = new QLabel(label, fields);
        l->setBuddy(e);
        grid->addWidget(l, row, col * 3);
        if (wide) {
            auto *h = new QHBoxLayout;
            h->addWidget(e, 1);
            if (extra)
                h->addWidget(extra);
            grid->addLayout(h, row, 1, 1, 5);
            col = 0;
            ++row;
            return;
        }
        auto *h = new QHBoxLayout;
        h->addWidget(e, 1);
        if (extra)
            h->addWidget(extra);
        grid->addLayout(h, row, col * 3 + 1);
        if (col == 1) {
            col = 0;
            ++row;
        } else {
            col = 1;
        }
    };
    // Traced: NAMEORG fills row 0; the ten fields from NUMSTART to NAOSN fill rows 1 to 5 in
    // pairs; ADRES and ADRES2 take rows 6 and 7; TEL to STNDS rows 8 and 9; BANK row 10; BIK and
    // IIK row 11, leaving row 12 and col 0.
    add(QStringLiteral("НАИМЕНОВАНИЕ:"), QStringLiteral("NAMEORG"), nullptr, true);
    add(QStringLiteral("НАЧАЛЬНЫЙ НОМЕР:"), QStringLiteral("NUMSTART"));
    add(QStringLiteral("ПОДРАЗЕДЕЛЕНИЕ:"), QStringLiteral("NAMEPODR"));
    add(QStringLiteral("КБЕ:"), QStringLiteral("KBE"));
    add(QStringLiteral("СКЛАД:"), QStringLiteral("NAMESKLAD"));
    add(QStringLiteral("БИН (ИИН):"), QStringLiteral("BINIIN"));
    add(QStringLiteral("СВИД-ВО НДС:"), QStringLiteral("RNN"));
    add(QStringLiteral("РУКОВОДИТЕЛЬ:"), QStringLiteral("RUK"));
    add(QStringLiteral("ГЛАВ. БУХГАЛТЕР:"), QStringLiteral("GLBUX"));
    add(QStringLiteral("В ЛИЦЕ:"), QStringLiteral("VLICE"));
    add(QStringLiteral("НА ОСНОВАНИИ:"), QStringLiteral("NAOSN"));
    btnKNP2 = tool("btnKNP2", QStringLiteral("⇩"), QStringLiteral("Скопировать значение"));
    add(QStringLiteral("ЮРИДИЧЕСКИЙ АДРЕС:"), QStringLiteral("ADRES"), btnKNP2, true);
    add(QStringLiteral("ФАКТИЧЕСКИЙ АДРЕС:"), QStringLiteral("ADRES2"), nullptr, true);
    add(QStringLiteral("КОНТАКТНЫЙ ТЕЛЕФОН:"), QStringLiteral("TEL"));
    SpeedButton1 = tool("SpeedButton1", QStringLiteral("@"), QStringLiteral("Написать письмо"));
    add(QStringLiteral("ПОЧТА E-MAIL:"), QStringLiteral("EMAIL"), SpeedButton1);
    SpeedButton2 = tool("SpeedButton2", QStringLiteral("www"), QStringLiteral("Перейти на сайт"));
    add(QStringLiteral("ВЕБ САЙТ:"), QStringLiteral("SAIT"), SpeedButton2);
    add(QStringLiteral("СТАВКА НДС:"), QStringLiteral("STNDS"));
    add(QStringLiteral("БАНК:"), QStringLiteral("BANK"), nullptr, true);
    add(QStringLiteral("БИК:"), QStringLiteral("BIK"));
    add(QStringLiteral("ИИК (№ Р/С):"), QStringLiteral("IIK"));
    // Only needed when the last field ended on a left half; with the list above col is already 0
    // here, so the radio group goes on row 12.
    if (col == 1)
        ++row;
    rgrVar = new DbRadioGroup(QStringLiteral("ВАРИАНТ РАСЧЕТА"),
                              {QStringLiteral("НДС В СУММЕ"), QStringLiteral("НДС СВЕРХУ"), QStringLiteral("БЕЗ НДС")}, rek,
                              QStringLiteral("VARRASCHET"), 3, fields);
    rgrVar->setObjectName(QStringLiteral("rgrVar"));
    grid->addWidget(rgrVar, row, 0, 1, 6);
    // a firm that pays no VAT is not a firm with a zero rate (export): none of its lines
    // carries VAT, whatever an item says
    cbVatPayer = new DbCheckBox(QStringLiteral("ПЛАТЕЛЬЩИК НДС"), rek, QStringLiteral("NDSPAYER"), fields);
    cbVatPayer->setObjectName(QStringLiteral("cbVatPayer"));
    // Pre-increment puts the check box on the row below the radio group, spanning all six columns.
    grid->addWidget(cbVatPayer, ++row, 0, 1, 6);
    fields->setMinimumWidth(740);
    top->addWidget(fields, 1);

    // ---- the two pictures
    auto *pics = new QVBoxLayout;
    imgPodp = new PictureBox(QStringLiteral("ПОДПИСЬ И ПЕЧАТЬ (1:1)"), rek, QStringLiteral("PODPECH"), QSize(150, 150),
                             PictureBox::Captions(), this);
    imgPodp->setObjectName(QStringLiteral("imgPodp"));
    imgPredl = new PictureBox(QStringLiteral("БЛАНК ДЛЯ КОММЕРЧЕСКОГО ПРЕДЛОЖЕНИЯ (СООТНОШЕНИЕ СТОРОН 1:5)"), rek,
                              QStringLiteral("IMGPREDL"), QSize(300, 60), PictureBox::Captions(), this);
    imgPredl->setObjectName(QStringLiteral("imgPredl"));
    pics->addWidget(imgPodp);
    pics->addWidget(imgPredl);
    pics->addStretch();
    top->addLayout(pics);
    root->addLayout(top);

    // ---- own bank accounts
    accounts = new AccountsBox(QStringLiteral("РАСЧЕТНЫЕ СЧЕТА КОМПАНИИ"), m.DSetSchetORG, rek,
                               {{QStringLiteral("BANK"), QStringLiteral("НАИМЕНОВАНИЕ БАНКА"), 320},
                                {QStringLiteral("BIK"), QStringLiteral("БИК"), 120},
                                {QStringLiteral("IIK"), QStringLiteral("ИИК (№ РАСЧЕТНОГО СЧЕТА)"), 230}},
                               QStringLiteral("select * from RASSCHET where KODORG=0 order by "),
                               QStringLiteral("Использовать для взаиморасчетов выбранный в теущей таблице счет по умолчанию "), this);
    // The box's widgets are also kept under the dialog's own member names and object names, so
    // they can be found by those names.
    DBGrid1 = accounts->grid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    Button1 = accounts->btnDefault;
    Button1->setObjectName(QStringLiteral("Button1"));
    BitBtn3 = accounts->btnAdd;
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn2 = accounts->btnDelete;
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    root->addWidget(accounts);

    // ---- bottom
    auto *bottom = new QHBoxLayout;
    BitBtn5 = makeButton(this, "BitBtn5", QStringLiteral("ОБНУЛИТЬ НУМЕРАЦИЮ ЗАПИСЕЙ"),
                         QStringLiteral("Отправить все записи текущей таблицы в архив и начать вести нумерацию документов сначала"));
    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("ОТМЕНА"), QStringLiteral("Отменить изменения"));
    btnClose = makeButton(this, "btnClose", QStringLiteral("ОК"), QStringLiteral("Сохранить изменения"));
    // Enter presses ОК.
    btnClose->setDefault(true);
    btnClose->setAutoDefault(true);
    for (QPushButton *b : {BitBtn1, btnClose})
        b->setMinimumWidth(110);
    bottom->addWidget(BitBtn5);
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(btnClose);
    root->addLayout(bottom);

    // Copy, reset and ОК, which write to the database, run inside guarded; mail, web and ОТМЕНА
    // are called directly.
    connect(btnKNP2, &QToolButton::clicked, this, [this] { guarded(this, [this] { btnKNP2Click(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn5Click(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnCloseClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    resize(1180, 660);
}

// Both pictures are reloaded on every show, not just the first, so each opening shows what the
// record holds now.
void TfrmConst::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    imgPodp->reload(true);
    imgPredl->reload(true);
}

// Copies the text in the ADRES edit, which may not be posted yet, into ADRES2. Edit mode is
// entered first so the value can be set. The change stays pending until ОК or ОТМЕНА.
void TfrmConst::btnKNP2Click()
{
    Dataset *rek = dm().DSetRekvizity;
    if (!rek->inEditMode())
        rek->edit();
    rek->setValue(QStringLiteral("ADRES2"), edits.value(QStringLiteral("ADRES"))->text());
}

void TfrmConst::SpeedButton1Click()
{
    // The address is taken as typed; an empty box opens just "mailto:".
    openOrTell(this, QStringLiteral("mailto:") + edits.value(QStringLiteral("EMAIL"))->text());
}

void TfrmConst::SpeedButton2Click()
{
    // The text goes to openOrTell unchanged, with no scheme added.
    openOrTell(this, edits.value(QStringLiteral("SAIT"))->text());
}

// This one and the next three only forward to the accounts box.
void TfrmConst::Button1Click()
{
    accounts->defaultClick();
}

void TfrmConst::BitBtn3Click()
{
    accounts->addClick();
}

void TfrmConst::BitBtn2Click()
{
    accounts->deleteClick();
}

void TfrmConst::DBGrid1TitleClick(const QString &field)
{
    accounts->titleClick(field);
}

// Steps in order: confirm, post NUMSTART as 1, then archive the documents. The post commits the
// start number at once, so a later ОТМЕНА does not bring back the old value.
void TfrmConst::BitBtn5Click()
{
    if (!messages().confirm(this, QStringLiteral("ВЫ УВЕРЕНЫ ЧТО ХОТИТЕ ОБНУЛИТЬ НУМЕРАЦИЮ СПИСКА ДОКУМЕНТОВ? ПРИ ЭТОМ ВСЕ "
                                                 "ТЕКУЩИЕ ЗАПИСИ БУДУТ ПЕРЕМЕЩЕНЫ В АРХИВ.")))
        return;
    Dataset *rek = dm().DSetRekvizity;
    if (!rek->inEditMode())
        rek->edit();
    rek->setValue(QStringLiteral("NUMSTART"), 1);
    rek->post();
    Dataset *docs = dm().DSetDocs;
    // Replaces the shared DSetDocs statement with the current documents only; this is the
    // statement the register goes on showing.
    docs->replaceSql(QStringLiteral("Select * from DOCS where KODARCHIV=0"));
    docs->recordCount(); // every row in hand before the rows change
    // Every current row is edited, given KODARCHIV 1 and posted in turn.
    for (docs->first(); !docs->eof(); docs->next()) {
        docs->edit();
        docs->setValue(QStringLiteral("KODARCHIV"), 1);
        docs->post();
    }
    // the register keeps this statement: it shows the now empty list of current deals
    docs->close();
    // Closing and reopening runs the query again; with every row now archived it returns no rows.
    docs->open();
    // repaintRegister is optional and is only called when the owner has set it.
    if (repaintRegister)
        repaintRegister();
}

// Doubtful values from this dialog and from the accounts box are checked together. When the user
// does not keep them, nothing is posted and the dialog stays open.
void TfrmConst::btnCloseClick()
{
    auto doubtful = doubtfulBoxes(this);
    for (auto &d : accounts->doubtful())
        doubtful.push_back(d);
    if (!keepDoubtfulValues(this, doubtful))
        return;
    Dataset *acc = dm().DSetSchetORG;
    // The accounts are posted before the requisites, and each dataset is posted only if it is in
    // edit mode.
    if (acc->inEditMode())
        acc->post();
    Dataset *rek = dm().DSetRekvizity;
    if (rek->inEditMode())
        rek->post();
    accept();
}

void TfrmConst::BitBtn1Click()
{
    // Both datasets drop unposted changes. QDialog::reject is called directly, because
    // this->reject would call back into this method.
    dm().DSetSchetORG->cancel();
    dm().DSetRekvizity->cancel();
    QDialog::reject();
}

// Escape and the close box end in QDialog::reject, so it is overridden to cancel the datasets
// first.
void TfrmConst::reject()
{
    // Escape and the close box are ОТМЕНА
    BitBtn1Click();
}
