#pragma once
// The register's filter controls (period, invoice dates, organisation text, document type)
// and what they do to the register list. The main window and the document picker both
// carry them; each window adds what follows a query (the main window commits and refreshes).

class DataModule;
class DateBox;
class QLineEdit;
class RadioGroup;

struct RegisterFilter {
    RegisterFilter() = default;
    RegisterFilter(QLineEdit *org, RadioGroup *period, RadioGroup *type, DateBox *from, DateBox *to)
        : org(org), period(period), type(type), from(from), to(to)
    {
    }

    QLineEdit *org = nullptr;
    RadioGroup *period = nullptr;
    RadioGroup *type = nullptr;
    DateBox *from = nullptr;
    DateBox *to = nullptr;

    // Reopens the register on the statement the controls describe.
    void query(DataModule &dm) const;
    // Empties the organisation, selects "ВСЕ" and "ТЕКУЩИЕ", reopens the register on the
    // reset statement with its dates, and goes to its first record.
    void reset(DataModule &dm);
    // For "МЕСЯЦ", "КВАРТАЛ" and "ГОД" sets the dates around today and answers true.
    bool applyPeriod();
    // True while reset moves the groups, so that their handlers do not query again.
    bool resetting() const { return m_resetting; }

private:
    bool m_resetting = false;
};
