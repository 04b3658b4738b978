/*
 * Builds an XML file of invoices from deals stored in a database and marks the exported deals.
 * exportDeals drives the process: xmlOf reads the firm's details and the goods list once, then
 * invoiceOf turns each deal into a Node tree or into problem texts, and write serialises each tree
 * with children sorted by elementOrder. Numbers pass through number(), and unit codes come from
 * units() via unitCode() when a goods item has none. The marks are written in their own
 * transaction before the file is saved, and they are committed only once the file is in place.
 */
#include "data/Esf.h"

#include "data/Computations.h"
#include "data/FileProblem.h"
#include "data/IdChecks.h"
#include "data/Vat.h"
#include "data/fb/fb.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <cmath>

namespace esf {

// Maps each parent element name to the order its children must appear in. write() looks the parent
// up by name, so "customer" and "seller" each get their own order even though they share child
// names.
const std::vector<ElementOrder> &elementOrder()
{
    // the abstract invoice's own elements come first, then the second version's
    static const std::vector<ElementOrder> order = {
        {QStringLiteral("invoice"),
         {QStringLiteral("date"), QStringLiteral("invoiceType"), QStringLiteral("num"), QStringLiteral("operatorFullname"),
          QStringLiteral("turnoverDate"), QStringLiteral("customers"), QStringLiteral("deliveryDocDate"),
          QStringLiteral("deliveryDocNum"), QStringLiteral("deliveryTerm"), QStringLiteral("productSet"),
          QStringLiteral("sellers")}},
        {QStringLiteral("customers"), {QStringLiteral("customer")}},
        {QStringLiteral("customer"),
         {QStringLiteral("address"), QStringLiteral("countryCode"), QStringLiteral("name"), QStringLiteral("tin")}},
        {QStringLiteral("deliveryTerm"),
         {QStringLiteral("contractDate"), QStringLiteral("contractNum"), QStringLiteral("hasContract")}},
        {QStringLiteral("productSet"),
         {QStringLiteral("currencyCode"), QStringLiteral("products"), QStringLiteral("totalExciseAmount"),
          QStringLiteral("totalNdsAmount"), QStringLiteral("totalPriceWithTax"), QStringLiteral("totalPriceWithoutTax"),
          QStringLiteral("totalTurnoverSize")}},
        {QStringLiteral("products"), {QStringLiteral("product")}},
        {QStringLiteral("product"),
         {QStringLiteral("catalogTruId"), QStringLiteral("description"), QStringLiteral("ndsAmount"), QStringLiteral("ndsRate"),
          QStringLiteral("priceWithTax"), QStringLiteral("priceWithoutTax"), QStringLiteral("quantity"),
          QStringLiteral("truOriginCode"), QStringLiteral("turnoverSize"), QStringLiteral("unitNomenclature"),
          QStringLiteral("unitPrice")}},
        {QStringLiteral("sellers"), {QStringLiteral("seller")}},
        {QStringLiteral("seller"),
         {QStringLiteral("address"), QStringLiteral("bank"), QStringLiteral("bik"), QStringLiteral("certificateNum"),
          QStringLiteral("certificateSeries"), QStringLiteral("iik"), QStringLiteral("kbe"), QStringLiteral("name"),
          QStringLiteral("tin")}},
    };
    return order;
}

// Table of unit codes, each with a display name and the spellings users type. unitCode() scans it
// in this order and returns the first unit with a matching spelling.
const std::vector<Unit> &units()
{
    // Turns Latin-1 codes and UTF-8 literals into a Unit; the texts are kept as written and
    // normalised only at comparison time.
    auto u = [](const char *code, const char *name, std::initializer_list<const char *> texts) {
        Unit unit{QString::fromLatin1(code), QString::fromUtf8(name), {}};
        for (const char *t : texts)
            unit.texts << QString::fromUtf8(t);
        return unit;
    };
    static const std::vector<Unit> all = {
        u("796", "штука", {"шт", "штука", "штук", "штуки", "ед", "единица"}),
        u("166", "килограмм", {"кг", "килограмм", "килограмма"}),
        u("163", "грамм", {"г", "гр", "грамм"}),
        u("168", "тонна", {"т", "тн", "тонна", "тонн"}),
        u("006", "метр", {"м", "метр", "метров", "пм", "пог м"}),
        u("055", "квадратный метр", {"м2", "м²", "кв м", "квм"}),
        u("113", "кубический метр", {"м3", "м³", "куб м", "кубм"}),
        u("112", "литр", {"л", "литр", "литров"}),
        u("008", "километр", {"км", "километр"}),
        u("728", "пачка", {"пачка", "пач", "пачек"}),
        u("778", "упаковка", {"упак", "упаковка", "уп"}),
        u("715", "пара", {"пара", "пар"}),
        u("839", "комплект", {"компл", "комплект", "к-т", "кт"}),
        u("704", "набор", {"набор"}),
        u("736", "рулон", {"рулон", "рул"}),
        u("625", "лист", {"лист", "листов"}),
        u("868", "бутылка", {"бутылка", "бут"}),
        u("812", "ящик", {"ящик"}),
        u("356", "час", {"час", "ч", "часов"}),
        u("359", "сутки", {"сутки", "сут", "день", "дн", "дней"}),
        u("362", "месяц", {"мес", "месяц", "месяцев"}),
        u("366", "год", {"год", "лет"}),
        u("5114", "услуга", {"услуга", "услуги", "усл", "работа", "работы"}),
    };
    return all;
}

namespace {

// Makes unit spellings comparable: lower case, dots become spaces, ё becomes е, and whitespace
// runs collapse. For example "Пог. М" becomes "пог  м", then simplifies to "пог м".
QString normalUnit(const QString &text)
{
    QString t = text.toLower().trimmed();
    t.replace(QLatin1Char('.'), QLatin1Char(' '));
    t.replace(QChar(0x0451), QChar(0x0435)); // ё
    return t.simplified();
}

} // namespace

// Returns the code of the first unit with a spelling equal to the text after both sides are
// normalised, or an empty string. For example "Кг." normalises to "кг" and yields "166". Blank
// input returns empty at once, so it can never match anything.
QString unitCode(const QString &text)
{
    const QString t = normalUnit(text);
    if (t.isEmpty())
        return {};
    for (const Unit &u : units())
        for (const QString &known : u.texts)
            if (normalUnit(known) == t)
                return u.code;
    return {};
}

// Builds a new list on every call; the numbers are the codes that can be chosen, each with its
// label.
std::vector<OriginChoice> originChoices()
{
    return {{1, QStringLiteral("1")},
            {2, QStringLiteral("2")},
            {3, QStringLiteral("3")},
            {4, QStringLiteral("4 — ТОВАР")},
            {5, QStringLiteral("5")},
            {6, QStringLiteral("6 — РАБОТЫ, УСЛУГИ")}};
}

// Formats a value with up to the given number of decimals and drops trailing zeros. For example
// 12.50 gives "12.5" and 3.00 gives "3". Only two-decimal output is first rounded through
// computations::r2; other precisions rely on QString::number's own rounding.
QString number(double x, int decimals)
{
    const double rounded = decimals == 2 ? computations::r2(x) : x;
    QString s = QString::number(rounded, 'f', decimals);
    // Zeros are trimmed only after a decimal point, so an integer such as "100" keeps its zeros.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A small negative value that rounds to zero would otherwise print as "-0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

namespace {

QString day(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A NULL database value gives an invalid QDate, which callers test with isValid().
QDate dateOf(const QVariant &v)
{
    return v.isNull() ? QDate() : v.toDateTime().date();
}

// An element of the file: text, or children written in the schema's order.
struct Node {
    QString name;
    QString text;
    std::vector<Node> children;

    Node &add(const QString &child, const QString &value = {})
    {
        children.push_back({child, value, {}});
        return children.back();
    }
};

// Writes a node and its subtree. Only the top-level call passes a qualified name; a "v2:" name
// also declares the two namespace prefixes. Descendants are written with their plain names.
void write(QXmlStreamWriter &w, const Node &n, const QString &qualified = {})
{
    w.writeStartElement(qualified.isEmpty() ? n.name : qualified);
    if (qualified.startsWith(QLatin1String("v2:"))) {
        w.writeAttribute(QStringLiteral("xmlns:a"), QStringLiteral("abstractInvoice.esf"));
        w.writeAttribute(QStringLiteral("xmlns:v2"), QStringLiteral("v2.esf"));
    }
    if (n.children.empty()) {
        w.writeCharacters(n.text);
    } else {
        // If the element is not in the table, order stays empty and every indexOf returns -1, so
        // the children keep the order they were added in.
        QStringList order;
        for (const ElementOrder &e : elementOrder())
            if (e.element == n.name)
                order = e.children;
        std::vector<const Node *> sorted;
        for (const Node &c : n.children)
            sorted.push_back(&c);
        // A stable sort keeps added order among equal keys. Names missing from the order get -1
        // and so come before all listed names.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const Node *a, const Node *b) { return order.indexOf(a->name) < order.indexOf(b->name); });
        for (const Node *c : sorted)
            write(w, *c);
    }
    w.writeEndElement();
}

// The selling firm's details as read from REKVIZITY. rate is the default VAT rate for lines that
// carry none.
struct Firm {
    QString name, tin, address, bank, bik, iik, kbe, certificate, operatorName;
    double rate = 0;
    bool vatPayer = true;
};

// Reads the row with the lowest KOD. With no row, every text stays empty, rate stays 0 and
// vatPayer stays true; invoiceOf then reports the empty fields.
Firm readFirm(fb::Transaction &tr)
{
    fb::Statement s(tr);
    s.prepare(QStringLiteral("select first 1 NAMEORG, BINIIN, ADRES, BANK, BIK, IIK, KBE, RNN, GLBUX, RUK, STNDS, "
                             "coalesce(NDSPAYER, 1), coalesce(VARRASCHET, 0) from REKVIZITY order by KOD"));
    s.execute();
    Firm f;
    if (s.fetch()) {
        auto t = [&](int i) { return s.value(i).toString().trimmed(); };
        // The operator name is GLBUX, or RUK when GLBUX is blank. The firm counts as a VAT payer
        // unless NDSPAYER is 0 or VARRASCHET is 2; NULL NDSPAYER counts as 1 and NULL VARRASCHET
        // counts as 0.
        f = {t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8).isEmpty() ? t(9) : t(8), s.value(10).toDouble(),
             s.value(11).toInt() != 0 && s.value(12).toInt() != 2};
    }
    s.closeCursor();
    return f;
}

// A goods item's own unit code and origin code; an origin of 0 means none was set.
struct Item {
    QString unitCode;
    int origin = 0;
};

// Maps trimmed goods names to their unit and origin. Lines in a deal find their item by trimmed
// name.
QHash<QString, Item> readItems(fb::Transaction &tr)
{
    QHash<QString, Item> items;
    fb::Statement s(tr);
    // Ordering by NAME, then KOD, makes the lowest KOD win when several items share a name.
    s.prepare(QStringLiteral("select NAME, EDKOD, PRIZNAK from NOMENKLOTURA order by NAME, KOD"));
    s.execute();
    while (s.fetch()) {
        const QString name = s.value(0).toString().trimmed();
        if (items.contains(name))
            continue; // the first item of a name, as the goods list shows them
        Item item{s.value(1).toString().trimmed(), s.value(2).isNull() ? 0 : s.value(2).toInt()};
        items.insert(name, item);
    }
    s.closeCursor();
    return items;
}

// "СДЕЛКА КОД 12 (СЧЕТ-ФАКТУРА № 5 ОТ 01.03.2026, ТОО «Альфа»)"
QString dealName(qint64 deal, const QVariant &num, const QDate &date, const QString &buyer)
{
    // A deal without an invoice number gets the "no invoice" wording, and the date part is dropped
    // when the date is invalid.
    QString invoice = num.isNull() ? QStringLiteral("БЕЗ СЧЕТА-ФАКТУРЫ")
                                   : QStringLiteral("СЧЕТ-ФАКТУРА № %1%2").arg(num.toString(), date.isValid() ? QStringLiteral(" ОТ ") + day(date) : QString());
    return QStringLiteral("СДЕЛКА КОД %1 (%2%3)").arg(deal).arg(invoice, buyer.isEmpty() ? QString() : QStringLiteral(", ") + buyer);
}

// A VAT certificate's series and number, from the firm's text ("Серия 60001 № 0012345 от
// 15.03.2019": the two first groups of digits, a date after them is the day of issue).
bool certificateParts(const QString &text, QString *series, QString *num)
{
    // Takes the first two runs of digits as series and number. For example "Серия 60001 № 0012345"
    // gives "60001" and "0012345". With fewer than two runs it returns false and leaves both
    // outputs untouched.
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QStringList groups;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        groups << it.next().captured();
    if (groups.size() < 2)
        return false;
    *series = groups[0];
    *num = groups[1];
    return true;
}

// One deal's invoice, or the reasons it cannot be one.
Node invoiceOf(fb::Transaction &tr, qint64 deal, const Firm &firm, const QHash<QString, Item> &items, QStringList *problems)
{
    // One statement serves first for the deal's header row and then for its lines.
    fb::Statement s(tr);
    s.prepare(QStringLiteral("select NUMSCHF, DATASCHF, NAMEORG, BINIIN, ADRES, NUMNAKL, DATANAKL, NUMACT, DATAACT, NUMDOG, "
                             "DATADOG, STREALIZSUM from DOCS where KOD = :K"));
    s.setParameter(QStringLiteral("K"), deal);
    s.execute();
    // An empty Node (blank name) is the signal xmlOf uses to skip the deal.
    if (!s.fetch()) {
        s.closeCursor();
        problems->append(QStringLiteral("СДЕЛКА КОД %1: ТАКОЙ СДЕЛКИ НЕТ.").arg(deal));
        return {};
    }
    const QVariant num = s.value(0);
    const QDate date = dateOf(s.value(1));
    const QString buyer = s.value(2).toString().trimmed(), buyerTin = s.value(3).toString().trimmed(),
                  buyerAddress = s.value(4).toString().trimmed();
    const QVariant waybillNum = s.value(5), actNum = s.value(7), contractNum = s.value(9);
    const QDate waybillDate = dateOf(s.value(6)), actDate = dateOf(s.value(8)), contractDate = dateOf(s.value(10));
    const QVariant storedTotal = s.value(11);
    s.closeCursor();

    const QString who = dealName(deal, num, date, buyer);
    // Problems from earlier deals are already in the list. Counting them here lets the end of the
    // function tell whether this deal added any.
    const int before = int(problems->size());
    auto problem = [&](const QString &field, const QString &what) { problems->append(QStringLiteral("%1: %2 — %3").arg(who, field, what)); };

    if (num.isNull() || num.toLongLong() <= 0)
        problem(QStringLiteral("НОМЕР СЧЕТА-ФАКТУРЫ"), QStringLiteral("ДАЙТЕ СЧЕТУ-ФАКТУРЕ НОМЕР В ОКНЕ СДЕЛКИ (ЭСФ ПРИНИМАЕТ ТОЛЬКО ЦИФРЫ)."));
    if (!date.isValid())
        problem(QStringLiteral("ДАТА СЧЕТА-ФАКТУРЫ"), QStringLiteral("УКАЖИТЕ ДАТУ СЧЕТА-ФАКТУРЫ В ОКНЕ СДЕЛКИ."));
    if (firm.name.isEmpty())
        problem(QStringLiteral("НАИМЕНОВАНИЕ ФИРМЫ"), QStringLiteral("ЗАПОЛНИТЕ РЕКВИЗИТЫ ФИРМЫ."));
    if (!idcheck::binIinValid(firm.tin))
        problem(QStringLiteral("БИН/ИИН ФИРМЫ"), firm.tin.isEmpty() ? QStringLiteral("УКАЖИТЕ БИН/ИИН В РЕКВИЗИТАХ ФИРМЫ.")
                                                                    : QStringLiteral("«%1» — НЕВЕРНЫЙ БИН/ИИН (НЕ СХОДИТСЯ КОНТРОЛЬНАЯ ЦИФРА): ИСПРАВЬТЕ В РЕКВИЗИТАХ ФИРМЫ.").arg(firm.tin));
    // An empty IIK is checked separately so it gets its own message, not the "wrong IIK" one.
    if (firm.iik.isEmpty() || !idcheck::iikValid(firm.iik))
        problem(QStringLiteral("ИИК ФИРМЫ"), firm.iik.isEmpty() ? QStringLiteral("УКАЖИТЕ ИИК В РЕКВИЗИТАХ ФИРМЫ.")
                                                                : QStringLiteral("«%1» — НЕВЕРНЫЙ ИИК: ИСПРАВЬТЕ В РЕКВИЗИТАХ ФИРМЫ.").arg(firm.iik));
    QString series, certificate;
    // Non-payers need no certificate. For payers, certificateParts also fills series and
    // certificate for the seller block.
    if (firm.vatPayer && !certificateParts(firm.certificate, &series, &certificate))
        problem(QStringLiteral("СВИДЕТЕЛЬСТВО ПО НДС"),
                QStringLiteral("ФИРМА — ПЛАТЕЛЬЩИК НДС: УКАЖИТЕ В РЕКВИЗИТАХ ФИРМЫ СЕРИЮ И НОМЕР СВИДЕТЕЛЬСТВА О ПОСТАНОВКЕ НА "
                               "УЧЕТ ПО НДС (НАПРИМЕР, «СЕРИЯ 60001 № 0012345»)."));
    if (buyer.isEmpty())
        problem(QStringLiteral("ПОКУПАТЕЛЬ"), QStringLiteral("ВЫБЕРИТЕ ПОКУПАТЕЛЯ В ОКНЕ СДЕЛКИ."));
    if (!idcheck::binIinValid(buyerTin))
        problem(QStringLiteral("БИН/ИИН ПОКУПАТЕЛЯ"),
                buyerTin.isEmpty() ? QStringLiteral("УКАЖИТЕ БИН/ИИН ПОКУПАТЕЛЯ В КАРТОЧКЕ КОНТРАГЕНТА И В СДЕЛКЕ.")
                                   : QStringLiteral("«%1» — НЕВЕРНЫЙ БИН/ИИН (НЕ СХОДИТСЯ КОНТРОЛЬНАЯ ЦИФРА): ИСПРАВЬТЕ В СДЕЛКЕ.").arg(buyerTin));

    // The tree is built in full even after a problem, so that every line's problems are reported
    // in one pass; it is dropped at the end if anything was added.
    Node invoice{QStringLiteral("invoice"), {}, {}};
    invoice.add(QStringLiteral("date"), day(date));
    invoice.add(QStringLiteral("invoiceType"), QStringLiteral("ORDINARY_INVOICE"));
    invoice.add(QStringLiteral("num"), num.toString());
    invoice.add(QStringLiteral("operatorFullname"), firm.operatorName.isEmpty() ? firm.name : firm.operatorName);
    // the day of the turnover: the invoice-facture's, unless the goods went or the work was
    // accepted later
    QDate turnover = date;
    // The latest valid date among the invoice, waybill and act is used. For example an invoice of
    // 01.03, a waybill of 05.03 and no act give 05.03.
    for (const QDate &d : {waybillDate, actDate})
        if (d.isValid() && (!turnover.isValid() || d > turnover))
            turnover = d;
    invoice.add(QStringLiteral("turnoverDate"), day(turnover));
    // customer is used only before the next invoice.add, which could move the node it refers to.
    Node &customer = invoice.add(QStringLiteral("customers")).add(QStringLiteral("customer"));
    if (!buyerAddress.isEmpty())
        customer.add(QStringLiteral("address"), buyerAddress);
    customer.add(QStringLiteral("countryCode"), QStringLiteral("KZ"));
    customer.add(QStringLiteral("name"), buyer);
    customer.add(QStringLiteral("tin"), buyerTin);
    // the document of the delivery: the waybill, else the act
    if (!waybillNum.isNull() && waybillDate.isValid()) {
        invoice.add(QStringLiteral("deliveryDocDate"), day(waybillDate));
        invoice.add(QStringLiteral("deliveryDocNum"), waybillNum.toString());
    } else if (!actNum.isNull() && actDate.isValid()) {
        invoice.add(QStringLiteral("deliveryDocDate"), day(actDate));
        invoice.add(QStringLiteral("deliveryDocNum"), actNum.toString());
    }
    Node &term = invoice.add(QStringLiteral("deliveryTerm"));
    if (!contractNum.isNull() && contractDate.isValid()) {
        term.add(QStringLiteral("contractDate"), day(contractDate));
        term.add(QStringLiteral("contractNum"), contractNum.toString());
        term.add(QStringLiteral("hasContract"), QStringLiteral("true"));
    } else {
        // With no contract, the contract number and date are omitted, even if one of them is
        // stored.
        term.add(QStringLiteral("hasContract"), QStringLiteral("false"));
    }

    Node &set = invoice.add(QStringLiteral("productSet"));
    set.add(QStringLiteral("currencyCode"), QStringLiteral("KZT"));
    Node &products = set.add(QStringLiteral("products"));
    // The totals are summed from the already rounded line values, and each step is rounded to two
    // decimals.
    double totalNet = 0, totalVat = 0, totalGross = 0;
    int count = 0;
    // Only lines with TIP = 0 go on the invoice; NUM orders them, so "СТРОКА n" counts them in
    // that order.
    s.prepare(QStringLiteral("select NUM, NAME, EDIZM, KOLVO, CENASUMBEZNDS, STNDS, SUMNDS, STREALIZ, USLUGA from DETAILDOCS "
                             "where KODDOCS = :K and TIP = 0 order by NUM, KOD"));
    s.setParameter(QStringLiteral("K"), deal);
    s.execute();
    while (s.fetch()) {
        ++count;
        const QString name = s.value(1).toString().trimmed(), unitText = s.value(2).toString().trimmed();
        const double quantity = s.value(3).toDouble(), net = computations::r2(s.value(4).toDouble()),
                     vat = computations::r2(s.value(6).toDouble()), gross = computations::r2(s.value(7).toDouble());
        // For a VAT payer, the line's rate is used, or the firm's rate when the line has none. For
        // a non-payer every line uses vat::Exempt.
        const double rate = firm.vatPayer ? (s.value(5).isNull() ? firm.rate : s.value(5).toDouble()) : vat::Exempt;
        // a line without VAT carries none, whatever its stored VAT says: the sums must agree
        const double lineVat = vat::isExempt(rate) ? 0.0 : vat;
        const bool service = s.value(8).toInt() == 1;
        const QString line = QStringLiteral("СТРОКА %1 «%2»").arg(count).arg(name);
        // A line whose name is not in the goods list gets a default Item: no unit code and origin
        // 0.
        const Item item = items.value(name);
        // The item's unit code takes precedence over the unit text typed on the line.
        const QString code = item.unitCode.isEmpty() ? unitCode(unitText) : item.unitCode;
        if (code.isEmpty())
            problem(line, QStringLiteral("ЕДИНИЦА «%1» НЕ НАЙДЕНА В КЛАССИФИКАТОРЕ: ВЫБЕРИТЕ КОД ЕДИНИЦЫ У ТОВАРА «%2» В "
                                         "СПИСКЕ ТОВАРОВ И УСЛУГ ИЛИ ИСПРАВЬТЕ ЕДИНИЦУ В СТРОКЕ.")
                              .arg(unitText, name));
        if (quantity <= 0)
            problem(line, QStringLiteral("КОЛИЧЕСТВО ДОЛЖНО БЫТЬ БОЛЬШЕ НУЛЯ."));
        // The sums must agree to within 0.005. For example net 100, VAT 12 and gross 112 pass, but
        // gross 112.01 is off by 0.01 and is reported.
        if (std::abs(computations::r2(net + lineVat) - gross) >= 0.005)
            problem(line, QStringLiteral("СТОИМОСТЬ БЕЗ НДС %1 И НДС %2 НЕ СКЛАДЫВАЮТСЯ В СТОИМОСТЬ С НДС %3: ОТКРОЙТЕ СДЕЛКУ "
                                         "И ВВЕДИТЕ СТРОКУ ЗАНОВО.")
                              .arg(number(net), number(lineVat), number(gross)));
        // The totals still include a line that failed its checks, but the whole invoice is dropped
        // in that case anyway.
        totalNet = computations::r2(totalNet + net);
        totalVat = computations::r2(totalVat + lineVat);
        totalGross = computations::r2(totalGross + gross);

        Node &p = products.add(QStringLiteral("product"));
        p.add(QStringLiteral("catalogTruId"), QStringLiteral("1"));
        p.add(QStringLiteral("description"), name);
        p.add(QStringLiteral("ndsAmount"), number(lineVat));
        // An exempt line has no ndsRate element, though its ndsAmount of 0 is still written.
        if (!vat::isExempt(rate))
            p.add(QStringLiteral("ndsRate"), number(rate));
        p.add(QStringLiteral("priceWithTax"), number(gross));
        p.add(QStringLiteral("priceWithoutTax"), number(net));
        // Quantity keeps up to six decimals and is not rounded by r2 first.
        p.add(QStringLiteral("quantity"), number(quantity, 6));
        // The item's own origin is used when set; otherwise the line's USLUGA flag chooses between
        // the works-and-services and other-goods codes.
        p.add(QStringLiteral("truOriginCode"),
              QString::number(item.origin > 0 ? item.origin : service ? int(WorksAndServices) : int(OtherGoods)));
        p.add(QStringLiteral("turnoverSize"), number(net));
        p.add(QStringLiteral("unitNomenclature"), code);
        // A zero quantity gives a unit price of 0 instead of a division by zero; that line has
        // already been reported as a problem.
        p.add(QStringLiteral("unitPrice"), number(quantity != 0 ? net / quantity : 0));
    }
    s.closeCursor();
    // The stored deal total is compared only when there are lines and the total is not NULL.
    if (count == 0)
        problem(QStringLiteral("СТРОКИ"), QStringLiteral("В СЧЕТЕ-ФАКТУРЕ НЕТ НИ ОДНОЙ СТРОКИ: ДОБАВЬТЕ ТОВАРЫ ИЛИ УСЛУГИ В ОКНЕ СДЕЛКИ."));
    else if (!storedTotal.isNull() && std::abs(computations::r2(storedTotal.toDouble()) - totalGross) >= 0.005)
        problem(QStringLiteral("ИТОГ"), QStringLiteral("ИТОГ СДЕЛКИ %1 НЕ РАВЕН СУММЕ СТРОК %2: ОТКРОЙТЕ СДЕЛКУ И НАЖМИТЕ «ОК», "
                                                       "ЧТОБЫ ИТОГ ПЕРЕСЧИТАЛСЯ.")
                                            .arg(number(storedTotal.toDouble()), number(totalGross)));
    set.add(QStringLiteral("totalExciseAmount"), QStringLiteral("0"));
    set.add(QStringLiteral("totalNdsAmount"), number(totalVat));
    set.add(QStringLiteral("totalPriceWithTax"), number(totalGross));
    set.add(QStringLiteral("totalPriceWithoutTax"), number(totalNet));
    set.add(QStringLiteral("totalTurnoverSize"), number(totalNet));

    // Seller fields with empty values are left out, but name and tin are always written, even when
    // blank.
    Node &seller = invoice.add(QStringLiteral("sellers")).add(QStringLiteral("seller"));
    auto optional = [&](const QString &element, const QString &value) {
        if (!value.isEmpty())
            seller.add(element, value);
    };
    optional(QStringLiteral("address"), firm.address);
    optional(QStringLiteral("bank"), firm.bank);
    optional(QStringLiteral("bik"), firm.bik);
    if (firm.vatPayer) {
        optional(QStringLiteral("certificateNum"), certificate);
        optional(QStringLiteral("certificateSeries"), series);
    }
    // The IIK is written in upper case with spaces removed, although it was validated as stored.
    optional(QStringLiteral("iik"), firm.iik.toUpper().remove(QLatin1Char(' ')));
    optional(QStringLiteral("kbe"), firm.kbe);
    seller.add(QStringLiteral("name"), firm.name);
    seller.add(QStringLiteral("tin"), firm.tin);
    if (problems->size() > before)
        return {};
    return invoice;
}

} // namespace

// Returns deals that have an invoice number and an invoice date from the start of from through the
// end of to. For example from 01.03 and to 31.03 select DATASCHF ≥ 01.03 00:00 and < 01.04 00:00,
// so times on the last day are included.
QList<qint64> dealsOfPeriod(fb::Transaction &tr, const QDate &from, const QDate &to)
{
    QList<qint64> deals;
    fb::Statement s(tr);
    s.prepare(QStringLiteral("select KOD from DOCS where NUMSCHF is not null and DATASCHF >= :F and DATASCHF < :T "
                             "order by DATASCHF, NUMSCHF, KOD"));
    s.setParameter(QStringLiteral("F"), QDateTime(from, QTime(0, 0)));
    s.setParameter(QStringLiteral("T"), QDateTime(to.addDays(1), QTime(0, 0)));
    s.execute();
    while (s.fetch())
        deals << s.value(0).toLongLong();
    s.closeCursor();
    return deals;
}

// Lists deals that already carry an export mark, with the mark's date and a "№ number от date"
// label. The prepared statement is reused for each deal, and its cursor is closed before the next
// run.
std::vector<Exported> exportedBefore(fb::Transaction &tr, const QList<qint64> &deals)
{
    std::vector<Exported> out;
    fb::Statement s(tr);
    s.prepare(QStringLiteral("select ESFDATA, NUMSCHF, DATASCHF from DOCS where KOD = :K and ESFDATA is not null"));
    for (qint64 deal : deals) {
        s.setParameter(QStringLiteral("K"), deal);
        s.execute();
        if (s.fetch())
            out.push_back({deal, dateOf(s.value(0)),
                           QStringLiteral("№ %1 от %2").arg(s.value(1).toString(), day(dateOf(s.value(2))))});
        s.closeCursor();
    }
    return out;
}

// Builds the whole container in memory. Deals that fail are skipped, and their problems are added
// to problems. written may be null; when given, it receives the deals that made it into the XML.
// If every deal fails, the result still holds an empty invoiceSet.
QByteArray xmlOf(fb::Transaction &tr, const QList<qint64> &deals, QStringList *problems, QList<qint64> *written)
{
    // Firm details and goods items are read once here and shared by every deal.
    const Firm firm = readFirm(tr);
    const QHash<QString, Item> items = readItems(tr);
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("esf:invoiceContainer"));
    w.writeAttribute(QStringLiteral("xmlns:esf"), QStringLiteral("esf"));
    w.writeStartElement(QStringLiteral("invoiceSet"));
    for (qint64 deal : deals) {
        const Node invoice = invoiceOf(tr, deal, firm, items, problems);
        if (invoice.name.isEmpty())
            continue;
        write(w, invoice, QStringLiteral("v2:invoice"));
        if (written)
            written->append(deal);
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

Outcome exportDeals(fb::Transaction &tr, const QList<qint64> &deals, const QString &file, bool skipBad, const QDate &today)
{
    Outcome o;
    // An empty list is reported as its own problem, with nothing written and nothing marked.
    if (deals.isEmpty()) {
        o.problems << QStringLiteral("НЕТ СДЕЛОК СО СЧЕТОМ-ФАКТУРОЙ: ФАЙЛ НЕ ЗАПИСАН.");
        return o;
    }
    QList<qint64> good;
    const QByteArray text = xmlOf(tr, deals, &o.problems, &good);
    // Without skipBad, any problem stops the export; with skipBad, the good deals go ahead and the
    // problems are still returned with them. Either way, nothing is done when no deal succeeded.
    if ((!o.problems.isEmpty() && !skipBad) || good.isEmpty())
        return o;
    // The marks are made in a transaction of their own, so that a window's ОТМЕНА never takes
    // back the mark of a file that was written; the file is kept only once they are made.
    fb::Transaction marks(tr.connection());
    marks.start();
    try {
        fb::Statement mark(marks);
        mark.prepare(QStringLiteral("update DOCS set ESFDATA = :D where KOD = :K"));
        for (qint64 deal : good) {
            // Every exported deal gets today's date at midnight as its mark.
            mark.setParameter(QStringLiteral("D"), QDateTime(today, QTime(0, 0)));
            mark.setParameter(QStringLiteral("K"), deal);
            mark.execute();
        }
    } catch (const fb::Error &e) {
        marks.rollback();
        // Only a conflict becomes a message for the user; any other database error is passed on
        // after the rollback.
        if (!e.isConflict())
            throw;
        o.problems.prepend(QStringLiteral("СДЕЛКА ИЗМЕНЕНА В ОКНЕ ИЛИ ДРУГИМ ПОЛЬЗОВАТЕЛЕМ И ЕЩЕ НЕ СОХРАНЕНА: НАЖМИТЕ «ОК» "
                                          "(ИЛИ ДОЖДИТЕСЬ ДРУГОГО ПОЛЬЗОВАТЕЛЯ) И ВЫГРУЗИТЕ ЭСФ СНОВА. ФАЙЛ НЕ ЗАПИСАН."));
        return o;
    }
    // QSaveFile replaces the target only on commit, so any failure leaves an existing file as it
    // was, and the marks are then undone.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.flush() || !out.commit()) {
        marks.rollback();
        o.problems.prepend(QStringLiteral("НЕ УДАЛОСЬ ЗАПИСАТЬ ФАЙЛ «%1»: %2.").arg(QDir::toNativeSeparators(file), fileProblem(out, file)));
        return o;
    }
    // The marks are committed only after the file is in place, so a deal is never marked without a
    // written file.
    marks.commit();
    o.written = good;
    o.file = file;
    return o;
}

} // namespace esf
