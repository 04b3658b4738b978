#pragma once
// The data a template reads: named sources with a current record, one of which (the line
// dataset) the line band runs through. The program gives its shared datasets; tests give
// plain rows.

#include <QHash>
#include <QList>
#include <QPicture>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class Dataset;

namespace report {

class Source {
public:
    virtual ~Source() = default;
    // Value of a field of the current record, names in any case; invalid when unknown.
    virtual QVariant value(const QString &field) const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual bool isEmpty() = 0;
};

class ReportData {
public:
    void add(const QString &name, Source *source) { m_sources.insert(name.toUpper(), source); }
    Source *source(const QString &name) const { return m_sources.value(name.toUpper(), nullptr); }
    // A working directory against which picture references are resolved.
    QString workingDir;
    // Drawings the program makes (charts), which a picture names as "drawing:NAME".
    QHash<QString, QPicture> drawings;

private:
    QHash<QString, Source *> m_sources;
};

struct PreparedReport;
// A list report over a dataset as it stands (its statement, its order), seen by the
// template under sourceName; the dataset's current record is kept.
PreparedReport prepareList(Dataset *ds, const QString &templateName, const QString &sourceName, const QString &workingDir);

// A shared dataset as a source.
class DatasetSource : public Source {
public:
    explicit DatasetSource(Dataset *ds) : m_ds(ds) {}
    QVariant value(const QString &field) const override;
    void first() override;
    void next() override;
    bool eof() const override;
    bool isEmpty() override;

private:
    Dataset *m_ds;
};

// A source seen through values of its own over the current record (the print values a
// form shows over a deal, which are never stored); keys upper case.
class OverlaySource : public Source {
public:
    OverlaySource(Source *base, QVariantMap values) : m_base(base), m_values(std::move(values)) {}
    QVariant value(const QString &field) const override;
    void first() override { m_base->first(); }
    void next() override { m_base->next(); }
    bool eof() const override { return m_base->eof(); }
    bool isEmpty() override { return m_base->isEmpty(); }

private:
    Source *m_base;
    QVariantMap m_values;
};

// Plain rows, for tests and for lists made in memory.
class RowsSource : public Source {
public:
    RowsSource() = default;
    explicit RowsSource(QList<QVariantMap> rows);
    void setRows(QList<QVariantMap> rows);
    QVariant value(const QString &field) const override;
    void first() override { m_pos = 0; }
    void next() override { ++m_pos; }
    bool eof() const override { return m_pos >= m_rows.size(); }
    bool isEmpty() override { return m_rows.isEmpty(); }

private:
    QList<QVariantMap> m_rows; // keys upper case
    int m_pos = 0;
};

} // namespace report
