/*
 * Adapts record sources for report templates: a dataset wrapper, an overlay that answers some
 * fields from its own map before asking its base, and rows held in memory. Field names are matched
 * in upper case. prepareList runs a template over a dataset and puts the dataset's cursor back
 * afterwards.
 */
#include "report/ReportData.h"

#include "report/Layout.h"
#include "report/Template.h"

#include "data/Dataset.h"

namespace report {

QVariant DatasetSource::value(const QString &field) const
{
    // Invalid for no dataset, a closed one, or a field it lacks.
    if (!m_ds || !m_ds->isOpen() || !m_ds->hasField(field))
        return {};
    return m_ds->value(field);
}

void DatasetSource::first()
{
    m_ds->first();
}

void DatasetSource::next()
{
    m_ds->next();
}

bool DatasetSource::eof() const
{
    // A closed dataset counts as ended and as empty.
    return !m_ds->isOpen() || m_ds->eof();
}

bool DatasetSource::isEmpty()
{
    return !m_ds->isOpen() || m_ds->isEmpty();
}

QVariant OverlaySource::value(const QString &field) const
{
    // Upper-cased to match the stored keys; names not in the map fall through to the base source.
    const auto it = m_values.constFind(field.toUpper());
    return it != m_values.cend() ? it.value() : m_base->value(field);
}

RowsSource::RowsSource(QList<QVariantMap> rows)
{
    setRows(std::move(rows));
}

// Keys are upper-cased here so value can look up names in any case; the cursor goes back to the
// first row.
void RowsSource::setRows(QList<QVariantMap> rows)
{
    m_rows.clear();
    for (const QVariantMap &r : rows) {
        QVariantMap up;
        for (auto it = r.begin(); it != r.end(); ++it)
            up.insert(it.key().toUpper(), it.value());
        m_rows << up;
    }
    m_pos = 0;
}

QVariant RowsSource::value(const QString &field) const
{
    // Past the last row, as after next at the end, the value is invalid.
    if (m_pos < 0 || m_pos >= m_rows.size())
        return {};
    return m_rows[m_pos].value(field.toUpper());
}

PreparedReport prepareList(Dataset *ds, const QString &templateName, const QString &sourceName, const QString &workingDir)
{
    // A pending edit is posted before the template reads the dataset.
    if (ds->inEditMode())
        ds->post();
    // Running the template moves the cursor, so the record number is saved and restored; a
    // negative number is not restored.
    const int row = ds->recNo();
    DatasetSource src(ds);
    ReportData data;
    data.add(sourceName, &src);
    data.workingDir = workingDir;
    PreparedReport r = prepare(loadTemplate(templateName), data);
    if (row >= 0)
        ds->setRecNo(row);
    return r;
}

} // namespace report
