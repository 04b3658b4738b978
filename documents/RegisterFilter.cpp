/*
 * Connects the register's filter controls to DSetDocs: query rebuilds the statement from them,
 * reset clears them and reopens on the reset statement, and applyPeriod fills the dates for the
 * fixed periods.
 */
#include "documents/RegisterFilter.h"

#include "data/DataModule.h"
#include "data/Periods.h"
#include "documents/Register.h"
#include "platform/Clock.h"
#include "platform/DbControls.h"

#include "platform/DateBox.h"
#include <QLineEdit>

void RegisterFilter::query(DataModule &dm) const
{
    Dataset *docs = dm.DSetDocs;
    docs->close();
    docs->setSql(registerview::queryStatement(type->itemIndex(), org->text(), from->date(), to->date()));
    docs->open();
}

void RegisterFilter::reset(DataModule &dm)
{
    // The previous flag is restored rather than cleared, so a nested reset does not end the outer
    // one's guard.
    const bool nested = m_resetting;
    m_resetting = true;
    org->clear();
    period->setItemIndex(3);
    type->setItemIndex(0);
    m_resetting = nested;
    const auto [first, last] = registerview::reopenForReset(dm, Clock::today());
    from->setDate(first);
    to->setDate(last);
    dm.DSetDocs->first();
}

bool RegisterFilter::applyPeriod()
{
    const int item = period->itemIndex();
    // Other items, such as "ВСЕ" (3), leave the dates as typed.
    if (item < 0 || item > 2)
        return false;
    const auto [first, last] = periods::around(item, Clock::today());
    from->setDate(first);
    to->setDate(last);
    return true;
}
