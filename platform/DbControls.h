#pragma once
// Controls bound to a field of a shared dataset: typing or choosing puts the dataset
// into edit; what was typed is written to the field when the control is left or the
// record is posted.

#include "data/Dataset.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QTextEdit>

#include <functional>

class QButtonGroup;
class QRadioButton;

// Common binding: follows the current record, flushes on post. A text control gives it
// how to show the value and how to read what was typed; typing waits in the control
// until the control is left or the record is posted, and a cancelled edit drops it.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(Dataset *ds, const QString &field, QWidget *control);
    Dataset *dataset() const { return m_ds; }
    QString field() const { return m_field; }
    QVariant value() const;
    // Puts the dataset into edit; false (with the error shown) when it cannot.
    bool beginEdit();
    void write(const QVariant &v);
    // Whether the record is being edited; typing not yet written is dropped when it is not.
    bool editing() const { return m_ds && m_ds->inEditMode(); }

    // For text controls: shows the value, reads the typed text.
    void bindText(std::function<void()> show, std::function<QVariant()> typed);
    void userTyped();      // the user changed the text
    void flushTyped();     // writes the typed text now (errors reach the caller)
    void flushQuietly();   // the same, errors shown in a box
    void reload();

signals:
    void refresh();     // the current record or the field changed: show the value
    void flush();       // write what the user typed

private:
    QPointer<Dataset> m_ds;
    QString m_field;
    QWidget *m_control;
    std::function<void()> m_show;
    std::function<QVariant()> m_typed;
    bool m_pending = false;
    bool m_loading = false;
};

// A text control bound to one field: what the user types is written when the control is
// left, before a post, or at once through flushNow().
template <class Control>
class BoundText : public Control {
public:
    FieldLink *link() const { return m_link; }
    void flushNow() { m_link->flushTyped(); }

protected:
    BoundText(Dataset *ds, const QString &field, QWidget *parent)
        : Control(parent), m_link(new FieldLink(ds, field, this))
    {
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        Control::focusOutEvent(e);
        m_link->flushQuietly();
    }

    FieldLink *m_link;
};

class DbEdit : public BoundText<QLineEdit> {
    Q_OBJECT
public:
    DbEdit(Dataset *ds, const QString &field, QWidget *parent = nullptr);
};

class DbMemo : public BoundText<QPlainTextEdit> {
    Q_OBJECT
public:
    DbMemo(Dataset *ds, const QString &field, QWidget *parent = nullptr);
};

// Formatted text (bold, italic, underline, paragraphs) kept as compact HTML, so that it
// fits the column.
class DbRichEdit : public BoundText<QTextEdit> {
    Q_OBJECT
public:
    DbRichEdit(Dataset *ds, const QString &field, QWidget *parent = nullptr);
};

// A radio group whose selection, changed by the user or from code, runs its handler.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString &title, const QStringList &items, int columns = 1, QWidget *parent = nullptr);
    int itemIndex() const { return m_index; }
    // Selects an item; emits changed when the selection changes, as a click would.
    void setItemIndex(int index);
    QRadioButton *button(int index) const;
    int count() const { return int(m_buttons.size()); }

signals:
    void changed(int index);
    void clicked(int index);

protected:
    void setIndexSilently(int index);

private:
    QButtonGroup *m_group;
    std::vector<QRadioButton *> m_buttons;
    int m_index = -1;
};

// A radio group bound to a small integer field: item i stores i.
class DbRadioGroup : public RadioGroup {
    Q_OBJECT
public:
    DbRadioGroup(const QString &title, const QStringList &items, Dataset *ds, const QString &field, int columns = 1,
                 QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }

private:
    FieldLink *m_link;
};

class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(const QString &text, Dataset *ds, const QString &field, QWidget *parent = nullptr);

private:
    FieldLink *m_link;
};
