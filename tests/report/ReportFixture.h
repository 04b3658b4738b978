#pragma once
// Report data for tests: plain rows under the names the templates read.

#include "report/Layout.h"
#include "report/ReportData.h"

#include <memory>

struct Rows {
    report::RowsSource rekvizity, docs, detail;
    report::ReportData data;
    Rows()
    {
        data.add(QStringLiteral("DSetRekvizity"), &rekvizity);
        data.add(QStringLiteral("DSetDocs"), &docs);
        data.add(QStringLiteral("DSetDetail"), &detail);
    }
};

inline QVariantMap firm()
{
    return {{"NAMEORG", QStringLiteral("ТОО «Алтын Дала Трейд»")}, {"BINIIN", QStringLiteral("180440012345")},
            {"ADRES", QStringLiteral("Алматы, пр. Абая, д. 150, офис 12")}, {"TEL", QStringLiteral("+7 (727) 355-12-40")},
            {"IIK", QStringLiteral("KZ86601A861001725631")}, {"KBE", QStringLiteral("17")},
            {"BANK", QStringLiteral("АО «Народный Банк Казахстана»")}, {"BIK", QStringLiteral("HSBKKZKX")}};
}

inline QVariantMap deal()
{
    return {{"KNP", QStringLiteral("710")}, {"NAMEORG", QStringLiteral("ТОО «Жетысу Строй Сервис»")},
            {"BINIIN", QStringLiteral("150340021478")}, {"ADRES", QStringLiteral("Алматы, ул. Толе би, д. 286")},
            {"TEL", QStringLiteral("+7 (727) 244-10-10")}, {"OSNOVANIE", QStringLiteral("Договор № 1 от 01.11.2026")},
            {"numprntsch", 12}, {"dataprntsch", QStringLiteral("05.12.2026")}, {"STREALIZSUM", 3000.0},
            {"VTNDS", 321.43}, {"SUMTOV", 1}, {"SUMPROPIS", QStringLiteral("Три тысячи тенге 00 тиын")}};
}

inline QVariantMap invoiceLine(int num, const QString &name, double kolvo, double price)
{
    return {{"NUM", num}, {"NAME", name}, {"KOLVO", kolvo}, {"EDIZM", QStringLiteral("шт.")}, {"CENASHT", price},
            {"STREALIZ", kolvo * price}};
}
