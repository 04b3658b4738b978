#pragma once
// A date box as a bookkeeper types into it: a whole date typed over it (DD.MM.YYYY, also
// D.M.YY or eight digits), an impossible date kept as typed, marked and named in Russian
// when the box is left (its date stays the one it held until the text is put right), and,
// where a date may be missing, a box that can be emptied. A calendar drops down from its button.

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

class DateBox : public QWidget {
    Q_OBJECT
public:
    // The date an empty box holds (and what a document keeps for "no date").
    static QDate emptyDate() { return QDate(1899, 12, 30); }

    DateBox(const char *name, bool mayBeEmpty, QWidget *parent = nullptr);
    QDate date() const { return m_date; }
    void setDate(const QDate &d);
    bool isEmpty() const { return m_date == emptyDate(); }
    QLineEdit *lineEdit() const { return m_edit; }
    // Reads a typed date; an invalid QDate when the text is no date (empty text included).
    static QDate parse(const QString &text);
    // Whether the box shows a typed text that is no date.
    bool holdsNoDate() const { return m_noDate; }
    static QString noDateText(const QString &typed);

signals:
    void dateChanged(const QDate &date);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void display(const QDate &d);
    void finishTyping();
    void markNoDate(bool on);
    void dropCalendar();

    QLineEdit *m_edit;
    QToolButton *m_drop;
    QDate m_date;
    bool m_mayBeEmpty;
    bool m_noDate = false;
};

// Before a window stores what it shows: false, after saying "НЕВЕРНАЯ ДАТА" and putting
// the cursor into it, when one of its date boxes holds a text that is no date.
bool datesAreRight(QWidget *window);
