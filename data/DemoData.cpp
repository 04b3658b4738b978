#include "data/CreateDatabase.h"

#include "data/fb/fb.h"

void fillDemoData(fb::Transaction &tr, const QString &dir)
{
    Q_UNUSED(tr);
    Q_UNUSED(dir);
}
