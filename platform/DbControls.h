#pragma once
// Controls bound to a field of a shared dataset: typing or choosing puts the dataset
// into edit and writes the field at once; nothing waits in a control to be written later.

#include "data/Dataset.h"
#include "data/IdChecks.h"
#include "platform/DatasetModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QTextEdit>

#include <functional>

class QButtonGroup;
class QRadioButton;

// Common binding: follows the current record and writes what the user types into the
// field at once, keystroke by keystroke, so that a text can only ever reach the field of
// the box it was typed into. Text that cannot be a value of the field (letters in a
// number) is not written: it stays in the box, the user is told, and a post is refused
// until it is corrected or the edit is cancelled.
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
    // Whether the record is being edited.
    bool editing() const { return m_ds && m_ds->inEditMode(); }

    // For text controls: shows the value, reads the typed text.
    void bindText(std::function<void()> show, std::function<QString()> typed);
    void userTyped();      // the user changed the text
    void leaving();        // the user left the box: a refused text is named once more
    void reload();
    // Typed text that the field cannot take, waiting for the user to correct it.
    bool refused() const { return m_refused; }
    // The caption of the box as the user sees it (its label), or the field's name.
    QString caption() const;

signals:
    void refresh();     // the current record or the field changed: show the value

private:
    QString refusal(const QString &text) const;

    QPointer<Dataset> m_ds;
    QString m_field;
    QWidget *m_control;
    std::function<void()> m_show;
    std::function<QString()> m_typed;
    bool m_refused = false;
    bool m_writing = false;
    bool m_loading = false;
};

// A text control bound to one field.
template <class Control>
class BoundText : public Control {
public:
    FieldLink *link() const { return m_link; }

protected:
    BoundText(Dataset *ds, const QString &field, QWidget *parent)
        : Control(parent), m_link(new FieldLink(ds, field, this))
    {
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        Control::focusOutEvent(e);
        // a message box or a menu taking the focus is not the user leaving the box
        if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
            left();
    }
    virtual void left() { m_link->leaving(); }

    FieldLink *m_link;
};

class DbEdit : public BoundText<QLineEdit> {
    Q_OBJECT
public:
    DbEdit(Dataset *ds, const QString &field, QWidget *parent = nullptr);
    // A БИН/ИИН, ИИК or БИК box: whether its text fails the number's check digits.
    bool doubtful() const;

protected:
    void left() override;

private:
    void markDoubtful();
    idcheck::Kind m_check;
    bool m_marked = false;
    bool m_typing = false; // typed into since the box was last left: not marked half-typed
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

// A list of values bound to a field: choosing an item writes its value at once.
class DbChoiceBox : public QComboBox {
    Q_OBJECT
public:
    DbChoiceBox(Dataset *ds, const QString &field, std::vector<GridChoice> choices, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }

private:
    FieldLink *m_link;
    std::vector<GridChoice> m_choices;
};
