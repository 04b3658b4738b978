/*
 * Finds the bound number boxes of a window whose changed value fails its check digits, then asks
 * the user once whether to save them anyway. doubtfulBoxes gathers the list, taking one box per
 * dataset field and preferring a visible one. keepDoubtfulValues takes that list and returns
 * whether saving may go on.
 */
#include "platform/DoubtfulValues.h"

#include "platform/DbControls.h"
#include "platform/Messages.h"

#include <QSet>

std::vector<DoubtfulValue> doubtfulBoxes(QWidget *window)
{
    std::vector<DoubtfulValue> out;
    QSet<QString> seen;
    const auto boxes = window->findChildren<DbEdit *>();
    // the box the user can see speaks for a field shown on several tabs
    std::vector<DbEdit *> ordered;
    // Visible boxes are placed first, so the visible box claims its field's key before any hidden
    // box on the same field.
    for (DbEdit *e : boxes)
        if (e->isVisible())
            ordered.push_back(e);
    for (DbEdit *e : boxes)
        if (!e->isVisible())
            ordered.push_back(e);
    for (DbEdit *e : ordered) {
        Dataset *ds = e->link()->dataset();
        const QString key = (ds ? ds->name() : QString()) + QLatin1Char('.') + e->link()->field();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // A key stays seen even when its field is unchanged or passes, so the other boxes on that
        // field are skipped too.
        if (!ds || !ds->fieldChanged(e->link()->field()) || !e->doubtful())
            continue;
        out.push_back({e->link()->caption(), e->text().trimmed(), e});
    }
    return out;
}

bool keepDoubtfulValues(QWidget *window, const std::vector<DoubtfulValue> &values)
{
    // With nothing doubtful, saving goes on without a question.
    if (values.empty())
        return true;
    QStringList lines;
    for (const auto &v : values)
        lines << QStringLiteral("%1: %2").arg(v.caption, v.value);
    const QString text = QStringLiteral("ПРОВЕРЬТЕ ЗНАЧЕНИЯ: КОНТРОЛЬНЫЕ ЦИФРЫ НЕ СХОДЯТСЯ, БАНК ИЛИ НАЛОГОВАЯ МОГУТ ИХ НЕ ПРИНЯТЬ.\n\n")
                         + lines.join(QLatin1Char('\n'))
                         + QStringLiteral("\n\nСОХРАНИТЬ КАК ЕСТЬ? (НЕТ — ВЕРНУТЬСЯ К ИСПРАВЛЕНИЮ)");
    if (messages().confirm(window, text))
        return true;
    // Only the first value's box gets the focus, and only while it still exists and is visible.
    if (QWidget *w = values.front().where; w && w->isVisible())
        w->setFocus(Qt::OtherFocusReason);
    return false;
}
