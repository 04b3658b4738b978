/*
 * Builds and runs the main window: the register of deals from dm().DSetDocs with its filter bar,
 * column chooser and lines grid, plus a column of buttons for editing, archiving, payment marks,
 * printing and the other windows. Filtering is handed to RegisterFilter and the registerview
 * helpers, which rewrite the register's query. Most actions end in dm().commitAndRefresh(), so
 * changes are stored and the register is read again. Editing goes through openEditorIn, which sets
 * dm().SchetMode; the caller clears it after posting or cancelling the record. The window
 * registers itself with the data module and as TfrmJurn's document picker, undoes both in its
 * destructor, and keeps column choices and widths in dm().DSetTbNst.
 */
#include "documents/TfrmMain.h"

#include "documents/EsfStep.h"
#include "documents/MailStep.h"
#include "documents/TfrmFirms.h"
#include "platform/Restart.h"

#include "documents/TfrmAbout.h"
#include "data/Computations.h"
#include "documents/ColumnChooser.h"
#include "documents/CopyDeal.h"
#include "documents/Register.h"
#include "data/BankExchange.h"
#include "data/Format.h"
#include "data/Payments.h"
#include "data/fb/fb.h"
#include "documents/PaymentOrderFile.h"
#include "documents/TfrmDolg.h"
#include "documents/TfrmSvodka.h"
#include "documents/TfrmSchet.h"
#include "documents/TfrmVypiska.h"
#include "reference/TfrmConst.h"
#include "reference/TfrmKNP.h"
#include "reference/TfrmOrg.h"
#include "stock/TfrmAktSverki.h"
#include "stock/TfrmBalans.h"
#include "stock/TfrmJurn.h"
#include "stock/TfrmNomenkl.h"
#include "platform/DateBox.h"
#include "platform/Buttons.h"
#include "platform/Clock.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "report/PreviewWindow.h"

#include <utility>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QStackedWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Items of the column chooser. The first 22 are the register's columns by index, which
// applyChooser shows or hides one for one. The 23rd, at index ResetItem, brings back the default
// columns.
const QStringList TfrmMain::ChooserItems = {
    QStringLiteral("№ СЧЕТА"), QStringLiteral("№ СЧЕТ-ФАКТУРЫ"), QStringLiteral("№ АКТА ВЫПОЛНЕННЫХ РАБОТ"),
    QStringLiteral("№ РАСХОДНОЙ НАКЛАДНОЙ"), QStringLiteral("№ ПРИХОДНОГО КАССОВОГО ОРДЕРА"), QStringLiteral("№ ДОВЕРЕННОСТИ"),
    QStringLiteral("№ ПЛАТЕЖНОГО ПОРУЧЕНИЯ"), QStringLiteral("№ ДОГОВОРА"), QStringLiteral("НАИМЕНОВАНИЕ КОМПАНИИ"),
    QStringLiteral("ИИН(БИН)"), QStringLiteral("ПРЕДСТАВИТЕЛЬ"), QStringLiteral("КОНТАКТЫ"), QStringLiteral("ДАТА СЧЕТА"),
    QStringLiteral("ДАТА  СЧЕТ-ФАКТУРЫ"), QStringLiteral("ДАТА  АКТА ВЫПОЛНЕННЫХ РАБОТ"), QStringLiteral("ДАТА  РАСХОДНОЙ НАКЛАДНОЙ"),
    QStringLiteral("ДАТА  ПРИХОДНОГО КАССОВОГО ОРДЕРА"), QStringLiteral("ДАТА  ДОВЕРЕННОСТИ"), QStringLiteral("ДАТА  ПЛАТЕЖНОГО ПОРУЧЕНИЯ"),
    QStringLiteral("ДАТА  ДОГОВОРА"), QStringLiteral("СУММА"), QStringLiteral("ДАТА ВЫГРУЗКИ В ЭСФ"),
    QStringLiteral("СБРОСИТЬ НАСТРОЙКИ СТОЛБЦОВ")};

namespace {

// the item after the register's columns
constexpr int ResetItem = 22;

const QString TaxCabinet = QStringLiteral("https://cabinet.salyk.kz");

// The fixed 86-pixel width lets the two buttons of a pair take the same room when one replaces the
// other.
QToolButton *toggle(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setFixedWidth(86);
    return b;
}

DateBox *datePicker(QWidget *parent, const char *name)
{
    auto *d = new DateBox(name, false, parent);
    d->setDate(Clock::today());
    return d;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(ProgramTitle);
    // room for every button on a laptop of 1280×720 less the desktop's panel and the title bar
    setMinimumSize(900, 600);
    // By default ДОБАВИТЬ, ИЗМЕНИТЬ and КОПИРОВАТЬ run the document editor, which may set
    // m_esfAsked; exportEsfIfAsked reads that flag afterwards.
    openEditor = [this](int) { return runDocumentEditor(this, &m_esfAsked); };
    openReconciliation = [this] {
        TfrmAktSverki w(this);
        // From the reconciliation window an act is mailed as a single document under its title,
        // addressed by counterparty.
        w.mail = [](QWidget *window, const report::PreparedReport &act, const QString &title, const QString &counterparty) {
            guarded(window, [&] { mailDocuments(window, dm(), {{title, &act}}, counterparty); });
        };
        w.exec();
    };
    openBalance = [this] {
        TfrmBalans w(this);
        w.setWindowState(Qt::WindowMaximized);
        w.exec();
    };
    buildUi();
    dm().setRegisterView(this);
    // the stock card names an issue's document from this register
    TfrmJurn::documentPicker() = [this](QWidget *parent) {
        // The picker refuses while SchetMode is non-zero, that is while openEditorIn has a deal
        // open, and tells the user to give the basis by hand.
        if (dm().SchetMode != 0) {
            messages().info(parent, QStringLiteral("ПОКА ОТКРЫТА СДЕЛКА, ДОКУМЕНТ ИЗ РЕЕСТРА НЕ ВЫБИРАЕТСЯ: УКАЖИТЕ ОСНОВАНИЕ ВРУЧНУЮ."));
            return false;
        }
        // The register window gets a snapshot of this window's filter and columns; an accepted
        // dialog means a document was chosen.
        TfrmSpisok w(registerState(), parent);
        return w.exec() == QDialog::Accepted;
    };

    // Window creation: the reset opens the shared datasets; then the saved columns.
    guarded(this, [this] {
        btnClearClick();
        Dataset *tb = dm().DSetTbNst;
        for (tb->first(); !tb->eof(); tb->next()) {
            // Each saved row's A is a column index to tick; values outside 0..21, the reset item
            // included, are skipped.
            const int a = tb->integer(QStringLiteral("A"));
            if (a >= 0 && a < ResetItem)
                CheckListBox1->setTicked(a, true);
        }
        applyChooser();
    });
}

TfrmMain::~TfrmMain()
{
    // The picker lambda captures this, so it is emptied before the window goes.
    TfrmJurn::documentPicker() = {};
    // Column settings are saved here too, in case no close event came; m_savedSettings keeps the
    // save to once.
    saveColumnSettings();
    // At shutdown the data module may already be gone, and then there is nothing to detach from.
    if (DataModule::instance())
        dm().setRegisterView(nullptr);
}

void TfrmMain::buildUi()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *root = new QVBoxLayout(central);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);

    // ---- top buttons
    auto *top = new QHBoxLayout;
    btnFirms = makeButton(central, "btnFirms", QStringLiteral("ФИРМЫ"), QStringLiteral("Список фирм: открыть другую, новая фирма"));
    btnRekviz = makeButton(central, "btnRekviz", QStringLiteral("МОЯ КОМПАНИЯ"));
    BitBtn1 = makeButton(central, "BitBtn1", QStringLiteral("О ПРОГРАММЕ"), QStringLiteral("Окно сведений о разработчике программного обеспечения"));
    btnTovUsl = makeButton(central, "btnTovUsl", QStringLiteral("ТОВАРЫ/УСЛУГИ"),
                       QStringLiteral("Мини-склад, справочник предоставляемых товаров и услуг с картчокой складского учета"));
    btnOrg = makeButton(central, "btnOrg", QStringLiteral("КЛИЕНТЫ/ПАРТНЕРЫ"),
                    QStringLiteral("Список партнеров, клиентов, поставщиков юридических и физических лиц"));
    BitBtn3 = makeButton(central, "BitBtn3", QStringLiteral("КНП"), QStringLiteral("Справочник кодов назначения платежей"));
    btnAktSverki = makeButton(central, "btnAktSverki", QStringLiteral("АКТ СВЕРКИ"), QStringLiteral("Формирование акта сверки с клиентами"));
    BitBtn2 = makeButton(central, "BitBtn2", QStringLiteral("БАЛАНС"), QStringLiteral("Доходы/расходы предприятия"));
    btnVypiska = makeButton(central, "btnVypiska", QStringLiteral("ВЫПИСКА БАНКА"),
                            QStringLiteral("Загрузить выписку банка и записать платежи к сделкам"));
    btnDolg = makeButton(central, "btnDolg", QStringLiteral("ДОЛЖНИКИ"), QStringLiteral("Неоплаченные сделки по контрагентам и срокам"));
    btnSvodka = makeButton(central, "btnSvodka", QStringLiteral("СВОДКА"), QStringLiteral("Год фирмы в графиках: продажи, доходы и расходы, должники, покупатели"));
    // All the top buttons get the same minimum height so the row lines up.
    for (QPushButton *b : {btnFirms, btnRekviz, BitBtn1, btnTovUsl, btnOrg, BitBtn3, btnAktSverki, BitBtn2, btnVypiska, btnDolg, btnSvodka}) {
        b->setMinimumHeight(28);
        top->addWidget(b);
    }
    top->addStretch();
    root->addLayout(top);

    // ---- filter bar
    auto *filters = new QHBoxLayout;
    rgrPeriod = new RadioGroup(QStringLiteral("ТЕКУЩИЙ ПЕРИОД"),
                               {QStringLiteral("МЕСЯЦ"), QStringLiteral("КВАРТАЛ"), QStringLiteral("ГОД"), QStringLiteral("ВСЕ")}, 2, central);
    rgrPeriod->setObjectName(QStringLiteral("rgrPeriod"));
    rgrPeriod->setToolTip(QStringLiteral("Выбор периода отображения в главной таблице"));
    filters->addWidget(rgrPeriod);

    auto *filter = new QGroupBox(QStringLiteral("ФИЛЬТР"), central);
    auto *fl = new QHBoxLayout(filter);
    auto *period = new QGroupBox(QStringLiteral("ПЕРИОД ПО ДАТЕ СЧЕТА"), filter);
    auto *pl = new QGridLayout(period);
    date1 = datePicker(period, "date1");
    date2 = datePicker(period, "date2");
    pl->addWidget(new QLabel(QStringLiteral("С:"), period), 0, 0);
    pl->addWidget(date1, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("ПО:"), period), 1, 0);
    pl->addWidget(date2, 1, 1);
    fl->addWidget(period);
    auto *qb = new QVBoxLayout;
    btnZapros = makeButton(filter, "btnZapros", QStringLiteral("ЗАПРОС"));
    btnClear = makeButton(filter, "btnClear", QStringLiteral("СБРОС"));
    qb->addWidget(btnZapros);
    qb->addWidget(btnClear);
    fl->addLayout(qb);
    auto *org = new QGroupBox(QStringLiteral("ОРГАНИЗАЦИЯ"), filter);
    auto *ol = new QHBoxLayout(org);
    edOrg = new QLineEdit(org);
    edOrg->setObjectName(QStringLiteral("edOrg"));
    edOrg->setMinimumWidth(190);
    btnZapOrg = makeButton(org, "btnZapOrg", QStringLiteral("…"), QStringLiteral("Выбрать из справочника"));
    btnZapOrg->setFixedWidth(28);
    ol->addWidget(edOrg);
    ol->addWidget(btnZapOrg);
    fl->addWidget(org);
    filters->addWidget(filter);

    rgrTipDocs = new RadioGroup(QStringLiteral("ТИП ДОКУМЕНТОВ"),
                                {QStringLiteral("ТЕКУЩИЕ"), QStringLiteral("АРХИВНЫЕ"), QStringLiteral("ВСЕ ЗАПИСИ"),
                                 QStringLiteral("ЭСФ НЕ ВЫГРУЖЕНА")},
                                1, central);
    // The filter is built over the widgets it reads, so every one of them must exist by now.
    m_filter = RegisterFilter(edOrg, rgrPeriod, rgrTipDocs, date1, date2);
    rgrTipDocs->setObjectName(QStringLiteral("rgrTipDocs"));
    rgrTipDocs->setToolTip(QStringLiteral("Выбор какой тип документов отображать в главной таблице"));
    filters->addWidget(rgrTipDocs);

    grpOplata = new QGroupBox(QStringLiteral("ОПЛАТА"), central);
    grpOplata->setObjectName(QStringLiteral("grpOplata"));
    // two rows of two, so that the filters beside keep their room in a window of 1280
    auto *opl = new QGridLayout(grpOplata);
    btnWhite = makeButton(grpOplata, "btnWhite", QStringLiteral("ВЫПИСАН"));
    btnRed = makeButton(grpOplata, "btnRed", QStringLiteral("ПЕРЕДАН"));
    btnYellow = makeButton(grpOplata, "btnYellow", QStringLiteral("ЧАСТИЧНО"));
    btnGreen = makeButton(grpOplata, "btnGreen", QStringLiteral("ОПЛАЧЕН"));
    // each mark with a square of the colour it gives the invoice number in the register
    auto swatch = [](int tipopl) {
        QPixmap square(12, 12);
        // The square is filled with the mark's colour, then framed in dark grey on its outer
        // pixels (0..11).
        square.fill(markColour(tipopl));
        QPainter frame(&square);
        frame.setPen(QColor(90, 90, 90));
        frame.drawRect(0, 0, 11, 11);
        return QIcon(square);
    };
    // mark runs 0..3 in the order ВЫПИСАН, ПЕРЕДАН, ЧАСТИЧНО, ОПЛАЧЕН, the same TIPOPL values the
    // handlers below pass; mark/2 and mark%2 place the buttons at (0,0), (0,1), (1,0) and (1,1).
    int mark = 0;
    for (QPushButton *b : {btnWhite, btnRed, btnYellow, btnGreen}) {
        b->setToolTip(QStringLiteral("Отметить выделенную сделку: ") + b->text().toLower());
        opl->addWidget(b, mark / 2, mark % 2);
        b->setIcon(swatch(mark++));
    }
    // as wide as its buttons: the filters keep their room
    grpOplata->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    filters->addWidget(grpOplata);
    filters->addStretch();
    BitBtn4 = makeButton(central, "BitBtn4", QStringLiteral("ОТЧЕТНОСТЬ"), QStringLiteral("Кабинет налогоплательщика"));
    BitBtn4->setMinimumHeight(40);
    filters->addWidget(BitBtn4, 0, Qt::AlignBottom);
    root->addLayout(filters);

    // ---- centre: the register, its chooser and the lines; buttons on the right
    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *regGroup = new QGroupBox(QStringLiteral("ТЕКУЩИЕ ДОКУМЕНТЫ ПОКАЗЫВАТЬ:"), central);
    auto *rl = new QVBoxLayout(regGroup);
    CheckListBox1 = new ColumnChooser(ChooserItems, regGroup);
    CheckListBox1->setFixedWidth(330);
    auto *chooserRow = new QHBoxLayout;
    // The first row reserves the chooser's width and collapsed height, so the register starts
    // below the floating chooser instead of under it.
    chooserRow->addSpacing(CheckListBox1->width());
    chooserRow->addStretch();
    auto *spacer = new QWidget(regGroup);
    spacer->setFixedHeight(CheckListBox1->collapsedHeight());
    chooserRow->addWidget(spacer);
    rl->addLayout(chooserRow);

    // Columns without a saved width get theirs from defaultWidth.
    dbgrSchets = new DbGrid(dm().DSetDocs, registerview::columns([this](int i) { return defaultWidth(i); }), regGroup);
    dbgrSchets->setObjectName(QStringLiteral("dbgrSchets"));
    dbgrSchets->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Only column 0 is tinted, in the colour of the row's TIPOPL mark; the other cells keep the
    // default background.
    dbgrSchets->datasetModel()->setBackground([this](int row, int column) {
        return column == 0 ? paymentColour(row) : QColor();
    });
    dbgrSchets->setContextMenuPolicy(Qt::CustomContextMenu);
    rl->addWidget(dbgrSchets, 1);
    left->addWidget(regGroup, 3);
    // the chooser floats over the register so that it can open over it
    CheckListBox1->move(rl->contentsMargins().left() + 2, 22);
    CheckListBox1->raise();

    popupMenu = new QMenu(dbgrSchets);
    const QStringList marks = {QStringLiteral("ВЫПИСАН"), QStringLiteral("ПЕРЕДАН"), QStringLiteral("ЧАСТИЧНО"), QStringLiteral("ОПЛАЧЕН")};
    for (int i = 0; i < marks.size(); ++i) {
        QAction *a = popupMenu->addAction(marks[i], this, [this, i] { guarded(this, [this, i] { paymentMarkClick(i); }); });
        a->setObjectName(QStringLiteral("actMark%1").arg(i));
        a->setIcon(swatch(i));
    }
    // The menu opens only if at least one mark action is visible; with every action hidden a right
    // click does nothing.
    connect(dbgrSchets, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        for (QAction *a : popupMenu->actions())
            if (a->isVisible()) {
                popupMenu->exec(dbgrSchets->viewport()->mapToGlobal(pos));
                return;
            }
    });

    auto *linesGroup = new QGroupBox(QStringLiteral("ТАБЛИЧНАЯ ЧАСТЬ ДОКУМЕНТА"), central);
    auto *ll = new QVBoxLayout(linesGroup);
    dbgrLines = new DbGrid(dm().DSetDetail,
                           {{QStringLiteral("NUM"), QStringLiteral("№"), 40},
                            {QStringLiteral("NAME"), QStringLiteral("НАИМЕНОВАНИЕ"), 420},
                            {QStringLiteral("EDIZM"), QStringLiteral("ЕД.ИЗМ."), 80},
                            {QStringLiteral("KOLVO"), QStringLiteral("КОЛ-ВО"), 80},
                            {QStringLiteral("CENASHT"), QStringLiteral("ЦЕНА"), 110, false, 2},
                            {QStringLiteral("STREALIZ"), QStringLiteral("СТ-ТЬ РЕАЛИЗАЦИИ"), 140, false, 2}},
                           linesGroup);
    dbgrLines->setObjectName(QStringLiteral("dbgrLines"));
    dbgrLines->horizontalHeader()->setStretchLastSection(true);
    ll->addWidget(dbgrLines);
    left->addWidget(linesGroup, 2);
    body->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    btnAdd = makeButton(central, "btnAdd", QStringLiteral("ДОБАВИТЬ"));
    btnEdit = makeButton(central, "btnEdit", QStringLiteral("ИЗМЕНИТЬ"));
    btnVernut = makeButton(central, "btnVernut", QStringLiteral("ВЕРНУТЬ"));
    btnUse = makeButton(central, "btnUse", QStringLiteral("КОПИРОВАТЬ"));
    btnSch1 = makeButton(central, "btnSch1", QStringLiteral("СЧЕТ"), QStringLiteral("Распечатать счет на оплату"));
    btnSchFac = makeButton(central, "btnSchFac", QStringLiteral("СЧЕТ ФАКТУРА"), QStringLiteral("Распечатать счет-фактуру"));
    btnActVyp = makeButton(central, "btnActVyp", QStringLiteral("АКТ РАБОТ"), QStringLiteral("Распечатать акт выполненных работ"));
    btnRasxNakl = makeButton(central, "btnRasxNakl", QStringLiteral("РАСХ.НАКЛ."), QStringLiteral(" Распечатать расходную накладную"));
    btnPrixKas = makeButton(central, "btnPrixKas", QStringLiteral("ПРИХ.КАС.ОРДЕР"), QStringLiteral("Распечатать приходный кассовый ордер"));
    btnDov = makeButton(central, "btnDov", QStringLiteral("ДОВЕРЕННОСТЬ"), QStringLiteral("Распечатать доверенность на получение товаров"));
    btnPlat = makeButton(central, "btnPlat", QStringLiteral("ПЛАТ.ПОРУЧЕНИЕ"), QStringLiteral("Распечатать платежное поручение в банк"));
    btnPlatBank = makeButton(central, "btnPlatBank", QStringLiteral("В БАНК"),
                             QStringLiteral("Сохранить платежное поручение файлом для клиент-банка"));
    btnMail = makeButton(central, "btnMail", QStringLiteral("ПО ПОЧТЕ…"),
                         QStringLiteral("Отправить документы сделки контрагенту по электронной почте"));
    btnEsf = makeButton(central, "btnEsf", QStringLiteral("ЭСФ (XML)…"),
                        QStringLiteral("Сохранить счет-фактуру файлом для загрузки в портал ЭСФ"));
    btnDogovor = makeButton(central, "btnDogovor", QStringLiteral("ДОГОВОР"),
                        QStringLiteral("Печать типового договора продажи товаров/оказания услуг"));
    btnPredl = makeButton(central, "btnPredl", QStringLiteral("ПРЕДЛОЖЕНИЕ"), QStringLiteral("Печать типового коммерческого предложения"));
    btnDel = makeButton(central, "btnDel", QStringLiteral("УДАЛИТЬ"));
    btnVArchiv = makeButton(central, "btnVArchiv", QStringLiteral("В АРХИВ"), QStringLiteral("Отправить выделенную запись в архив"));
    btnClose = makeButton(central, "btnClose", QStringLiteral("ВЫХОД"), QStringLiteral("Выйти из программы"));

    const QString stampHint = QStringLiteral("Переключить счет с печатью и без");
    const QString layoutHint = QStringLiteral("Переключатель альбомной и книжной ориентации");
    btnBezPechat = toggle(central, "btnBezPechat", QStringLiteral("БЕЗ ПЕЧАТИ"), stampHint);
    btnSPechat = toggle(central, "btnSPechat", QStringLiteral("С ПЕЧАТЬЮ"), stampHint);
    btnActAlb = toggle(central, "btnActAlb", QStringLiteral("КНИЖНАЯ"), layoutHint);
    btnActKn = toggle(central, "btnActKn", QStringLiteral("АЛЬБОМНАЯ"), layoutHint);
    btnRasxAlb = toggle(central, "btnRasxAlb", QStringLiteral("КНИЖНАЯ"), layoutHint);
    btnRasxKn = toggle(central, "btnRasxKn", QStringLiteral("АЛЬБОМНАЯ"), layoutHint);
    // The stamp pair starts on БЕЗ ПЕЧАТИ and both layout pairs on АЛЬБОМНАЯ, so printToggles
    // begins with stamp, actPortrait and waybillPortrait all false.
    btnSPechat->hide();
    btnActAlb->hide();
    btnRasxAlb->hide();
    // each pair shows one button: clicking it shows the other
    auto pair = [](QToolButton *a, QToolButton *b) {
        // Each connection's context object is the other button, so it is dropped when either
        // button is destroyed.
        QObject::connect(a, &QToolButton::clicked, b, [a, b] { a->hide(); b->show(); });
        QObject::connect(b, &QToolButton::clicked, a, [a, b] { b->hide(); a->show(); });
    };
    pair(btnBezPechat, btnSPechat);
    pair(btnActAlb, btnActKn);
    pair(btnRasxAlb, btnRasxKn);

    // A print button takes the row's spare width; its toggle pair, when there is one, sits to its
    // right.
    auto printRow = [&](QPushButton *b, QToolButton *t1 = nullptr, QToolButton *t2 = nullptr) {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(b, 1);
        if (t1) {
            row->addWidget(t1);
            row->addWidget(t2);
        }
        right->addLayout(row);
    };
    // In the archive view ВЕРНУТЬ stands where ИЗМЕНИТЬ stands, and no button moves.
    editSlot = new QStackedWidget(central);
    editSlot->addWidget(btnEdit);
    editSlot->addWidget(btnVernut);
    editSlot->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // ДОБАВИТЬ and В АРХИВ keep their room when hidden in other views, so the buttons below them
    // stay in place.
    for (QPushButton *b : {btnAdd, btnVArchiv}) {
        QSizePolicy p = b->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        b->setSizePolicy(p);
    }
    right->addWidget(btnAdd);
    right->addWidget(editSlot);
    right->addWidget(btnUse);
    right->addSpacing(8);
    printRow(btnSch1, btnBezPechat, btnSPechat);
    {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(btnSchFac, 1);
        btnEsf->setMinimumHeight(25);
        row->addWidget(btnEsf);
        right->addLayout(row);
    }
    printRow(btnActVyp, btnActAlb, btnActKn);
    printRow(btnRasxNakl, btnRasxAlb, btnRasxKn);
    for (QPushButton *b : {btnPrixKas, btnDov})
        right->addWidget(b);
    {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(btnPlat, 1);
        btnPlatBank->setMinimumHeight(25);
        row->addWidget(btnPlatBank);
        right->addLayout(row);
    }
    for (QPushButton *b : {btnDogovor, btnPredl, btnMail})
        right->addWidget(b);
    right->addSpacing(8);
    right->addWidget(btnDel);
    right->addWidget(btnVArchiv);
    right->addStretch();
    right->addWidget(btnClose);
    // ВЕРНУТЬ starts hidden; the stack shows its first page, ИЗМЕНИТЬ.
    btnVernut->hide();
    for (QPushButton *b : {btnAdd, btnEdit, btnVernut, btnUse, btnSch1, btnSchFac, btnActVyp, btnRasxNakl, btnPrixKas, btnDov,
                           btnPlat, btnDogovor, btnPredl, btnMail, btnDel, btnVArchiv, btnClose})
        b->setMinimumSize(140, 25);
    auto *rightBox = new QWidget(central);
    rightBox->setLayout(right);
    rightBox->setFixedWidth(265);
    body->addWidget(rightBox);
    root->addLayout(body, 1);

    // These buttons need a current deal and are switched together by setRecordActionsEnabled;
    // ДОБАВИТЬ is not among them.
    m_recordButtons = {btnEdit, btnUse, btnDel, btnVArchiv, btnVernut, btnSch1, btnSchFac, btnActVyp,
                       btnRasxNakl, btnPrixKas, btnDov, btnPlat, btnPlatBank, btnDogovor, btnPredl, btnEsf, btnMail};

    // ---- handlers
    connect(btnClear, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnClearClick(); }); });
    connect(btnZapros, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnZaprosClick(); }); });
    connect(rgrPeriod, &RadioGroup::changed, this, [this] { guarded(this, [this] { rgrPeriodClick(); }); });
    connect(rgrTipDocs, &RadioGroup::changed, this, [this] { guarded(this, [this] { rgrTipDocsClick(); }); });
    connect(dbgrSchets, &DbGrid::titleClicked, this, [this](const QString &f) { guarded(this, [this, f] { dbgrSchetsTitleClick(f); }); });
    connect(dbgrSchets, &DbGrid::rowDoubleClicked, this, [this] { guarded(this, [this] { dbgrSchetsDblClick(); }); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnAddClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnEditClick(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnDelClick(); }); });
    connect(btnVArchiv, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnVArchivClick(); }); });
    connect(btnVernut, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnVernutClick(); }); });
    const std::pair<QPushButton *, int> markButtons[] = {{btnWhite, 0}, {btnRed, 1}, {btnYellow, 2}, {btnGreen, 3}};
    for (const auto &[b, n] : markButtons)
        connect(b, &QPushButton::clicked, this, [this, n = n] { guarded(this, [this, n] { paymentMarkClick(n); }); });
    connect(CheckListBox1, &ColumnChooser::itemTicked, this, [this](int i) { guarded(this, [this, i] { chooserItemChanged(i); }); });
    const std::pair<QPushButton *, DocKind> printButtons[] = {
        {btnSch1, DocKind::Invoice},   {btnSchFac, DocKind::InvoiceFacture}, {btnActVyp, DocKind::Act},
        {btnRasxNakl, DocKind::Waybill}, {btnPrixKas, DocKind::CashOrder},   {btnDov, DocKind::Attorney},
        {btnPlat, DocKind::PaymentOrder}, {btnDogovor, DocKind::Contract},   {btnPredl, DocKind::Proposal}};
    for (const auto &[b, kind] : printButtons)
        connect(b, &QPushButton::clicked, this, [this, kind = kind] { btnSch1Click(kind); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { openOrTell(this, TaxCabinet); });
    connect(btnZapOrg, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnZapOrgClick(); }); });
    // Without an about window only the commit and refresh run; the OK button is shown again
    // because the splash view has none.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (m_about) {
            m_about->btnOk->show();
            m_about->exec();
        }
        // Each outside window is followed by commitAndRefresh in its own guarded call, so the
        // register is read again even when the window ended in an error.
        guarded(this, [] { dm().commitAndRefresh(); });
    });
    connect(btnMail, &QPushButton::clicked, this, [this] { guarded(this, [this] { mailChosenDocuments(this, dm(), printToggles()); }); });
    connect(btnFirms, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnFirmsClick(); }); });
    connect(btnRekviz, &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            TfrmConst w(this);
            w.repaintRegister = [this] { dbgrSchets->viewport()->update(); };
            w.exec();
        });
        guarded(this, [] { dm().commitAndRefresh(); });
    });
    connect(btnTovUsl, &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            // The reference window's mode is set to 0 before the window is made; btnZapOrgClick
            // uses OrgMode 2 to get a name back instead.
            dm().NomenklMode = 0;
            TfrmNomenkl w(this);
            w.exec();
        });
        // After the goods window the filter is reset, not only refreshed.
        guarded(this, [this] { btnClearClick(); });
    });
    connect(btnOrg, &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            dm().OrgMode = 0;
            TfrmOrg w(this);
            w.exec();
        });
        guarded(this, [] { dm().commitAndRefresh(); });
    });
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            dm().KnpMode = 0;
            TfrmKNP w(this);
            w.exec();
        });
        guarded(this, [] { dm().commitAndRefresh(); });
    });
    connect(btnAktSverki, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnAktSverkiClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn2Click(); }); });
    connect(btnUse, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnUseClick(); }); });
    connect(btnVypiska, &QPushButton::clicked, this, [this] {
        guarded(this, [this] { btnVypiskaClick(); });
        guarded(this, [] { dm().commitAndRefresh(); });
    });
    connect(btnSvodka, &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            TfrmSvodka w(this);
            // A set showOverview takes over showing the window; otherwise it runs modally.
            if (showOverview)
                showOverview(w);
            else
                w.exec();
        });
    });
    connect(btnDolg, &QPushButton::clicked, this, [this] {
        guarded(this, [this] { btnDolgClick(); });
        guarded(this, [] { dm().commitAndRefresh(); });
    });
    connect(btnPlatBank, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnPlatBankClick(); }); });
    connect(btnEsf, &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            exportEsfOfCurrentDeal(this, dm());
            dbgrSchets->viewport()->update();
        });
    });
}

int TfrmMain::defaultWidth(int index) const
{
    // A width listed in DefaultRegisterColumns wins outright.
    for (const auto &[i, w] : DefaultRegisterColumns)
        if (i == index)
            return w;
    // a column without a saved width takes one that fits its title and its usual values
    const QString field = registerview::Fields.value(index);
    QString sample;
    if (field == QLatin1String("BINIIN"))
        sample = QStringLiteral("000000000000");
    else if (field == QLatin1String("IIK"))
        sample = QStringLiteral("KZ00000A000000000000");
    else if (field == QLatin1String("BIK"))
        sample = QStringLiteral("AAAAAAAAAAA");
    else if (field.startsWith(QLatin1String("DATA")) || field.startsWith(QLatin1String("DT")))
        sample = QStringLiteral("00.00.0000");
    // The wider of the title and the sample, plus 24 pixels, never under 60; for example a title
    // of 80 and a date sample of 70 pixels give max(60, 104) = 104.
    const int fm = std::max(fontMetrics().horizontalAdvance(registerview::Titles[index]), fontMetrics().horizontalAdvance(sample));
    return std::max(60, fm + 24);
}

void TfrmMain::BitBtn2Click()
{
    DataModule &m = dm();
    // The expense datasets are open only while the balance window runs and are closed on both
    // paths. If the window throws, the register's query is restored before the error goes on.
    m.DSetRasx->open();
    m.DSetDetRasx->open();
    try {
        openBalance();
    } catch (...) {
        m.DSetRasx->close();
        m.DSetDetRasx->close();
        rgrTipDocsClick();
        throw;
    }
    // the balance window changed the register's statement: the register comes back
    m.DSetRasx->close();
    m.DSetDetRasx->close();
    m.commitAndRefresh();
    rgrTipDocsClick();
}

void TfrmMain::btnAktSverkiClick()
{
    try {
        // Whether the window ends normally or throws, the register is committed and re-queried
        // with its own filter; an error is then rethrown to the guard.
        openReconciliation();
    } catch (...) {
        dm().commitAndRefresh();
        rgrTipDocsClick();
        throw;
    }
    // the register comes back as it was filtered
    dm().commitAndRefresh();
    rgrTipDocsClick();
}

// ---------------------------------------------------------------- RegisterView

void TfrmMain::setRecordActionsEnabled(bool enabled)
{
    for (QPushButton *b : m_recordButtons)
        b->setEnabled(enabled);
    // ДОБАВИТЬ needs no current deal and stays on even for an empty register.
    btnAdd->setEnabled(true);
}

void TfrmMain::setRegisterCaption(const QString &caption)
{
    // only the main window carries the firm's and the program's name; the desktop would
    // append a display name to every dialog's caption
    setWindowTitle(caption);
}

// ---------------------------------------------------------------- filter

QString TfrmMain::typeCondition() const
{
    return registerview::typeCondition(rgrTipDocs->itemIndex());
}

QString TfrmMain::orgCondition(bool trailingBlank) const
{
    return registerview::orgCondition(edOrg->text(), trailingBlank);
}

QString TfrmMain::dateCondition() const
{
    return registerview::dateCondition(date1->date(), date2->date());
}

void TfrmMain::btnClearClick()
{
    // reset returns the filter and the register's query to their starting state; the commit and
    // refresh then read the register again.
    m_filter.reset(dm());
    dm().commitAndRefresh();
}

void TfrmMain::btnZaprosClick()
{
    m_filter.query(dm());
    dm().commitAndRefresh();
}

void TfrmMain::rgrPeriodClick()
{
    // A period that applies runs the query with its dates. Otherwise the filter is reset, but not
    // while m_filter is already resetting, so a reset that changes the period starts no second
    // one.
    if (m_filter.applyPeriod())
        btnZaprosClick();
    else if (!m_filter.resetting())
        btnClearClick();
}

void TfrmMain::rgrTipDocsClick()
{
    // The query runs first, then the buttons follow the view. ДОБАВИТЬ and В АРХИВ appear only in
    // view 0, and ВЕРНУТЬ replaces ИЗМЕНИТЬ only in view 1. Views 2 and 3 show ИЗМЕНИТЬ without
    // adding or archiving.
    btnZaprosClick();
    const int t = rgrTipDocs->itemIndex();
    btnAdd->setVisible(t == 0);
    editSlot->setCurrentWidget(t == 1 ? btnVernut : btnEdit);
    btnVArchiv->setVisible(t == 0);
    dm().commitAndRefresh();
}

void TfrmMain::dbgrSchetsTitleClick(const QString &field)
{
    // A title without a field leaves the order as it is.
    if (field.isEmpty())
        return;
    Dataset *docs = dm().DSetDocs;
    // The where clause is rebuilt from the same three filter parts, so a sort keeps the current
    // filter.
    const QString where = QStringLiteral("where") + typeCondition() + orgCondition(false) + dateCondition();
    // A pending edit is posted before the dataset closes, so the typed change is kept.
    if (docs->inEditMode())
        docs->post();
    // The current deal's KOD is kept so that the same deal is current again after reopening.
    const QVariant kod = docs->value(QStringLiteral("KOD"));
    docs->close();
    // the deals of one value are ordered by their keys by the register's dataset itself
    docs->setSql(QStringLiteral("select * from DOCS ") + where + QStringLiteral(" order by ") + field + dm().SortDirection);
    docs->open();
    if (kod.isValid())
        docs->locate(QStringLiteral("KOD"), kod);
    // The direction flips after every sort: one click uses the current SortDirection, and the next
    // click on a title uses the other.
    dm().SortDirection = dm().SortDirection == QLatin1String(" DESC") ? QString() : QStringLiteral(" DESC");
}

void TfrmMain::dbgrSchetsDblClick()
{
    // No editing from the archive view; elsewhere an empty register adds a deal and a filled one
    // edits the current deal.
    if (rgrTipDocs->itemIndex() == 1)
        return;
    if (dm().DSetDocs->isEmpty())
        btnAddClick();
    else
        btnEditClick();
}

// ---------------------------------------------------------------- record actions

bool TfrmMain::openEditorIn(int mode)
{
    // SchetMode holds the mode while the editor is open and until the caller has finished with the record
    dm().SchetMode = mode;
    // The flag is cleared before each run, so only this run's request leads to an ESF export.
    m_esfAsked = false;
    try {
        return openEditor(mode);
    } catch (...) {
        // On an exception the mode is cleared here, since the caller's own reset after the call is
        // skipped.
        dm().SchetMode = 0;
        throw;
    }
}

void TfrmMain::btnAddClick()
{
    // The filter is reset before the editor opens.
    btnClearClick();
    const bool ok = openEditorIn(1);
    Dataset *docs = dm().DSetDocs;
    // On OK a record still being edited is posted; on cancel the new record is dropped. SchetMode
    // goes back to 0 only after either.
    if (ok) {
        if (docs->inEditMode())
            docs->post();
    } else {
        docs->cancel();
    }
    dm().SchetMode = 0;
    dm().commitAndRefresh();
    exportEsfIfAsked();
}

firms::Firm TfrmMain::currentFirm() const
{
    firms::Firm f;
    f.folder = dm().workingDir();
    // database is filled only when the open database differs from the one derived from the folder,
    // as for a server firm; a plain folder firm leaves it empty.
    if (dm().databasePath() != DataModule::databasePathFor(f.folder))
        f.database = dm().databasePath();
    return f;
}

void TfrmMain::btnFirmsClick()
{
    const firms::Firm current = currentFirm();
    TfrmFirms w(current, this);
    if (openFirms)
        openFirms(w);
    else
        w.exec();
    // A cancelled dialog, or choosing the firm already open, changes nothing.
    if (w.result() != QDialog::Accepted || w.chosen().same(current))
        return;
    // the firm ends as by ВЫХОД (what is confirmed stored, its backup made); what is only
    // typed is dropped, as Escape would; the program goes on with the chosen one
    for (Dataset *d : dm().datasets())
        if (d->isOpen() && d->inEditMode())
            d->cancel();
    // The restart is requested with the chosen folder and database before close() ends the current
    // firm.
    requestRestart(w.chosen().folder, w.chosen().database);
    close();
}

void TfrmMain::exportEsfIfAsked()
{
    // std::exchange reads and clears the flag in one step, so a request leads to one export only.
    if (!std::exchange(m_esfAsked, false))
        return;
    exportEsfOfCurrentDeal(this, dm());
    dbgrSchets->viewport()->update();
}

void TfrmMain::btnEditClick()
{
    const bool ok = openEditorIn(2);
    Dataset *docs = dm().DSetDocs;
    if (ok) {
        // Only a record still in Edit state is posted, since the editor may already have stored
        // it.
        if (docs->state() == Dataset::State::Edit)
            docs->post();
    } else {
        docs->cancel();
    }
    dm().SchetMode = 0;
    // what ОК stored is on disk and seen by other users at once, and its row lock goes
    dm().commitAndRefresh();
    exportEsfIfAsked();
}

void TfrmMain::btnUseClick()
{
    if (!messages().confirm(this, QStringLiteral("СКОПИРОВАТЬ ВЫДЕЛЕННУЮ ЗАПИСЬ?")))
        return;
    DataModule &m = dm();
    // copyCurrentDeal prepares the copy dated today; the editor then opens it in mode 3.
    copyCurrentDeal(m, Clock::today());
    const bool ok = openEditorIn(3);
    Dataset *docs = m.DSetDocs;
    if (ok) {
        if (docs->inEditMode())
            docs->post();
        // The copy's KOD is read after the post so the copy can be found again once the register
        // is re-queried.
        const QVariant kod = docs->value(QStringLiteral("KOD"));
        // the copy is a deal in force: the register shows the current deals with the copy selected
        if (rgrTipDocs->itemIndex() == 0)
            rgrTipDocsClick();
        else
            rgrTipDocs->setItemIndex(0);
        docs->locate(QStringLiteral("KOD"), kod);
        m.commitAndRefresh();
    } else {
        docs->cancel();
    }
    m.SchetMode = 0;
    exportEsfIfAsked();
}

void TfrmMain::btnDelClick()
{
    QString question = QStringLiteral("ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ УДАЛИТЬ ВЫДЛЕННУЮ ЗАПИСЬ?");
    // the deal's payments go with it: the question names them
    const int kod = dm().DSetDocs->isEmpty() ? 0 : dm().DSetDocs->integer(QStringLiteral("KOD"));
    const std::vector<payments::Payment> paid = kod ? payments::ofDeal(dm().transaction(), kod) : std::vector<payments::Payment>();
    double paidSum = 0;
    for (const payments::Payment &p : paid)
        paidSum += p.amount;
    // With payments, the question adds their count and sum, and says whether one or several will
    // be deleted.
    if (!paid.empty())
        question += QStringLiteral("\nУ СДЕЛКИ %1: %2 ВМЕСТЕ С НЕЙ.")
                        .arg(payments::countText(int(paid.size()), paidSum),
                             paid.size() == 1 ? QStringLiteral("ОН БУДЕТ УДАЛЕН") : QStringLiteral("ОНИ БУДУТ УДАЛЕНЫ"));
    // Nothing is deleted from an empty register, even when the question is confirmed.
    if (messages().confirm(this, question) && !dm().DSetDocs->isEmpty()) {
        // Payments go first, then every line of the deal, then the deal itself.
        payments::removeOfDeal(dm().transaction(), kod);
        // the deal goes with its lines of every kind, so that no line is left without it
        Dataset *lines = dm().DSetDetail;
        lines->close();
        // The lines dataset is switched to all lines of this deal, cleared row by row, then set
        // back to DetailSql and reopened.
        lines->setSql(QStringLiteral("Select * from DETAILDOCS where KODDOCS=:KOD order by NUM"));
        lines->open();
        while (!lines->isEmpty())
            lines->remove();
        lines->close();
        lines->setSql(DataModule::DetailSql);
        lines->open();
        dm().DSetDocs->remove();
    }
    // The commit and refresh run whether or not anything was deleted.
    dm().commitAndRefresh();
}

void TfrmMain::btnVArchivClick()
{
    moveRecord(1, QStringLiteral("ВЫ УВЕРЕНЫ, ЧТО ХОТИТЕ ПЕРЕМЕСТИТЬ ВЫДЕЛЕННУЮ ЗАПИСЬ В АРХИВ?"));
}

void TfrmMain::btnVernutClick()
{
    moveRecord(0, QStringLiteral("ВЫ УВЕРЕНЫ, ЧТО ХОТИТЕ ВЕРНУТЬ ВЫДЕЛЕННУЮ ЗАПИСЬ В ТЕКУЩИЕ ЗАПИСИ?"));
}

void TfrmMain::moveRecord(int kodarchiv, const QString &question)
{
    if (!messages().confirm(this, question))
        return;
    Dataset *docs = dm().DSetDocs;
    docs->edit();
    docs->setValue(QStringLiteral("KODARCHIV"), kodarchiv);
    docs->post();
    const QVariant kod = docs->value(QStringLiteral("KOD"));
    // the register follows the record to the list it now belongs to
    const int type = kodarchiv == 1 ? 1 : 0;
    if (rgrTipDocs->itemIndex() != type)
        rgrTipDocs->setItemIndex(type);
    else
        rgrTipDocsClick();
    // The moved deal is found again in the list it now belongs to.
    docs->locate(QStringLiteral("KOD"), kod);
    dm().commitAndRefresh();
}

void TfrmMain::paymentMarkClick(int tipopl)
{
    Dataset *docs = dm().DSetDocs;
    if (docs->isEmpty())
        return;
    // A pending edit is posted before the mark is written to the database.
    if (docs->inEditMode())
        docs->post();
    const int kod = docs->integer(QStringLiteral("KOD"));
    fb::Transaction &tr = dm().transaction();
    // a mark says what the deal was paid, so it must agree with the deal's payments
    const payments::Standing standing = payments::standingOf(tr, kod);
    // markRefusal compares the mark with the deal's payments; a non-empty text refuses the mark
    // and nothing is written.
    if (const QString refusal = payments::markRefusal(standing, tipopl); !refusal.isEmpty()) {
        messages().error(this, refusal);
        return;
    }
    // ОПЛАЧЕН on a deal whose rest is at or above Tolerance records a payment of that rest dated
    // today, after confirmation. Any other mark, or ОПЛАЧЕН on a fully paid deal, only sets it
    // through setMark.
    if (tipopl == payments::MarkPaid && standing.rest() >= payments::Tolerance) {
        const QDate today = Clock::today();
        if (!messages().confirm(this, QStringLiteral("ЗАПИСАТЬ ОПЛАТУ ОСТАТКА %1 ДАТОЙ %2 (НАЛИЧНЫМИ, ЗАЧЕТОМ)?\n"
                                                     "ПЛАТЕЖ БУДЕТ ВИДЕН В ОКНЕ СДЕЛКИ, КНОПКА «ПЛАТЕЖИ».")
                                          .arg(fmt::money(standing.rest()), today.toString(QStringLiteral("dd.MM.yyyy")))))
            return;
        payments::payRest(tr, kod, today);
    } else {
        payments::setMark(tr, kod, tipopl);
    }
    // a mark is stored at once, not at the next commit
    dm().makeDurable();
    // The stored TIPOPL, SUMOPL and DATAOPL are read back into the current row without re-running
    // the register's query, so the selection stays and the row's colour follows.
    fb::Statement s(tr);
    s.prepare(QStringLiteral("select TIPOPL, SUMOPL, DATAOPL from DOCS where KOD = :K"));
    s.setParameter(QStringLiteral("K"), kod);
    s.execute();
    if (s.fetch()) {
        docs->takeStoredValue(QStringLiteral("TIPOPL"), s.value(0));
        docs->takeStoredValue(QStringLiteral("SUMOPL"), s.value(1));
        docs->takeStoredValue(QStringLiteral("DATAOPL"), s.value(2));
    }
    dbgrSchets->viewport()->update();
}

QColor TfrmMain::paymentColour(int row) const
{
    const Dataset *docs = dm().DSetDocs;
    const int fi = docs->fieldIndex(QStringLiteral("TIPOPL"));
    const QVariant v = docs->valueAt(row, fi);
    // A missing or null TIPOPL leaves the cell uncoloured.
    if (!v.isValid() || v.isNull())
        return {};
    return markColour(v.toInt());
}

QColor TfrmMain::markColour(int tipopl)
{
    // Marks 0..3 give white, red, yellow and green; any other value gives an invalid QColor.
    switch (tipopl) {
    case 0: return QColor(255, 255, 255);
    case 1: return QColor(255, 0, 0);
    case 2: return QColor(255, 255, 0);
    case 3: return QColor(0, 128, 0);
    default: return {};
    }
}

// ---------------------------------------------------------------- column chooser

void TfrmMain::chooserItemChanged(int index)
{
    // Ticking СБРОСИТЬ unticks every item, itself included. It then ticks and shows the default
    // columns with their widths and writes that set to DSetTbNst.
    if (index == ResetItem && CheckListBox1->isTicked(ResetItem)) {
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->setTicked(i, false);
        for (const auto &[i, w] : DefaultRegisterColumns) {
            CheckListBox1->setTicked(i, true);
            dbgrSchets->setColumnShown(i, true, w);
        }
        writeColumnSettings();
    }
    applyChooser();
}

void TfrmMain::applyChooser()
{
    Dataset *tb = dm().DSetTbNst;
    for (int i = 0; i < ResetItem; ++i) {
        // Unticked columns are hidden. A ticked column takes the B of the DSetTbNst row whose A is
        // its index, or defaultWidth when there is no such row or B is not positive.
        if (!CheckListBox1->isTicked(i)) {
            dbgrSchets->setColumnShown(i, false);
            continue;
        }
        int width = defaultWidth(i);
        if (tb->isOpen() && tb->locate(QStringLiteral("A"), i))
            width = tb->integer(QStringLiteral("B"));
        dbgrSchets->setColumnShown(i, true, width > 0 ? width : defaultWidth(i));
    }
}

void TfrmMain::saveColumnSettings()
{
    // The save runs at most once, and only while the data module exists and its connection is
    // attached.
    if (m_savedSettings || !DataModule::instance() || !dm().connection().attached())
        return;
    // The flag is set before the attempt, so a failed save is not tried again; a database error is
    // shown, not thrown, since this runs on close and in the destructor.
    m_savedSettings = true;
    try {
        writeColumnSettings();
        dm().commit();
    } catch (const fb::Error &e) {
        messages().error(this, e.message());
    }
}

// The ticked columns with their widths, one row each, numbered in the order of saving.
void TfrmMain::writeColumnSettings()
{
    Dataset *tb = dm().DSetTbNst;
    if (!tb->isOpen())
        tb->open();
    // All old rows go before writing, so unticked columns leave no row. For example, ticked 0, 3
    // and 20 become rows KOD 1, 2, 3 with A = 0, 3, 20.
    while (!tb->isEmpty())
        tb->remove();
    int kod = 1;
    for (int i = 0; i < ResetItem; ++i) {
        if (!CheckListBox1->isTicked(i))
            continue;
        tb->append();
        tb->setValue(QStringLiteral("KOD"), kod++);
        tb->setValue(QStringLiteral("TIP"), 1);
        tb->setValue(QStringLiteral("A"), i);
        // A column of zero width stores defaultWidth instead.
        tb->setValue(QStringLiteral("B"), dbgrSchets->columnWidth(i) > 0 ? dbgrSchets->columnWidth(i) : defaultWidth(i));
        tb->post();
    }
}

void TfrmMain::closeEvent(QCloseEvent *e)
{
    saveColumnSettings();
    QMainWindow::closeEvent(e);
}

// ---------------------------------------------------------------- other windows

void TfrmMain::btnZapOrgClick()
{
    // OrgMode is 2 while the picker is open, and nameSink puts the chosen name into the filter
    // field. OrgMode returns to 0 on both paths, including when exec throws.
    dm().OrgMode = 2;
    TfrmOrg w(this);
    w.nameSink = [this](const QString &name) { edOrg->setText(name); };
    try {
        w.exec();
    } catch (...) {
        dm().OrgMode = 0;
        throw;
    }
    dm().OrgMode = 0;
}

PrintToggles TfrmMain::printToggles() const
{
    PrintToggles t;
    // Each flag is true when the second button of its pair is the one showing.
    t.stamp = !btnSPechat->isHidden();
    t.actPortrait = !btnActAlb->isHidden();
    t.waybillPortrait = !btnRasxAlb->isHidden();
    return t;
}

RegisterState TfrmMain::registerState() const
{
    RegisterState s;
    s.period = rgrPeriod->itemIndex();
    s.type = rgrTipDocs->itemIndex();
    s.date1 = date1->date();
    s.date2 = date2->date();
    s.org = edOrg->text();
    // One flag per register column, ticked or not, in chooser order; the reset item is left out.
    for (int i = 0; i < ResetItem; ++i)
        s.shownColumns.push_back(CheckListBox1->isTicked(i));
    return s;
}

void TfrmMain::btnSch1Click(DocKind kind)
{
    guarded(this, [&] {
        // the document goes by e-mail from its preview, under its own title
        const QString title = documentTitle(dm(), kind);
        // The prepared report opens in a preview from which it can be mailed under the document's
        // title.
        printDocument(dm(), kind, printToggles(), [this, title](report::PreparedReport &r) {
            report::showPreview(std::move(r), this, [title](QWidget *w, const report::PreparedReport &shown) {
                guarded(w, [&] { mailDocuments(w, dm(), {{title, &shown}}); });
            });
        });
    });
    // The register repaints even when printing failed, since the guard catches inside the lambda.
    dbgrSchets->viewport()->update();
}

// ---------------------------------------------------------------- payments

void TfrmMain::btnVypiskaClick()
{
    const QString file = messages().openFileName(this, QStringLiteral("ВЫПИСКА БАНКА"),
                                                  QStringLiteral("Выписка из клиент-банка (*.txt *.TXT *.1c *.dat);;Все файлы (*)"));
    if (file.isEmpty())
        return;
    const bank::File read = bank::read(file);
    // A file without payment documents stops here, before any commit.
    if (read.documents.empty()) {
        messages().info(this, QStringLiteral("В ВЫПИСКЕ «%1» НЕТ ПЛАТЕЖЕЙ.").arg(QFileInfo(file).fileName()));
        return;
    }
    // The register is committed and refreshed before payments::Statement is built on the
    // transaction.
    dm().commitAndRefresh();
    payments::Statement statement(dm().transaction(), read);
    TfrmVypiska w(statement, QFileInfo(file).fileName(), this);
    if (showStatement)
        showStatement(w);
    else
        w.exec();
    // applied is the count of payments the accepted window wrote.
    if (w.result() == QDialog::Accepted)
        messages().info(this, QStringLiteral("ЗАПИСАНО ПЛАТЕЖЕЙ: %1.").arg(w.applied));
}

void TfrmMain::btnDolgClick()
{
    TfrmDolg w(this);
    // A deal opened from the debtors list goes through openDealOf, so it is edited like any deal
    // of the register.
    w.openDeal = [this](int kod) { openDealOf(kod); };
    if (showDebtors)
        showDebtors(w);
    else
        w.exec();
}

void TfrmMain::openDealOf(int kod)
{
    Dataset *docs = dm().DSetDocs;
    // The deal is searched in widening views: the current filter, then a reset filter, then all
    // records (view 2). If it is still not found, nothing opens.
    if (!docs->locate(QStringLiteral("KOD"), kod)) {
        // the register's filter hides it: all current deals are shown
        btnClearClick();
        if (!docs->locate(QStringLiteral("KOD"), kod)) {
            rgrTipDocs->setItemIndex(2); // archived deals too
            if (!docs->locate(QStringLiteral("KOD"), kod))
                return;
        }
    }
    btnEditClick();
}

void TfrmMain::btnPlatBankClick()
{
    Dataset *docs = dm().DSetDocs;
    if (docs->isEmpty())
        return;
    // what the bank would refuse is told before a file name is asked for
    const bank::Document order = paymentorder::checked(dm());
    const QString suggested = QDir(dm().workingDir()).filePath(QStringLiteral("ПП_%1.txt").arg(order.number));
    const QString file = messages().saveFileName(this, QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ В БАНК"), suggested,
                                                 QStringLiteral("Файл для клиент-банка (*.txt)"));
    if (file.isEmpty())
        return;
    paymentorder::write(order, file);
    // The register repaints after the file is written.
    dbgrSchets->viewport()->update();
    messages().info(this, QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ ЗАПИСАНО В ФАЙЛ %1. ЗАГРУЗИТЕ ЕГО В КЛИЕНТ-БАНК.")
                              .arg(QDir::toNativeSeparators(file)));
}
