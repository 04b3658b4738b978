/*
 * Binds form controls to one field of a Dataset's current record through FieldLink. A FieldLink
 * listens to the dataset's current, reset, state and row-change signals and emits refresh, and
 * each control reloads its value on it. User input goes the other way through beginEdit, coerce
 * and write. Text boxes keep a text the field's type refuses (m_refused) instead of overwriting
 * it, tell the user once, and throw from updateRecord so the record is not posted. Radio groups,
 * check boxes and choice boxes write a whole value per click, and reload the stored one when
 * editing cannot start.
 */
#include "platform/DbControls.h"


#include "data/Dataset.h"
#include "data/Format.h"
#include "platform/CellColours.h"
#include "platform/DoubtfulValues.h"
#include "platform/Messages.h"
#include "data/RichText.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QScopedValueRollback>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>

// ---------------------------------------------------------------- FieldLink

namespace {

// The first keys of a number that is still being typed: no mistake yet.
bool looksUnfinished(const QString &text)
{
    // Matches empty text, or a lone sign with blanks such as "-" or " + "; such text is refused
    // without a message.
    static const QRegularExpression start(QStringLiteral("^\\s*[+-]?\\s*$"));
    return start.match(text).hasMatch();
}

} // namespace

FieldLink::FieldLink(Dataset *ds, const QString &field, QWidget *control)
    : QObject(control), m_ds(ds), m_field(field), m_control(control)
{
    // Each of these signals means the value a control shows may now be stale.
    auto again = [this] { emit refresh(); };
    connect(ds, &Dataset::currentChanged, this, again);
    connect(ds, &Dataset::reset, this, again);
    connect(ds, &Dataset::stateChanged, this, again);
    // Only a change to the current record's row matters; changes to other rows are ignored.
    connect(ds, &Dataset::rowChanged, this, [this](int row) {
        if (m_ds && row == m_ds->recNo())
            emit refresh();
    });
    // a post never stores a record while one of its boxes holds a text it refused
    connect(ds, &Dataset::updateRecord, this, [this] {
        // The error carries the refusal text built from what is typed now, and the box takes the
        // focus first when it is visible.
        if (m_refused && editing()) {
            if (m_control->isVisible())
                m_control->setFocus();
            throw fb::Error(refusal(m_typed()));
        }
    });
}

QVariant FieldLink::value() const
{
    if (!m_ds || !m_ds->isOpen() || !m_ds->hasField(m_field))
        return {};
    return m_ds->value(m_field);
}

QString FieldLink::caption() const
{
    // the label that names the box on the screen
    if (QWidget *w = m_control->window()) {
        const auto labels = w->findChildren<QLabel *>();
        for (QLabel *l : labels) {
            QWidget *b = l->buddy();
            if (!b || (b != m_control && !b->isAncestorOf(m_control)))
                continue;
            QString t = l->text().simplified();
            while (t.endsWith(QLatin1Char(':')))
                t.chop(1);
            if (!t.isEmpty())
                return t.trimmed();
        }
    }
    return m_field;
}

bool FieldLink::beginEdit()
{
    if (!m_ds || !m_ds->isOpen())
        return false;
    try {
        // Putting the dataset into edit mode may fail; the error is shown, and false tells the
        // caller to show the stored value again.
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
    // Values are written as given, with no conversion here: text boxes pass a coerced value, and
    // the other controls pass an int or a choice's value.
    m_ds->setValue(m_field, v);
}

void FieldLink::bindText(std::function<void()> show, std::function<QString()> typed)
{
    m_show = std::move(show);
    m_typed = std::move(typed);
    // The two guards below keep a refresh from overwriting what the user has just typed.
    connect(this, &FieldLink::refresh, this, [this] {
        if (m_writing)
            return; // the box itself wrote the value it shows
        if (m_refused && editing())
            return; // the refused text waits for the user; a cancelled edit takes it away
        m_refused = false;
        reload();
    });
    reload();
}

void FieldLink::reload()
{
    // m_loading makes userTyped ignore the change signals the show function itself causes, such as
    // setPlainText firing textChanged.
    m_loading = true;
    m_show();
    m_loading = false;
}

QString FieldLink::refusal(const QString &text) const
{
    QString what = QStringLiteral("ЗНАЧЕНИЕ ЭТОГО ВИДА");
    // The message names what the field's type accepts. Unknown fields and other types get a
    // general wording, and the box is named by caption.
    const int fi = m_ds ? m_ds->fieldIndex(m_field) : -1;
    if (fi >= 0) {
        switch (m_ds->field(fi).type) {
        case fb::Type::Integer:
        case fb::Type::SmallInt:
        case fb::Type::BigInt:
            what = QStringLiteral("ТОЛЬКО ЦЕЛОЕ ЧИСЛО");
            break;
        case fb::Type::Float:
        case fb::Type::Double:
            what = QStringLiteral("ТОЛЬКО ЧИСЛО (ДРОБНАЯ ЧАСТЬ ЧЕРЕЗ ЗАПЯТУЮ)");
            break;
        case fb::Type::Date:
            what = QStringLiteral("ТОЛЬКО ДАТУ В ВИДЕ ДД.ММ.ГГГГ");
            break;
        default:
            break;
        }
    }
    return QStringLiteral("В ПОЛЕ «%1» МОЖНО ВВЕСТИ %2. «%3» НЕ ПОДХОДИТ: ИСПРАВЬТЕ ЗНАЧЕНИЕ.")
        .arg(caption(), what, text.trimmed());
}

void FieldLink::userTyped()
{
    if (m_loading || !m_ds)
        return;
    // m_writing is held for the whole call and restored on return, so refreshes caused by this
    // very write do not reload the box.
    const QScopedValueRollback<bool> writing(m_writing, true);
    if (!beginEdit()) {
        // When editing cannot start, the refused mark is dropped and the stored value shown again,
        // discarding the typed text.
        m_writing = false;
        m_refused = false;
        reload();
        return;
    }
    const QString text = m_typed();
    const int fi = m_ds->fieldIndex(m_field);
    QVariant v;
    try {
        // A field the dataset does not know is written as plain text. A known one is converted by
        // coerce, which throws for text its type cannot take.
        v = fi >= 0 ? m_ds->coerce(fi, text) : QVariant(text);
    } catch (const fb::Error &) {
        const bool wasRefused = m_refused;
        m_refused = true;
        // The message appears only on the first refusal in a row and never for a lone sign. Typing
        // "1a" into an integer box shows it, and then "1ab" stays quiet; the next good text clears
        // m_refused.
        if (!looksUnfinished(text) && !wasRefused)
            messages().info(m_control->window(), refusal(text));
        return;
    }
    m_refused = false;
    try {
        write(v);
    } catch (const fb::Error &e) {
        messages().error(m_control->window(), e.message());
    }
}

void FieldLink::leaving()
{
    // When the box is left during an edit with a refused text still in it, the refusal is shown
    // again.
    if (m_refused && editing())
        messages().info(m_control->window(), refusal(m_typed()));
}

// ---------------------------------------------------------------- DbEdit

DbEdit::DbEdit(Dataset *ds, const QString &field, QWidget *parent)
    : BoundText(ds, field, parent), m_check(idcheck::kindOfColumn(field))
{
    // The object name is "ed" followed by the field name.
    setObjectName(QStringLiteral("ed") + field);
    m_link->bindText(
        [this] {
            const Dataset *d = m_link->dataset();
            const int fi = d && d->isOpen() ? d->fieldIndex(m_link->field()) : -1;
            // The box's maximum length follows the field's character length when the field has
            // one.
            if (fi >= 0 && d->field(fi).charLength > 0)
                setMaxLength(d->field(fi).charLength);
            // every keystroke in one box refreshes its record's other boxes: only a changed text is set
            const QString shown = fmt::display(m_link->value());
            if (shown != text()) {
                setText(shown);
                setCursorPosition(0);
            }
            // a stored number that fails its check is marked as soon as it is shown, as it
            // would be when typed
            if (!m_typing)
                markDoubtful();
        },
        [this] { return text(); });
    // textEdited fires only for user edits, not for setText, so a refresh never writes back.
    connect(this, &QLineEdit::textEdited, m_link, &FieldLink::userTyped);
    connect(this, &QLineEdit::textEdited, this, [this] { m_typing = true; });
}

bool DbEdit::doubtful() const
{
    // Only columns with an idcheck kind can be doubtful, and then only when the text fails that
    // check.
    return m_check != idcheck::Kind::None && !idcheck::valid(m_check, text());
}

void DbEdit::left()
{
    BoundText::left();
    m_typing = false;
    markDoubtful();
}

void DbEdit::markDoubtful()
{
    if (m_check == idcheck::Kind::None)
        return;
    const bool bad = doubtful();
    // The box is restyled only when its doubtful state has changed; m_marked makes the first call
    // always set the style and tooltip.
    if (bad == (property("doubtful").toBool()) && m_marked)
        return;
    m_marked = true;
    setProperty("doubtful", bad);
    setStyleSheet(bad ? markedEditStyle(DoubtfulBackground) : QString());
    setToolTip(bad ? QStringLiteral("ПРОВЕРЬТЕ: ") + idcheck::problem(m_check) : QString());
}

// ---------------------------------------------------------------- DbMemo

DbMemo::DbMemo(Dataset *ds, const QString &field, QWidget *parent)
    : BoundText(ds, field, parent)
{
    setObjectName(QStringLiteral("mem") + field);
    setTabChangesFocus(true);
    m_link->bindText([this] { setPlainText(m_link->value().toString()); }, [this] { return toPlainText(); });
    // textChanged also fires on setPlainText, and userTyped skips those calls through m_loading.
    connect(this, &QPlainTextEdit::textChanged, m_link, &FieldLink::userTyped);
}

// ---------------------------------------------------------------- DbRichEdit

DbRichEdit::DbRichEdit(Dataset *ds, const QString &field, QWidget *parent)
    : BoundText(ds, field, parent)
{
    setObjectName(QStringLiteral("rich") + field);
    setTabChangesFocus(true);
    setAcceptRichText(true);
    // The stored text is turned into HTML for showing, and the document is read back as compact
    // HTML for writing.
    m_link->bindText([this] { setHtml(richtext::toHtml(m_link->value().toString())); },
                     [this] { return richtext::compactHtml(document()); });
    connect(this, &QTextEdit::textChanged, m_link, &FieldLink::userTyped);
}

// ---------------------------------------------------------------- RadioGroup

RadioGroup::RadioGroup(const QString &title, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    // Items fill columns top to bottom, and perColumn is the item count divided by the columns,
    // rounded up. With 5 items in 2 columns that gives 3 rows: items 0 to 2 go in column 0 and
    // items 3 and 4 in column 1.
    const int perColumn = (int(items.size()) + columns - 1) / std::max(columns, 1);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        m_group->addButton(b, i);
        m_buttons.push_back(b);
        grid->addWidget(b, i % perColumn, i / perColumn);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // clicked fires on every click, and changed only when the id differs from the last index.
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

// Sets the checked button without emitting anything. An index out of range unchecks all buttons,
// which needs exclusivity off, because an exclusive group keeps one button checked.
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
    // No signal is emitted when the index is already current.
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
        // A NULL or missing value shows no button checked.
        setIndexSilently(v.isValid() && !v.isNull() ? v.toInt() : -1);
    };
    connect(m_link, &FieldLink::refresh, this, load);
    connect(this, &RadioGroup::clicked, this, [this, load](int index) {
        // If editing cannot start, the stored choice is shown again, undoing the click on screen.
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
    // The box is checked only when the stored value converts to 1; NULL and any other number show
    // unchecked.
    auto load = [this] { setChecked(m_link->value().toInt() == 1); };
    connect(m_link, &FieldLink::refresh, this, load);
    connect(this, &QCheckBox::clicked, this, [this, load](bool on) {
        if (!m_link->beginEdit()) {
            load();
            return;
        }
        try {
            // The field is stored as 1 or 0.
            m_link->write(on ? 1 : 0);
        } catch (const fb::Error &e) {
            messages().error(window(), e.message());
        }
    });
    load();
}

DbChoiceBox::DbChoiceBox(Dataset *ds, const QString &field, std::vector<GridChoice> choices, QWidget *parent)
    : QComboBox(parent), m_link(new FieldLink(ds, field, this)), m_choices(std::move(choices))
{
    for (const GridChoice &c : m_choices)
        addItem(c.text);
    auto load = [this] {
        const QVariant v = m_link->value();
        int found = -1;
        // The first matching choice wins, compared by sameChoice.
        for (int i = 0; i < int(m_choices.size()) && found < 0; ++i)
            if (sameChoice(m_choices[i].value, v))
                found = i;
        // Signals are blocked so that addItem and setCurrentIndex emit no change signals while
        // loading.
        const QSignalBlocker block(this);
        if (found < 0 && v.isValid() && !v.isNull()) { // a value outside the list is shown as it is stored
            addItem(v.toString());
            // The added value stays in m_choices, so choosing it later writes the stored value
            // back as it was.
            m_choices.push_back({v, v.toString()});
            found = count() - 1;
        }
        // found stays -1 for NULL, which leaves the box with no current item.
        setCurrentIndex(found);
    };
    connect(m_link, &FieldLink::refresh, this, load);
    connect(this, &QComboBox::activated, this, [this, load](int index) {
        // An index out of range, or an edit that cannot start, reloads the stored value instead of
        // writing.
        if (index < 0 || index >= int(m_choices.size()) || !m_link->beginEdit()) {
            load();
            return;
        }
        try {
            m_link->write(m_choices[index].value);
        } catch (const fb::Error &e) {
            messages().error(window(), e.message());
        }
    });
    load();
}
