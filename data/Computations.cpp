#include "data/Computations.h"

#include "data/DataModule.h"

#include <cmath>

namespace computations {

double r2(double x)
{
    // x × 100 is exact in extended precision, so the half is judged on the stored value.
    const long double scaled = static_cast<long double>(x) * 100.0L;
    return static_cast<double>(std::nearbyintl(scaled) / 100.0L);
}

double r0(double x)
{
    return std::nearbyint(x);
}

LineSums lineSums(int varRaschet, double kolvo, double cenaSht, double stNds)
{
    LineSums s;
    if (varRaschet != 0) {
        s.sumNds = stNds != 0 ? r2(kolvo * cenaSht * stNds / 100.0) : 0.0;
        s.cenaSumBezNds = r2(kolvo * cenaSht);
        s.strealiz = r2(s.sumNds + s.cenaSumBezNds);
    } else {
        s.strealiz = r2(kolvo * cenaSht);
        s.sumNds = stNds != 0 ? r2(s.strealiz * stNds / (stNds + 100.0)) : 0.0;
        s.cenaSumBezNds = r2(s.strealiz - s.sumNds);
    }
    return s;
}

void install(DataModule &dm)
{
    // An expense line: its sum follows quantity and price.
    dm.DSetDetRasx->addFieldRule({QStringLiteral("KOLVO"), QStringLiteral("CENA")}, [](Dataset &d) {
        d.setValue(QStringLiteral("SUMMA"), r2(d.num(QStringLiteral("KOLVO")) * d.num(QStringLiteral("CENA"))));
    });

    dm.DSetDetail->addCalculatedField(QStringLiteral("beznds"), fb::Type::Text);
    dm.DSetDetail->addCalculatedField(QStringLiteral("cenashtbeznds"), fb::Type::Double);
    dm.DSetDetail->addCalculatedField(QStringLiteral("kolpropis"), fb::Type::Text);
    dm.DSetDocs->addCalculatedField(QStringLiteral("sumtovpropis"), fb::Type::Text);
    dm.DSetDocs->addCalculatedField(QStringLiteral("numprntsch"), fb::Type::Integer);
    dm.DSetDocs->addCalculatedField(QStringLiteral("dataprntsch"), fb::Type::Text);
    dm.DSetDocs->addCalculatedField(QStringLiteral("sumpred"), fb::Type::Integer);
    dm.DSetDocs->addCalculatedField(QStringLiteral("ostprocpred"), fb::Type::Integer);
    dm.DSetDocs->addCalculatedField(QStringLiteral("sumostpred"), fb::Type::Integer);
}

} // namespace computations
