#include "platform/DbControls.h"

#include "data/Dataset.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/RichText.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>

// ---------------------------------------------------------------- FieldLink

FieldLink::FieldLink(Dataset *ds, const QString &field, QWidget *control)
    : QObject(control), m_ds(ds), m_field(field), m_control(control)
{
    auto again = [this] { emit refresh(); };
    connect(ds, &Dataset::currentChanged, this, again);
    connect(ds, &Dataset::reset, this, again);
    connect(ds, &Dataset::stateChanged, this, again);
    connect(ds, &Dataset::rowChanged, this, [this](int row) {
        if (m_ds && row == m_ds->recNo())
            emit refresh();
    });
    connect(ds, &Dataset::updateRecord, this, [this] { emit flush(); });
}

QVariant FieldLink::value() const
{
    if (!m_ds || !m_ds->isOpen() || !m_ds->hasField(m_field))
        return {};
    return m_ds->value(m_field);
}

bool FieldLink::beginEdit()
{
    if (!m_ds || !m_ds->isOpen())
        return false;
    try {
        m_ds->edit();
        return true;
    } catch (const fb::Error &e) {
        messages().error(m_control->window(), e.message());
        return false;
    }
}

void FieldLink::write(const QVariant &v)
{
    if (!m_ds || !m_ds->isOpen())
        return;
    m_ds->setValue(m_field, v);
}

void FieldLink::bindText(std::function<void()> show, std::function<QVariant()> typed)
{
    m_show = std::move(show);
    m_typed = std::move(typed);
    connect(this, &FieldLink::refresh, this, [this] {
        // typing waits for the post; a cancelled edit takes it away
        if (m_pending && editing())
            return;
        m_pending = false;
        reload();
    });
    connect(this, &FieldLink::flush, this, &FieldLink::flushTyped);
    reload();
}

void FieldLink::reload()
{
    m_loading = true;
    m_show();
    m_loading = false;
}

void FieldLink::userTyped()
{
    if (m_loading || m_pending)
        return;
    m_pending = true; // before the edit, so that the record's refresh keeps what was typed
    if (!beginEdit()) {
        m_pending = false;
        reload();
    }
}

void FieldLink::flushTyped()
{
    if (!m_pending)
        return;
    m_pending = false;
    write(m_typed());
}

void FieldLink::flushQuietly()
{
    guarded(m_control->window(), [this] { flushTyped(); });
}

// ---------------------------------------------------------------- DbEdit

DbEdit::DbEdit(Dataset *ds, const QString &field, QWidget *parent)
    : BoundText(ds, field, parent)
{
    setObjectName(QStringLiteral("ed") + field);
    m_link->bindText(
        [this] {
            const Dataset *d = m_link->dataset();
            const int fi = d && d->isOpen() ? d->fieldIndex(m_link->field()) : -1;
            if (fi >= 0 && d->field(fi).charLength > 0)
                setMaxLength(d->field(fi).charLength);
            setText(fmt::display(m_link->value()));
            setCursorPosition(0);
        },
        [this] { return QVariant(text()); });
    connect(this, &QLineEdit::textEdited, m_link, &FieldLink::userTyped);
    connect(this, &QLineEdit::editingFinished, m_link, &FieldLink::flushQuietly);
}

// ---------------------------------------------------------------- DbMemo

DbMemo::DbMemo(Dataset *ds, const QString &field, QWidget *parent)
    : BoundText(ds, field, parent)
{
    setObjectName(QStringLiteral("mem") + field);
    m_link->bindText([this] { setPlainText(m_link->value().toString()); }, [this] { return QVariant(toPlainText()); });
    connect(this, &QPlainTextEdit::textChanged, m_link, &FieldLink::userTyped);
}

// ---------------------------------------------------------------- DbRichEdit

DbRichEdit::DbRichEdit(Dataset *ds, const QString &field, QWidget *parent)
    : BoundText(ds, field, parent)
{
    setObjectName(QStringLiteral("rich") + field);
    setAcceptRichText(true);
    m_link->bindText([this] { setHtml(richtext::toHtml(m_link->value().toString())); },
                     [this] { return QVariant(richtext::compactHtml(document())); });
    connect(this, &QTextEdit::textChanged, m_link, &FieldLink::userTyped);
}

// ---------------------------------------------------------------- RadioGroup

RadioGroup::RadioGroup(const QString &title, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    const int perColumn = (int(items.size()) + columns - 1) / std::max(columns, 1);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        m_group->addButton(b, i);
        m_buttons.push_back(b);
        grid->addWidget(b, i % perColumn, i / perColumn);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        const bool changedNow = id != m_index;
        m_index = id;
        emit clicked(id);
        if (changedNow)
            emit changed(id);
    });
}

QRadioButton *RadioGroup::button(int index) const
{
    return index >= 0 && index < int(m_buttons.size()) ? m_buttons[index] : nullptr;
}

void RadioGroup::setIndexSilently(int index)
{
    m_index = index;
    if (index >= 0 && index < int(m_buttons.size())) {
        m_buttons[index]->setChecked(true);
    } else {
        m_group->setExclusive(false);
        for (auto *b : m_buttons)
            b->setChecked(false);
        m_group->setExclusive(true);
    }
}

void RadioGroup::setItemIndex(int index)
{
    if (index == m_index)
        return;
    setIndexSilently(index);
    emit changed(index);
}

// ---------------------------------------------------------------- DbRadioGroup

DbRadioGroup::DbRadioGroup(const QString &title, const QStringList &items, Dataset *ds, const QString &field, int columns,
                           QWidget *parent)
    : RadioGroup(title, items, columns, parent), m_link(new FieldLink(ds, field, this))
{
    auto load = [this] {
        const QVariant v = m_link->value();
        setIndexSilently(v.isValid() && !v.isNull() ? v.toInt() : -1);
    };
    connect(m_link, &FieldLink::refresh, this, load);
    connect(this, &RadioGroup::clicked, this, [this, load](int index) {
        if (!m_link->beginEdit()) {
            load();
            return;
        }
        try {
            m_link->write(index);
        } catch (const fb::Error &e) {
            messages().error(window(), e.message());
        }
    });
    load();
}

// ---------------------------------------------------------------- DbCheckBox

DbCheckBox::DbCheckBox(const QString &text, Dataset *ds, const QString &field, QWidget *parent)
    : QCheckBox(text, parent), m_link(new FieldLink(ds, field, this))
{
    auto load = [this] { setChecked(m_link->value().toInt() == 1); };
    connect(m_link, &FieldLink::refresh, this, load);
    connect(this, &QCheckBox::clicked, this, [this, load](bool on) {
        if (!m_link->beginEdit()) {
            load();
            return;
        }
        try {
            m_link->write(on ? 1 : 0);
        } catch (const fb::Error &e) {
            messages().error(window(), e.message());
        }
    });
    load();
}
