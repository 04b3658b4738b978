// The sample firm of a new database made with --demo: requisites, accounts,
// counterparties of every kind, payment codes, goods with stock cards, an expense and
// deals that use every document and every kind of line.

#include "data/Computations.h"
#include "data/CreateDatabase.h"
#include "data/Payments.h"
#include "data/fb/fb.h"
#include "data/Pictures.h"
#include "data/Vat.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Writes demo rows through one transaction. It draws keys from named generators and builds a
// parameterised insert from a column-to-value map, so each table is filled without hand-written
// statements.
class Filler {
public:
    Filler(fb::Transaction &tr) : m_tr(tr) {}

    // Advances the named generator by one through gen_id on the one-row system table and returns
    // the new value. The name is spliced into the statement text, so it must name an existing
    // generator.
    int next(const QString &generator)
    {
        fb::Statement s(m_tr);
        s.prepare(QStringLiteral("select gen_id(%1, 1) from RDB$DATABASE").arg(generator));
        s.execute();
        s.fetch();
        // The 64-bit generator value is narrowed to int.
        return int(s.value(0).toLongLong());
    }

    // Fills KOD from the generator only when a generator is given and the caller left KOD out. It
    // then writes one row with one named parameter per map key. Because QVariantMap iterates keys
    // in sorted order, the column list and the parameter list always line up.
    int insert(const QString &table, QVariantMap values, const QString &generator = {})
    {
        if (!generator.isEmpty() && !values.contains(QStringLiteral("KOD")))
            values.insert(QStringLiteral("KOD"), next(generator));
        QStringList cols, params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            cols << it.key();
            params << QLatin1Char(':') + it.key();
        }
        fb::executeSql(m_tr, QStringLiteral("insert into %1 (%2) values (%3)")
                                 .arg(table, cols.join(QLatin1Char(',')), params.join(QLatin1Char(','))),
                       values);
        // Returns the generated KOD, or the caller's own one; without either, the map's default
        // value converts to 0.
        return values.value(QStringLiteral("KOD")).toInt();
    }

    // Runs any parameterised statement, for the updates whose where clause the insert helper
    // cannot express.
    void update(const QString &sql, const QVariantMap &values) { fb::executeSql(m_tr, sql, values); }

private:
    // Held by reference, so the transaction must outlive the Filler.
    fb::Transaction &m_tr;
};

// In-memory copy of an inserted item, so deal and expense lines take its name, unit, price, kind
// and rate without reading the database back.
struct Item {
    int kod;
    QString name;
    QString unit;
    double price;
    int tip; // 0 goods, 1 service, 2 other
    QString root; // picture reference, empty without a picture
    QVariant rate; // the item's own VAT rate; NULL: the firm's
};

// A round blue stamp with a signature stroke: the firm's "signature and stamp" picture.
void drawStamp(const QString &path)
{
    // Fixed 400 by 400 canvas: the outer ring of radius 170 and the inner ring of radius 120 are
    // both centred at 200,200, and the lettering runs between them.
    QImage img(400, 400, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 60, 170);
    p.setPen(QPen(ink, 8));
    p.drawEllipse(QPointF(200, 200), 170, 170);
    p.setPen(QPen(ink, 3));
    p.drawEllipse(QPointF(200, 200), 120, 120);
    QFont f(QStringLiteral("Liberation Sans"), 22, QFont::Bold);
    p.setFont(f);
    const QString ring = QStringLiteral("ТОО «АЛТЫН ДАЛА ТРЕЙД» • АЛМАТЫ • ");
    const QFontMetricsF fm(f);
    // Starting at -90 makes the first rotation 0, so the text begins at the top of the ring.
    double angle = -90;
    for (const QChar ch : ring) {
        // Each character is drawn after a translate and rotate about the centre; save and restore
        // undo them so the next character starts from the unrotated canvas.
        p.save();
        p.translate(200, 200);
        p.rotate(angle + 90);
        // Drawing at y -135 after rotation puts each glyph at radius 135, between the two rings,
        // and subtracting half its advance centres it on its angle.
        p.drawText(QPointF(-fm.horizontalAdvance(ch) / 2, -135), QString(ch));
        p.restore();
        // Stepping 360 divided by the string length spreads the text evenly over the whole circle,
        // so the closing separator meets the start.
        angle += 360.0 / ring.size();
    }
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 20, QFont::Bold));
    p.drawText(QRectF(80, 150, 240, 40), Qt::AlignCenter, QStringLiteral("БИН"));
    p.drawText(QRectF(80, 190, 240, 40), Qt::AlignCenter, QStringLiteral("180440012349"));
    // Two cubic segments from 60,300 to 340,260 run a signature-like stroke across the lower part
    // of the stamp.
    QPainterPath sign;
    sign.moveTo(60, 300);
    sign.cubicTo(120, 220, 150, 360, 200, 280);
    sign.cubicTo(240, 220, 260, 340, 340, 260);
    p.setPen(QPen(QColor(20, 20, 90), 5));
    p.drawPath(sign);
    // The painter must end before the image is saved; the file format follows the path's suffix.
    p.end();
    img.save(path);
}

// The proposal letterhead: five times as wide as high.
void drawLetterhead(const QString &path)
{
    // 1500 by 300 gives the five-to-one shape: a band across the top, a thin stripe near the
    // bottom, a round emblem on the left, and text lines from x 270.
    QImage img(1500, 300, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, 1500, 36), QColor(31, 95, 139));
    p.fillRect(QRectF(0, 264, 1500, 10), QColor(242, 178, 51));
    p.setBrush(QColor(31, 95, 139));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(140, 150), 90, 90);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 60, QFont::Bold));
    p.drawText(QRectF(50, 60, 180, 180), Qt::AlignCenter, QStringLiteral("АД"));
    p.setPen(QColor(31, 95, 139));
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 54, QFont::Bold));
    p.drawText(QRectF(270, 60, 1200, 90), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ТОО «АЛТЫН ДАЛА ТРЕЙД»"));
    p.setPen(QColor(60, 60, 60));
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 26));
    p.drawText(QRectF(270, 150, 1200, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Алматы, пр. Абая, д. 150, офис 12 • +7 (727) 355-12-40"));
    p.drawText(QRectF(270, 200, 1200, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("www.altyndala.kz • info@altyndala.kz"));
    p.end();
    img.save(path);
}

// A simple product picture: a laptop outline.
void drawLaptop(const QString &path)
{
    // A rounded screen rectangle over a trapezoid base, both outlined with the same 6-pixel pen.
    QImage img(480, 360, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(50, 50, 50), 6));
    p.setBrush(QColor(210, 225, 240));
    p.drawRoundedRect(QRectF(90, 50, 300, 200), 12, 12);
    p.setBrush(QColor(120, 120, 120));
    QPolygonF base;
    base << QPointF(40, 270) << QPointF(440, 270) << QPointF(410, 310) << QPointF(70, 310);
    p.drawPolygon(base);
    p.end();
    img.save(path);
}

} // namespace

// Fills a new database inside the caller's transaction; dir is the database folder whose pictures
// subfolder receives the painted images. The steps run in dependency order: pictures, firm,
// counterparties, items, stock receipts, expenses, deals, and finally the item balances taken from
// the stock cards.
void fillDemoData(fb::Transaction &tr, const QString &dir)
{
    Filler f(tr);
    // Deal, stock and contract dates are offsets from today, so their ages in the debtors list
    // depend on the day the database is made.
    const QDate today = QDate::currentDate();
    const QString img = pictures::folder(dir);
    QDir().mkpath(img);

    // Pictures need a painting engine; without a GUI application they are left out.
    const bool canPaint = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    // These stay empty when nothing is painted, and then the firm's stamp and letterhead columns
    // are written as empty strings.
    QString stampRef, letterheadRef;
    if (canPaint) {
        // The file and its reference are built from the same storedName arguments, so each
        // reference points at the file just written.
        drawStamp(QDir(img).filePath(pictures::storedName(1, QStringLiteral("stamp.png"))));
        drawLetterhead(QDir(img).filePath(pictures::storedName(1, QStringLiteral("letterhead.png"))));
        stampRef = pictures::reference(pictures::storedName(1, QStringLiteral("stamp.png")));
        letterheadRef = pictures::reference(pictures::storedName(1, QStringLiteral("letterhead.png")));
    }

    // ---- the firm
    f.update(QStringLiteral(
                 "update REKVIZITY set NAMEORG=:NAMEORG, NAMEPODR=:NAMEPODR, NAMESKLAD=:NAMESKLAD, RNN=:RNN, ADRES=:ADRES, "
                 "RUK=:RUK, GLBUX=:GLBUX, KBE=:KBE, BINIIN=:BINIIN, IIK=:IIK, BANK=:BANK, BIK=:BIK, TEL=:TEL, VLICE=:VLICE, "
                 "PODPECH=:PODPECH, NAOSN=:NAOSN, IMGPREDL=:IMGPREDL, SAIT=:SAIT, EMAIL=:EMAIL, ADRES2=:ADRES2"),
             {{"NAMEORG", QStringLiteral("ТОО «Алтын Дала Трейд»")},
              {"NAMEPODR", QStringLiteral("Головной офис")},
              {"NAMESKLAD", QStringLiteral("Склад № 1, Алматы, ул. Жандосова, 58")},
              {"RNN", QStringLiteral("Серия 60001 № 1234567 от 15.03.2019")},
              {"ADRES", QStringLiteral("Алматы, пр. Абая, д. 150, офис 12")},
              {"RUK", QStringLiteral("Сейткали А. Б.")},
              {"GLBUX", QStringLiteral("Ахметова Г. К.")},
              {"KBE", QStringLiteral("17")},
              {"BINIIN", QStringLiteral("180440012349")},
              {"IIK", QStringLiteral("KZ86601A861001725631")},
              {"BANK", QStringLiteral("АО «Народный Банк Казахстана»")},
              {"BIK", QStringLiteral("HSBKKZKX")},
              {"TEL", QStringLiteral("+7 (727) 355-12-40")},
              {"VLICE", QStringLiteral("директора Сейткали Аслана Бекетовича")},
              {"PODPECH", stampRef},
              {"NAOSN", QStringLiteral("Устава")},
              {"IMGPREDL", letterheadRef},
              {"SAIT", QStringLiteral("www.altyndala.kz")},
              {"EMAIL", QStringLiteral("info@altyndala.kz")},
              {"ADRES2", QStringLiteral("Алматы, ул. Жандосова, д. 58, склад 3")}});
    // The firm's own two bank accounts go in under KODORG 0, while counterparty accounts below
    // carry the client's KOD.
    f.insert(QStringLiteral("RASSCHET"), {{"KODORG", 0}, {"IIK", QStringLiteral("KZ86601A861001725631")},
                                           {"BANK", QStringLiteral("АО «Народный Банк Казахстана»")}, {"BIK", QStringLiteral("HSBKKZKX")}},
             QStringLiteral("RASSCHET_KOD_GEN"));
    f.insert(QStringLiteral("RASSCHET"), {{"KODORG", 0}, {"IIK", QStringLiteral("KZ17722S000004127856")},
                                           {"BANK", QStringLiteral("АО «Kaspi Bank»")}, {"BIK", QStringLiteral("CASPKZKA")}},
             QStringLiteral("RASSCHET_KOD_GEN"));

    // ---- counterparties of every group, legal entities and individuals
    struct Client {
        // TIPLICA is 1 for the two individuals below and 0 for the companies; TIP spreads the five
        // entries over groups 0 to 3.
        int tip, tiplica;
        QString name, kbe, biniin, adres, adres2, iik, bank, bik, tel, director, vlice, naosn, email, web, note;
    };
    // Order matters. Later code picks clients by index: 3 is the supplier of stock and of the
    // first expense, and 0 to 3 are the deal customers. clientKods keeps the same order.
    const Client clients[] = {
        {0, 0, QStringLiteral("ТОО «Жетысу Строй Сервис»"), QStringLiteral("17"), QStringLiteral("150340021479"),
         QStringLiteral("Алматы, ул. Толе би, д. 286"), QStringLiteral("Алматы, ул. Розыбакиева, д. 247"),
         QStringLiteral("KZ18722S000012345678"), QStringLiteral("АО «Kaspi Bank»"), QStringLiteral("CASPKZKA"),
         QStringLiteral("+7 (727) 244-10-10, Омаров Ерлан"), QStringLiteral("Директор Омаров Е. С."),
         QStringLiteral("директора Омарова Ерлана Серикулы"), QStringLiteral("Устава"), QStringLiteral("office@zhss.kz"),
         QStringLiteral("www.zhss.kz"), QStringLiteral("Постоянный клиент, отсрочка платежа 10 дней")},
        {0, 1, QStringLiteral("ИП Касымова Динара Маратовна"), QStringLiteral("19"), QStringLiteral("850712401241"),
         QStringLiteral("Алматы, мкр. Самал-2, д. 33, кв. 14"), QStringLiteral("Алматы, мкр. Самал-2, д. 33, кв. 14"),
         QStringLiteral("KZ41998CTB0000567812"), QStringLiteral("АО «First Heartland Jusan Bank»"), QStringLiteral("TSESKZKA"),
         QStringLiteral("+7 701 555 20 30"), QStringLiteral("Индивидуальный предприниматель Касымова Д. М."),
         QStringLiteral("индивидуального предпринимателя Касымовой Динары Маратовны"),
         QStringLiteral("Талона о регистрации ИП"), QStringLiteral("d.kassymova@mail.kz"), QString(), QString()},
        {1, 0, QStringLiteral("ТОО «Caspian Logistics»"), QStringLiteral("17"), QStringLiteral("120940013355"),
         QStringLiteral("Атырау, пр. Азаттык, д. 48"), QStringLiteral("Атырау, ул. Северная промзона, 5"),
         QStringLiteral("KZ90826A1KZTD2003498"), QStringLiteral("АО «ForteBank»"), QStringLiteral("IRTYKZKA"),
         QStringLiteral("+7 (7122) 27-45-00"), QStringLiteral("Генеральный директор Мухамеджанов Т. Р."),
         QStringLiteral("генерального директора Мухамеджанова Тимура Рашидовича"), QStringLiteral("Устава"),
         QStringLiteral("info@caspianlog.kz"), QStringLiteral("caspianlog.kz"), QString()},
        {2, 0, QStringLiteral("АО «КазТехСнаб»"), QStringLiteral("17"), QStringLiteral("990240004569"),
         QStringLiteral("Астана, пр. Республики, д. 52"), QStringLiteral("Астана, ул. Пушкина, д. 6"),
         QStringLiteral("KZ896010111000077788"), QStringLiteral("АО «Народный Банк Казахстана»"), QStringLiteral("HSBKKZKX"),
         QStringLiteral("+7 (7172) 55-70-70"), QStringLiteral("Председатель правления Жумабаев К. А."),
         QStringLiteral("председателя правления Жумабаева Каната Асылбековича"), QStringLiteral("Устава"),
         QStringLiteral("sales@kaztechsnab.kz"), QStringLiteral("www.kaztechsnab.kz"), QStringLiteral("Поставщик оргтехники и расходных материалов")},
        {3, 1, QStringLiteral("Нуржанов Бауыржан Айдарович"), QStringLiteral("19"), QStringLiteral("920305300456"),
         QStringLiteral("Алматы, ул. Сатпаева, д. 90, кв. 7"), QString(), QStringLiteral("KZ50722C000021347890"),
         QStringLiteral("АО «Kaspi Bank»"), QStringLiteral("CASPKZKA"), QStringLiteral("+7 777 123 45 67"),
         QStringLiteral("Менеджер по продажам"), QStringLiteral("Нуржанова Бауыржана Айдаровича"),
         QStringLiteral("Доверенности № 4 от 05.01.2026"), QStringLiteral("b.nurzhanov@altyndala.kz"), QString(), QString()},
    };
    QList<int> clientKods;
    // Each client also gets a bank account row copied from its own IIK, bank and BIK.
    for (const Client &c : clients) {
        const int kod = f.insert(QStringLiteral("CLIENTS"),
                                 {{"TIP", c.tip}, {"TIPLICA", c.tiplica}, {"NAMEORG", c.name}, {"KBE", c.kbe}, {"BINIIN", c.biniin},
                                  {"ADRES", c.adres}, {"ADRES2", c.adres2}, {"IIK", c.iik}, {"BANK", c.bank}, {"BIK", c.bik},
                                  {"TEL", c.tel}, {"DIRECTOR", c.director}, {"VLICE", c.vlice}, {"NAOSN", c.naosn},
                                  {"EMAIL", c.email}, {"WEB", c.web}, {"NOTE", c.note}},
                                 QStringLiteral("CLIENTS_KOD_GEN"));
        clientKods << kod;
        f.insert(QStringLiteral("RASSCHET"), {{"KODORG", kod}, {"IIK", c.iik}, {"BANK", c.bank}, {"BIK", c.bik}},
                 QStringLiteral("RASSCHET_KOD_GEN"));
    }
    // A second account for the first client, so one counterparty has more than one account.
    f.insert(QStringLiteral("RASSCHET"), {{"KODORG", clientKods[0]}, {"IIK", QStringLiteral("KZ93601A871002233445")},
                                           {"BANK", QStringLiteral("АО «Народный Банк Казахстана»")}, {"BIK", QStringLiteral("HSBKKZKX")}},
             QStringLiteral("RASSCHET_KOD_GEN"));
    // Forty days back puts this contract before the first deal, made 35 days back; it is kept in a
    // variable because that deal cites the same text.
    const QString contract1 = QStringLiteral("Договор № 1 от %1").arg(today.addDays(-40).toString(QStringLiteral("dd.MM.yyyy")));
    // Contract grounds per client, indexed into clientKods; the first and third texts carry dates
    // computed from today.
    for (const auto &[who, text] : std::initializer_list<std::pair<int, QString>>{
             {0, contract1}, {0, QStringLiteral("Договор поставки № 12/25 от 15.12.2025")},
             {1, QStringLiteral("Договор оказания услуг № 2 от %1").arg(today.addDays(-20).toString(QStringLiteral("dd.MM.yyyy")))},
             {2, QStringLiteral("Договор № CL-7 от 01.02.2026")}, {3, QStringLiteral("Договор поставки № 458 от 01.10.2026")}})
        f.insert(QStringLiteral("OSNOVANIE"), {{"KODORG", clientKods[who]}, {"OSNOVANIE", text}}, QStringLiteral("OSNOVANIE_KOD_GEN"));

    // ---- payment purpose codes
    for (const auto &[code, name] : std::initializer_list<std::pair<const char *, const char *>>{
             {"710", "Оплата за товары"}, {"859", "Оплата за услуги"}, {"311", "Авансовый платеж за товары"},
             {"321", "Предоплата за услуги"}, {"911", "Налог на добавленную стоимость"}})
        f.insert(QStringLiteral("KNP"), {{"KNP", QString::fromUtf8(code)}, {"NAME", QString::fromUtf8(name)}},
                 QStringLiteral("KNP_KOD_GEN"));

    // ---- goods, services and other items
    QList<Item> items;
    // Inserts an item with a zero balance and remembers it in items; the real balance is written
    // at the end from the stock cards. The default rate is an invalid QVariant, stored as a null
    // STNDS.
    auto addItem = [&](int tip, const QString &name, const QString &unit, double price, const QString &note,
                       const QVariant &rate = QVariant()) {
        const int kod = f.insert(QStringLiteral("NOMENKLOTURA"),
                                 {{"TIP", tip}, {"NAME", name}, {"EDIZM", unit}, {"CENA", price}, {"OSTATOK", 0.0}, {"NOTE", note},
                                  {"STNDS", rate}},
                                 QStringLiteral("NOMENKLOTURA_KOD_GEN"));
        // root starts empty and is set later only for the item that gets a picture.
        items.push_back({kod, name, unit, price, tip, QString(), rate});
        return kod;
    };
    const int paper = addItem(0, QStringLiteral("Бумага офисная А4, 80 г/м², 500 листов"), QStringLiteral("пачка"), 2150, QString());
    const int cartridge = addItem(0, QStringLiteral("Картридж лазерный HP 85A"), QStringLiteral("шт."), 18500, QString());
    const int cable = addItem(0, QStringLiteral("Кабель UTP Cat.5e, 4 пары"), QStringLiteral("м"), 210, QStringLiteral("Бухта 305 м"));
    const int laptop = addItem(0, QStringLiteral("Ноутбук Lenovo IdeaPad 3, 15.6\""), QStringLiteral("шт."), 289000,
                               QStringLiteral("Гарантия 12 месяцев"));
    const int mounting = addItem(1, QStringLiteral("Монтаж локальной сети"), QStringLiteral("точка"), 12000, QString());
    const int service = addItem(1, QStringLiteral("Обслуживание компьютерной техники"), QStringLiteral("мес."), 85000, QString());
    const int delivery = addItem(1, QStringLiteral("Доставка по городу"), QStringLiteral("рейс"), 5000, QString());
    // The packaging item is added without keeping its code, since no stock row, expense or deal
    // uses it.
    addItem(2, QStringLiteral("Упаковка картонная"), QStringLiteral("шт."), 150, QString());
    // an item of a reduced rate and a service exempt from VAT
    const int firstAid = addItem(0, QStringLiteral("Аптечка первой помощи офисная"), QStringLiteral("шт."), 4500,
                                 QStringLiteral("Изделия медицинского назначения: НДС 10 %"), 10.0);
    const int training = addItem(1, QStringLiteral("Обучение пользователей работе с оргтехникой"), QStringLiteral("час"), 6000,
                                 QStringLiteral("Образовательные услуги: без НДС"), vat::Exempt);
    // units the electronic invoices' classifier knows by no usual text: one service each
    for (int kod : {mounting, delivery})
        f.update(QStringLiteral("update NOMENKLOTURA set EDKOD='5114' where KOD=:K"), {{"K", kod}});
    // The laptop picture is stored under the item's KOD, so it can only be drawn after the item
    // exists. The in-memory copy gets the same reference, so deal lines carry it into
    // DETAILDOCS.ROOT.
    if (canPaint) {
        const QString stored = pictures::storedName(laptop, QStringLiteral("laptop.png"));
        drawLaptop(QDir(img).filePath(stored));
        f.update(QStringLiteral("update NOMENKLOTURA set ROOT=:R where KOD=:K"), {{"R", pictures::reference(stored)}, {"K", laptop}});
        for (Item &i : items)
            if (i.kod == laptop)
                i.root = pictures::reference(stored);
    }
    // Looks an item up by KOD; an unknown KOD returns the first item added, so items must not be
    // empty.
    auto item = [&](int kod) -> const Item & {
        for (const Item &i : items)
            if (i.kod == kod)
                return i;
        return items.front();
    };

    // ---- stock cards: receipts and issues with their running balance
    QHash<int, double> stock;
    // a row as the card's own steps write it: the party text in the party column of its kind too
    auto move = [&](int nom, const QDate &d, bool receipt, double qty, const QString &party, double price) {
        // stock keeps each item's running balance and writes it into the row's OSTATOK, so an
        // item's rows must be added in date order for the card to read correctly. For example,
        // paper receives 150 and then issues 30, leaving 120.
        stock[nom] += receipt ? qty : -qty;
        // TIP is 1 for a receipt and 2 for an issue. The party goes into POST_POKU every time, and
        // also into POSTAV or POKUP by kind, with the other column left empty; the quantity goes
        // to PRIXOD or RASXOD the same way.
        f.insert(QStringLiteral("JURN"),
                 {{"KODNOM", nom}, {"TIP", receipt ? 1 : 2}, {"DATA", d}, {"POST_POKU", party},
                  {"POSTAV", receipt ? party : QString()}, {"PRIXOD", receipt ? qty : 0.0}, {"POKUP", receipt ? QString() : party},
                  {"RASXOD", receipt ? 0.0 : qty}, {"OSTATOK", stock[nom]}, {"CENA", price}},
                 QStringLiteral("JURN_KOD_GEN"));
    };
    // The same client supplies every receipt below and the first expense.
    const QString supplier = clients[3].name;
    // Receipts 45 to 60 days back come before the first deal's issues 32 days back, so no card
    // balance goes negative.
    move(paper, today.addDays(-45), true, 150, supplier, 1600);
    move(cartridge, today.addDays(-45), true, 20, supplier, 14000);
    move(cable, today.addDays(-60), true, 610, supplier, 150);
    move(firstAid, today.addDays(-45), true, 10, supplier, 3200);
    move(laptop, today.addDays(-30), true, 5, supplier, 240000);

    // ---- an expense with lines; its goods were received onto the stock cards above
    const int rasx = f.insert(QStringLiteral("RASX"),
                              {{"DATA", today.addDays(-45)}, {"NAMEORG", supplier}, {"NUMDOC", QStringLiteral("458")},
                               {"OSNOVANIE", QStringLiteral("Договор поставки № 458 от 01.10.2026")}, {"SUMMA", 520000.0}},
                              QStringLiteral("RASX_KOD_GEN"));
    // The two lines match the paper and cartridge receipts: 150 × 1600 = 240000 and 20 × 14000 =
    // 280000, which sum to the expense's 520000. OPRIXOD is 1 here and 0 on the electricity line,
    // which has no stock card.
    f.insert(QStringLiteral("DETRASX"), {{"KODRASX", rasx}, {"NUM", 1}, {"NAME", item(paper).name}, {"EDIZM", item(paper).unit},
                                          {"KOLVO", 150.0}, {"CENA", 1600.0}, {"SUMMA", 240000.0}, {"OPRIXOD", 1}},
             QStringLiteral("DETRASX_KOD_GEN"));
    f.insert(QStringLiteral("DETRASX"), {{"KODRASX", rasx}, {"NUM", 2}, {"NAME", item(cartridge).name},
                                          {"EDIZM", item(cartridge).unit}, {"KOLVO", 20.0}, {"CENA", 14000.0}, {"SUMMA", 280000.0},
                                          {"OPRIXOD", 1}},
             QStringLiteral("DETRASX_KOD_GEN"));
    // A one-line expense whose line sum 1800 × 27 = 48600 equals its SUMMA.
    const int rasx2 = f.insert(QStringLiteral("RASX"),
                               {{"DATA", today.addDays(-10)}, {"NAMEORG", QStringLiteral("ТОО «Алматы Энергосбыт»")},
                                {"NUMDOC", QStringLiteral("АЭ-77120")}, {"OSNOVANIE", QStringLiteral("Счет за электроэнергию")},
                                {"SUMMA", 48600.0}},
                               QStringLiteral("RASX_KOD_GEN"));
    f.insert(QStringLiteral("DETRASX"), {{"KODRASX", rasx2}, {"NUM", 1}, {"NAME", QStringLiteral("Электроэнергия")},
                                          {"EDIZM", QStringLiteral("кВт·ч")}, {"KOLVO", 1800.0}, {"CENA", 27.0}, {"SUMMA", 48600.0},
                                          {"OPRIXOD", 0}},
             QStringLiteral("DETRASX_KOD_GEN"));

    // ---- deals: each line at its item's rate or at the rate in force on the deal's date
    const double firmRate = 16;
    // kind selects which of the deal's documents the line belongs to, and line numbers are kept
    // per kind. A negative price means the item's own price.
    struct Line {
        int nom;
        double qty;
        int kind; // 0 main, 1 advance, 2 final, 3 proposal
        double price = -1;
    };
    // Copies the client's requisites into the deal record, then fills defaults only for keys the
    // caller left out. It inserts the DOCS row, then its lines, and finally writes the totals of
    // the main lines back into DOCS.
    auto addDeal = [&](const Client &c, QVariantMap v, const QList<Line> &lines) {
        v.insert(QStringLiteral("NAMEORG"), c.name);
        v.insert(QStringLiteral("KBE"), c.kbe);
        v.insert(QStringLiteral("BINIIN"), c.biniin);
        v.insert(QStringLiteral("ADRES"), c.adres);
        // An empty second address falls back to the first, as happens for the individual client
        // who has none.
        v.insert(QStringLiteral("ADRES2"), c.adres2.isEmpty() ? c.adres : c.adres2);
        v.insert(QStringLiteral("IIK"), c.iik);
        v.insert(QStringLiteral("BIK"), c.bik);
        v.insert(QStringLiteral("BANK"), c.bank);
        v.insert(QStringLiteral("TEL"), c.tel);
        v.insert(QStringLiteral("DIRECTOR"), c.director);
        v.insert(QStringLiteral("DIRECTOR2"), c.vlice);
        v.insert(QStringLiteral("NAOSN"), c.naosn);
        v.insert(QStringLiteral("TIPUL"), c.tiplica);
        v.insert(QStringLiteral("CITY"), QStringLiteral("Алматы, "));
        if (!v.contains(QStringLiteral("KODARCHIV")))
            v.insert(QStringLiteral("KODARCHIV"), 0);
        for (const char *def : {"TIPDOG", "TIPSCHPRNT", "TIPOPL"})
            if (!v.contains(QString::fromLatin1(def)))
                v.insert(QString::fromLatin1(def), 0);
        if (!v.contains(QStringLiteral("SPEC")))
            v.insert(QStringLiteral("SPEC"), QStringLiteral("КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ"));
        if (!v.contains(QStringLiteral("ITOG")))
            v.insert(QStringLiteral("ITOG"), QStringLiteral("НАСТОЯЩЕЕ ПРЕДЛОЖЕНИЕ ДЕЙСТВИТЕЛЬНО В ТЕЧЕНИЕ 7 ДНЕЙ"));
        // The invoice date chooses the VAT rate in force; a deal without DATASCH yields an invalid
        // QDate here.
        const QDate date = v.value(QStringLiteral("DATASCH")).toDate();
        const int kod = f.insert(QStringLiteral("DOCS"), v, QStringLiteral("DOCS_KOD_GEN"));
        // Numbering restarts at 1 for each kind through num[l.kind], so kind must lie in 0 to 3.
        int num[4] = {0, 0, 0, 0};
        double total = 0, nds = 0, bez = 0;
        int count = 0;
        vat::RateTotals rates;
        for (const Line &l : lines) {
            const Item &it = item(l.nom);
            // For example, the advance line {mounting, 15, 1, 3600} is priced at 3600 instead of
            // the item's 12000.
            const double price = l.price >= 0 ? l.price : it.price;
            const double rate = vat::lineRate(it.rate, firmRate, 0, date);
            const auto s = computations::lineSums(0, l.qty, price, rate);
            // Only main lines (kind 0) feed the per-rate totals and the deal sums; advance, final
            // and proposal lines are stored but not summed.
            if (l.kind == 0)
                rates.add(rate, s.sumNds, s.strealiz);
            f.insert(QStringLiteral("DETAILDOCS"),
                     {{"KODDOCS", kod}, {"NUM", ++num[l.kind]}, {"NAME", it.name}, {"EDIZM", it.unit}, {"KOLVO", l.qty},
                      {"CENASHT", price}, {"CENASUMBEZNDS", s.cenaSumBezNds}, {"STNDS", rate}, {"SUMNDS", s.sumNds},
                      {"STREALIZ", s.strealiz}, {"TIP", l.kind}, {"POMESH", QStringLiteral(" ")},
                      {"USLUGA", it.tip == 1 ? 1 : 0}, {"SPISAN", 0}, {"ROOT", it.root.isEmpty() ? QVariant() : QVariant(it.root)}},
                     QStringLiteral("DETAILDOCS_KOD_GEN"));
            if (l.kind == 0) {
                // Each running sum is rounded to cents after every addition, so the stored totals
                // equal sums of rounded line amounts.
                total = computations::r2(total + s.strealiz);
                nds = computations::r2(nds + s.sumNds);
                bez = computations::r2(bez + s.cenaSumBezNds);
                ++count;
            }
        }
        // SUMTOV receives the count of main lines; STNDS receives the rate
        // computations::recordRate derives from the per-rate totals, the firm rate and the date.
        f.update(QStringLiteral("update DOCS set STREALIZSUM=:T, VTNDS=:N, SUMBEZNDS=:B, SUMTOV=:C, STNDS=:R where KOD=:K"),
                 {{"T", total}, {"N", nds}, {"B", bez}, {"C", count}, {"R", computations::recordRate(rates, firmRate, date)},
                  {"K", kod}});
        // what a sample deal was paid is a payment of it, as the program keeps a paid sum
        payments::keepPaidBefore(tr, kod);
        // recompute runs only when the deal has at least one payment after keepPaidBefore; a deal
        // with none keeps the sums written above.
        if (!payments::ofDeal(tr, kod).empty())
            payments::recompute(tr, kod);
        return kod;
    };

    // Deals 35, 18, 9 and 2 days back: if unpaid, the first falls in the 31–60 day bucket and the
    // others in 0–30.
    const QDate d1 = today.addDays(-35), d2 = today.addDays(-18), d3 = today.addDays(-9), d4 = today.addDays(-2);
    const QString texzd = QStringLiteral(
        "<p><b>офисные расходные материалы и кабельную продукцию</b> согласно счету на оплату</p>");

    // A full deal: invoice, invoice-facture, act, waybill, power of attorney, contract; paid.
    const int deal1 = addDeal(clients[0],
        {{"NUMSCH", 1}, {"DATASCH", d1}, {"NUMSCHF", 1}, {"DATASCHF", d1.addDays(3)}, {"NUMACT", 1}, {"DATAACT", d1.addDays(3)},
         {"NUMNAKL", 1}, {"DATANAKL", d1.addDays(3)}, {"NUMDOV", 1}, {"DATADOV", d1.addDays(2)}, {"DEISTVDO", d1.addDays(12)},
         {"KOMU", QStringLiteral("Омарову Ерлану Серикулы")}, {"PASPVYD", QStringLiteral("удостоверение личности № 041234567 выдано МВД РК 12.04.2018")},
         {"NUMDVRX", 1}, {"DATERXDV", d1.addDays(2)}, {"DVRSCHF", QStringLiteral("№ 1 от %1").arg(d1.addDays(2).toString(QStringLiteral("dd.MM.yyyy")))},
         {"USLOVOPLATY", QStringLiteral("безналичный расчет")}, {"PUNKTNAZN", QStringLiteral("Алматы, ул. Розыбакиева, д. 247")},
         {"SPOSOBOTPR", QStringLiteral("автотранспорт продавца")}, {"NAKL", QStringLiteral("№ 1 от %1").arg(d1.addDays(3).toString(QStringLiteral("dd.MM.yyyy")))},
         {"PODOVER", QStringLiteral("Омаров Е. С.")}, {"OSNOVANIE", contract1}, {"KNP", QStringLiteral("710")},
         {"NUMPLAT", 1}, {"DATAPLAT", d1.addDays(1)}, {"NAZNPLAT", QStringLiteral("Оплата по счету № 1")},
         {"NUMDOG", 1}, {"DATADOG", d1.addDays(-5)}, {"TIPDOG", 0}, {"SUM1", 206000.0}, {"PREDSUM", 50.0}, {"SROK", 10}, {"SROK2", 12},
         {"TEXZD", texzd}, {"DT1", d1}, {"DT2", d1.addDays(3)}, {"TIPOPL", 3}, {"DATAOPL", d1.addDays(8)}, {"SUMOPL", 206000.0},
         {"NOTE", QStringLiteral("Доставка до склада покупателя")}},
        {{paper, 30, 0}, {cable, 150, 0}, {firstAid, 2, 0}, {mounting, 8, 0}, {delivery, 1, 0}});
    // Issue rows name the customer and the invoice-facture date, and repeat deal1's goods
    // quantities at item prices. Card balances drop by what was sold: paper 150 to 120, cable 610
    // to 460, first aid 10 to 8.
    const QString issued = QStringLiteral("%1 (СЧ-Ф №1 от %2)").arg(clients[0].name, d1.addDays(3).toString(QStringLiteral("dd.MM.yyyy")));
    move(paper, d1.addDays(3), false, 30, issued, 2150);
    move(cable, d1.addDays(3), false, 150, issued, 210);
    move(firstAid, d1.addDays(3), false, 2, issued, 4500);
    // Marks deal1's goods lines as written off, leaving its service lines (USLUGA 1) untouched, to
    // agree with the issues just recorded.
    f.update(QStringLiteral("update DETAILDOCS set SPISAN=1 where KODDOCS=:K and USLUGA=0"), {{"K", deal1}});

    // Advance and final invoices, a cash receipt order and a contract for services, with an individual.
    addDeal(clients[1],
        {{"NUMSCH", 2}, {"DATASCH", d2}, {"NUMSCHPRED", 1}, {"DATASCHPRED", d2}, {"NUMSCHOKON", 1}, {"DATASCHOKON", d2.addDays(6)},
         {"NUMPRIX", 1}, {"DATAPRIX", d2.addDays(1)}, {"NUMACT", 2}, {"DATAACT", d2.addDays(6)}, {"TIPSCHPRNT", 1},
         {"NUMDOG", 2}, {"DATADOG", d2.addDays(-1)}, {"TIPDOG", 1}, {"SUM1", 265000.0}, {"PREDSUM", 30.0}, {"SROK", 5}, {"SROK2", 6},
         {"TEXZD", QStringLiteral("<p><b>монтаж локальной сети и обслуживание компьютерной техники</b></p>")},
         {"DT1", d2}, {"DT2", d2.addDays(6)}, {"OSNOVANIE", QStringLiteral("Договор оказания услуг № 2")},
         {"KNP", QStringLiteral("859")}, {"USLOVOPLATY", QStringLiteral("30% предоплата, остаток по акту")},
         {"TIPOPL", 2}, {"DATAOPL", d2.addDays(1)}, {"SUMOPL", 79500.0}},
        {{mounting, 15, 0}, {service, 1, 0}, {mounting, 15, 1, 3600}, {service, 1, 1, 25500}, {mounting, 15, 2, 8400},
         {service, 1, 2, 59500}});

    // A payment order and a commercial proposal to a partner.
    addDeal(clients[2],
        {{"NUMSCH", 3}, {"DATASCH", d3}, {"NUMPLAT", 2}, {"DATAPLAT", d3.addDays(1)}, {"DATAVAL", d3.addDays(2)},
         {"KNP", QStringLiteral("710")}, {"KBK", QStringLiteral("105101")}, {"NAZNPLAT", QStringLiteral("Оплата за ноутбуки по счету № 3")},
         {"NUMPREDL", 1}, {"DATAPREDL", d3.addDays(-3)}, {"TIPSCHPRNT", 3}, {"TIPOPL", 1},
         {"SPEC", QStringLiteral("КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ НА ПОСТАВКУ ОРГТЕХНИКИ")},
         {"NUMNAKL", 2}, {"DATANAKL", d3.addDays(2)}, {"PODOVER", QStringLiteral("Мухамеджанов Т. Р.")},
         {"OSNOVANIE", QStringLiteral("Договор № CL-7 от 01.02.2026")}},
        {{laptop, 2, 0}, {cartridge, 4, 0}, {laptop, 2, 3}, {cartridge, 4, 3}, {paper, 20, 3}});

    // Only services: an act of works with its invoice; not yet handed over.
    addDeal(clients[0],
        {{"NUMSCH", 4}, {"DATASCH", d4}, {"NUMACT", 3}, {"DATAACT", d4}, {"DT1", d4.addDays(-30)}, {"DT2", d4},
         {"OSNOVANIE", QStringLiteral("Договор поставки № 12/25 от 15.12.2025")}, {"KNP", QStringLiteral("859")}},
        {{service, 1, 0}, {delivery, 2, 0}, {training, 4, 0}});

    // An archived deal of last year.
    addDeal(clients[3], {{"NUMSCH", 27}, {"DATASCH", QDate(today.year() - 1, 12, 20)}, {"NUMSCHF", 31},
                         {"DATASCHF", QDate(today.year() - 1, 12, 22)}, {"KODARCHIV", 1}, {"TIPOPL", 3}},
            {{cartridge, 2, 0}});

    // the balances of the goods follow their cards
    for (auto it = stock.begin(); it != stock.end(); ++it)
        f.update(QStringLiteral("update NOMENKLOTURA set OSTATOK=:O where KOD=:K"), {{"O", it.value()}, {"K", it.key()}});
}
