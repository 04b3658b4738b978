#include "data/Computations.h"

#include "data/DataModule.h"

namespace computations {

void install(DataModule &dm)
{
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
