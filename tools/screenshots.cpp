// Pictures of the program's real windows on the sample database, for the user manual:
// tallyvo-shots OUTDIR. Run under a display (Xvfb) or the offscreen platform; prints the
// sample folder and the key of the deal shown, for the printed invoice.

#include "app/FirstRun.h"
#include "app/Startup.h"
#include "data/Backup.h"
#include "data/CreateDatabase.h"
#include "data/DataModule.h"
#include "data/Payments.h"
#include "data/fb/fb.h"
#include "documents/TfrmAbout.h"
#include "documents/TfrmRestore.h"
#include "platform/SignInDialog.h"
#include "data/FirmList.h"
#include "documents/TfrmFirms.h"
#include "documents/TfrmDolg.h"
#include "documents/TfrmSvodka.h"
#include "documents/TfrmVypiska.h"
#include "documents/TfrmMain.h"
#include "documents/TfrmSchet.h"
#include "platform/Clock.h"
#include "platform/DateBox.h"
#include "platform/DbControls.h"
#include "platform/PictureBox.h"
#include "reference/TfrmAddClient.h"
#include "reference/TfrmConst.h"
#include "reference/TfrmOrg.h"
#include "report/PreviewWindow.h"
#include "stock/TfrmAktSverki.h"
#include "stock/TfrmBalans.h"
#include "stock/TfrmJurn.h"
#include "stock/TfrmKolvo.h"
#include "stock/TfrmNomenkl.h"

#include <QApplication>
#include <QScrollBar>
#include <QLineEdit>
#include <QDateTime>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTextStream>
#include <QThread>

#include <cstdio>

namespace {

QDir g_out;

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

bool shoot(QWidget *w, const char *name)
{
    w->show();
    settle();
    const QString file = g_out.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    const bool ok = w->grab().save(file);
    QTextStream(stderr) << (ok ? "снимок: " : "НЕ СОХРАНЕН: ") << file << Qt::endl;
    return ok;
}

// A part of a window: the rectangle around the given controls, with a margin, at its own
// size, so that the manual shows what its text talks about readable at 100 %.
bool shootPart(QWidget *window, std::initializer_list<QWidget *> parts, const char *name)
{
    window->show();
    settle();
    QRect area;
    for (QWidget *p : parts)
        area = area.united(QRect(p->mapTo(window, QPoint(0, 0)), p->size()));
    area = area.adjusted(-6, -6, 6, 6).intersected(window->rect());
    const QString file = g_out.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    const bool ok = window->grab(area).save(file);
    QTextStream(stderr) << (ok ? "снимок: " : "НЕ СОХРАНЕН: ") << file << Qt::endl;
    return ok;
}

// A whole window at the size the manual shows readable: no wider than the page takes
// at three quarters of its size.
constexpr int PageWidth = 880;
bool shootNarrow(QWidget *w, const char *name, int height)
{
    w->resize(PageWidth, height);
    return shoot(w, name);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setUpApplication();
    if (argc < 3) {
        QTextStream(stderr) << "tallyvo-shots КАТАЛОГ_РИСУНКОВ КАТАЛОГ_ПРИМЕРА" << Qt::endl;
        return 2;
    }
    g_out = QDir(QString::fromLocal8Bit(argv[1]));
    g_out.mkpath(QStringLiteral("."));
    const QString sample = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    FixedToday today(QDate(2026, 12, 12)); // the sample's deals lie around this day
    bool ok = true;
    {
        // as an ordinary desktop account sees it, whichever account builds the manual
        TfrmFirstRun first(QStringLiteral("/home/buhgalter/Tallyvo"));
        ok &= shoot(&first, "firstrun");
    }
    createDatabase(sample, true);
    auto program = startProgram(sample, QString(), false);
    if (!program)
        return 1;
    TfrmMain *main = program->mainWindow.get();
    main->resize(1280, 780);
    // the main window is wider than a page: its parts, each at its own size
    ok &= shootPart(main, {main->btnRekviz, main->BitBtn2}, "main-top");
    ok &= shootPart(main, {main->btnVypiska, main->btnDolg, main->btnSvodka}, "main-payments");
    ok &= shootPart(main, {main->rgrPeriod, main->date1, main->date2, main->edOrg}, "main-filter");
    ok &= shootPart(main, {main->rgrTipDocs}, "main-type");
    ok &= shootPart(main, {main->grpOplata}, "main-marks");
    ok &= shootPart(main, {main->btnAdd, main->btnClose}, "main-buttons");
    {
        // the register's first columns with the coloured invoice numbers
        const QRect grid(main->dbgrSchets->mapTo(main, QPoint(0, 0)), main->dbgrSchets->size());
        const QRect area = QRect(grid.left() - 6, grid.top() - 26, PageWidth, grid.height() + 32).intersected(main->rect());
        const QString file = g_out.filePath(QStringLiteral("main.png"));
        const bool saved = main->grab(area).save(file);
        QTextStream(stderr) << (saved ? "снимок: " : "НЕ СОХРАНЕН: ") << file << Qt::endl;
        ok &= saved;
    }
    DataModule &m = dm();
    QTextStream(stdout) << m.DSetDocs->value(QStringLiteral("KOD")).toString() << Qt::endl;
    {
        m.SchetMode = 2;
        TfrmSchet editor(main);
        ok &= shootNarrow(&editor, "editor", 700);
        // each tab at a size the manual shows readable
        editor.resize(PageWidth, 660);
        for (int tab = 0; tab < editor.pgCtrl->count(); ++tab) {
            editor.pgCtrl->setCurrentIndex(tab);
            ok &= shootPart(&editor, {editor.pgCtrl}, QStringLiteral("editor-tab%1").arg(tab).toLatin1().constData());
        }
        editor.pgCtrl->setCurrentIndex(0);
        editor.reject();
        m.SchetMode = 0;
    }
    {
        // a goods line of the deal asks its quantity (the lines of the sample deal are open)
        m.NomenklMode = 1;
        TfrmKolvo w(main);
        ok &= shoot(&w, "quantity");
        w.hide();
        m.NomenklMode = 0;
    }
    {
        // the firm's own fields and accounts: the window is wider than a page, its left part
        TfrmConst w(main);
        w.resize(w.minimumSizeHint().width(), 640);
        w.show();
        settle();
        const QString file = g_out.filePath(QStringLiteral("requisites.png"));
        // up to the pictures of the signature and the letterhead, which stand at the right
        int right = PageWidth;
        for (const PictureBox *p : w.findChildren<PictureBox *>())
            right = std::min(right, p->mapTo(&w, QPoint(0, 0)).x() - 2);
        const bool saved = w.grab(QRect(0, 0, right, w.height())).save(file);
        QTextStream(stderr) << (saved ? "снимок: " : "НЕ СОХРАНЕН: ") << file << Qt::endl;
        ok &= saved;
        w.hide();
    }
    {
        m.OrgMode = 0;
        TfrmOrg w(main);
        ok &= shootNarrow(&w, "counterparties", 560);
        w.close();
    }
    {
        m.DSetClients->open();
        m.DSetClients->first();
        m.DSetClients->edit();
        TfrmAddClient w(main);
        ok &= shootNarrow(&w, "card", 660);
        w.btnCancelClick();
    }
    {
        // the invoice of the sample deal in the preview, as the print button shows it
        report::PreparedReport invoice;
        report::setPreviewHook([&](const report::PreparedReport &r) { invoice = r; });
        main->btnSch1->click();
        report::setPreviewHook({});
        m.commitAndRefresh();
        report::PreviewWindow w(invoice, main);
        // a deal's document: it can go by e-mail
        w.setMailer([](QWidget *, const report::PreparedReport &) {});
        ok &= shootNarrow(&w, "preview", 620);
        w.close();
    }
    {
        m.NomenklMode = 0;
        TfrmNomenkl w(main);
        ok &= shootNarrow(&w, "goods", 560);
        // the services and their codes for the electronic invoices, at the grid's right end
        w.tabs->setCurrentIndex(1);
        settle();
        w.DBGrid1->horizontalScrollBar()->setValue(w.DBGrid1->horizontalScrollBar()->maximum());
        ok &= shootPart(&w, {w.DBGrid1}, "goods-esf");
        // the card of the item with the most movements of the sample
        w.close();
    }
    {
        m.DSetNomenkl->open();
        for (int i = 0; i < m.DSetNomenkl->recordCount(); ++i) {
            m.DSetNomenkl->setRecNo(i);
            if (m.DSetNomenkl->num(QStringLiteral("OSTATOK")) > 0)
                break;
        }
        TfrmJurn w(main);
        ok &= shootNarrow(&w, "stockcard", 600);
        w.close();
    }
    {
        TfrmBalans w(main);
        ok &= shootNarrow(&w, "balance", 640);
        w.close();
    }
    {
        TfrmAktSverki w(main);
        ok &= shootNarrow(&w, "reconciliation", 600);
        w.close();
    }
    {
        // a statement of the sample's bank: a payment of an unpaid invoice by its number,
        // one the program cannot place, and a payment of the firm's own
        bank::File file;
        const QString firm = m.DSetRekvizity->str(QStringLiteral("IIK"));
        // the deal of the act of works, not yet paid
        fb::Statement deal(m.transaction());
        deal.prepare(QStringLiteral("select first 1 NAMEORG, BINIIN, NUMSCH, DATASCH, STREALIZSUM from DOCS "
                                    "where KODARCHIV = 0 and NUMACT is not null and coalesce(TIPOPL, 0) < 2 order by KOD"));
        deal.execute();
        deal.fetch();
        bank::Document paid;
        paid.line = 3;
        paid.number = QStringLiteral("118");
        paid.date = QDate(2026, 12, 10);
        paid.amount = deal.value(4).toDouble();
        paid.payerName = deal.value(0).toString();
        paid.payerBin = bank::normalized(deal.value(1).toString());
        paid.receiverAccount = bank::normalized(firm);
        paid.purpose = QStringLiteral("Оплата по счету № %1 от %2").arg(deal.value(2).toString(),
                                                                         deal.value(3).toDate().toString(QStringLiteral("dd.MM.yyyy")));
        deal.closeCursor();
        bank::Document unknown = paid;
        unknown.line = 16;
        unknown.number = QStringLiteral("7");
        unknown.amount = 15000;
        unknown.payerName = QStringLiteral("ИП Нурланов Ерлан");
        unknown.payerBin = QStringLiteral("790312300456");
        unknown.purpose = QStringLiteral("Предоплата за консультации");
        bank::Document own = paid;
        own.line = 29;
        own.number = QStringLiteral("12");
        own.amount = 48000;
        own.payerName = m.DSetRekvizity->str(QStringLiteral("NAMEORG"));
        own.payerBin = QString();
        own.payerAccount = bank::normalized(firm);
        own.receiverAccount = QStringLiteral("KZ196010002001234567");
        own.purpose = QStringLiteral("Аренда офиса за декабрь 2026");
        file.documents = {paid, unknown, own};
        payments::Statement statement(m.transaction(), file);
        TfrmVypiska w(statement, QStringLiteral("vypiska_10.12.2026.txt"), main);
        // the page is narrower than the window: every column in sight, every row's colour
        w.grid->setColumnWidth(TfrmVypiska::ColPurpose, 150);
        w.grid->setColumnWidth(TfrmVypiska::ColDeal, 190);
        w.grid->clearSelection();
        ok &= shootNarrow(&w, "statement", 360);
        w.close();
    }
    {
        TfrmDolg w(main);
        ok &= shootNarrow(&w, "debtors", 380);
        w.close();
    }
    {
        TfrmSvodka w(main);
        ok &= shootNarrow(&w, "overview", 760);
        w.close();
    }
    {
        program->about->btnOk->show();
        ok &= shoot(program->about.get(), "about");
        program->about->hide();
    }
    {
        // the sample firm's copies: one made now, so that the list has a row to show
        backup::automatic(m.workingDir(), m.databasePath(), QDateTime::currentDateTime());
        TfrmRestore w(main);
        ok &= shootNarrow(&w, "restore", 300);
        w.close();
    }
    {
        // the firms of a bookkeeper: the sample, a firm on a server, one on a disk not plugged in
        QTemporaryDir settings;
        firms::useSettingsFile(settings.filePath(QStringLiteral("firms.conf")));
        firms::Firm here{sample, {}, {}, {}, QDateTime(QDate(2026, 12, 12), QTime(9, 30))};
        firms::readRequisites(here);
        firms::remember(here);
        const QString bereke = QDir(sample).filePath(QStringLiteral("../Береке"));
        QDir().mkpath(bereke);
        firms::remember({QDir(bereke).absolutePath(), QStringLiteral("dbserver:/srv/tallyvo/bereke/KVORA1.5.GDB"),
                         QStringLiteral("ТОО «Береке Агро»"), QStringLiteral("190840023456"), QDateTime(QDate(2026, 12, 10), QTime(17, 5))});
        firms::remember({QStringLiteral("/media/buhgalter/USB/ИП Сейтказиева"), {}, QStringLiteral("ИП Сейтказиева А. Б."),
                         QStringLiteral("870215450123"), QDateTime(QDate(2026, 11, 28), QTime(11, 40))});
        TfrmFirms w(here, main);
        ok &= shootNarrow(&w, "firms", 300);
        w.close();
    }
    {
        SignInDialog w(QStringLiteral("dbserver:/srv/tallyvo/KVORA1.5.GDB"), QString(), QStringLiteral("ANNA"), main);
        ok &= shoot(&w, "signin");
        w.close();
    }
    main->close();
    return ok ? 0 : 1;
}
