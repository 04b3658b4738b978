/*
 * Joins a line edit and a calendar button into a date field whose held date, m_date, changes only
 * through setDate. Typing is committed by finishTyping on Enter, or when focus leaves for any
 * reason but a popup or a window switch. Empty text then empties the box or restores the held
 * date, a date that parses becomes the new date, and anything else is kept, marked and reported
 * while m_date stays as it was. datesAreRight lets a window check all its boxes before storing,
 * text not yet left included.
 */
#include "platform/DateBox.h"

#include "platform/CellColours.h"
#include "platform/DoubtfulValues.h"
#include "platform/Messages.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

// m_date starts as the empty date, so a new box shows blank text and isEmpty is true.
DateBox::DateBox(const char *name, bool mayBeEmpty, QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_drop(new QToolButton(this)), m_date(emptyDate()), m_mayBeEmpty(mayBeEmpty)
{
    setObjectName(QString::fromLatin1(name));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit->setObjectName(QString::fromLatin1(name) + QStringLiteral("_text"));
    m_edit->setMaxLength(10);
    // The validator admits only digits, a space and the separators . , / - up to ten characters,
    // so partial and impossible dates get through for parse to judge.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 .,/-]{0,10}")), m_edit));
    m_edit->setPlaceholderText(mayBeEmpty ? QString() : QStringLiteral("ДД.ММ.ГГГГ"));
    m_edit->installEventFilter(this);
    m_drop->setText(QStringLiteral("▾"));
    m_drop->setToolTip(QStringLiteral("Выбрать дату в календаре"));
    m_drop->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_drop);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_drop, &QToolButton::clicked, this, &DateBox::dropCalendar);
    connect(m_edit, &QLineEdit::returnPressed, this, &DateBox::finishTyping);
    display(m_date);
}

QDate DateBox::parse(const QString &text)
{
    const QString t = text.trimmed();
    // The dotted form takes day, month and a two- or four-digit year with any of the four
    // separators, for example 5.3.26 or 05/03/2026. The digits form needs exactly eight digits as
    // DDMMYYYY, for example 05032026.
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,2})[.,/-](\\d{1,2})[.,/-](\\d{2}|\\d{4})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    QRegularExpressionMatch m = dotted.match(t);
    if (!m.hasMatch())
        m = digits.match(t);
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    // Two-digit years land in 2000 to 2099: 26 becomes 2026.
    if (m.captured(3).size() == 2)
        year += 2000;
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    // QDate rejects impossible days such as 31.02. Dates on or before the empty date are refused
    // as well, so the empty date can never be typed.
    return d.isValid() && d > emptyDate() ? d : QDate();
}

void DateBox::display(const QDate &d)
{
    // The empty date and invalid dates show as blank text.
    m_edit->setText(d.isValid() && d != emptyDate() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}

void DateBox::setDate(const QDate &d)
{
    // Anything invalid or not after the empty date is held as the empty date. The mark is cleared
    // and the text redrawn even when the date is unchanged, which throws away a refused text;
    // dateChanged fires only on a real change.
    const QDate v = d.isValid() && d > emptyDate() ? d : emptyDate();
    markNoDate(false);
    display(v);
    if (v == m_date)
        return;
    m_date = v;
    emit dateChanged(v);
}

void DateBox::finishTyping()
{
    const QString typed = m_edit->text().trimmed();
    if (typed.isEmpty()) {
        if (m_mayBeEmpty) {
            setDate(emptyDate());
            return;
        }
        display(m_date); // a period needs its dates: the box keeps the one it held
        return;
    }
    const QDate d = parse(typed);
    if (d.isValid()) {
        setDate(d);
        return;
    }
    // the text stays for the user to put right; the date is still the one held
    markNoDate(true);
    // m_noDate stays set until a later setDate clears it, and datesAreRight depends on that.
    messages().info(window(), noDateText(typed));
}

QString DateBox::noDateText(const QString &typed)
{
    return QStringLiteral("НЕВЕРНАЯ ДАТА: «%1» — ТАКОЙ ДАТЫ НЕТ. ВВЕДИТЕ ДАТУ В ВИДЕ ДД.ММ.ГГГГ, НАПРИМЕР 31.01.2026.").arg(typed);
}

void DateBox::markNoDate(bool on)
{
    m_noDate = on;
    m_edit->setStyleSheet(on ? markedEditStyle(DoubtfulBackground) : QString());
    m_edit->setToolTip(on ? QStringLiteral("НЕВЕРНАЯ ДАТА") : QString());
}

bool datesAreRight(QWidget *window)
{
    for (DateBox *box : window->findChildren<DateBox *>()) {
        // a text typed and not yet left counts as well
        const QString typed = box->lineEdit()->text().trimmed();
        // A box passes when it holds no refused text and its current text is empty or parses. The
        // first failing box gets the message, the focus and its text selected, and the boxes after
        // it are not checked.
        if (!box->holdsNoDate() && (typed.isEmpty() || DateBox::parse(typed).isValid()))
            continue;
        messages().info(window, DateBox::noDateText(typed));
        box->lineEdit()->setFocus(Qt::OtherFocusReason);
        box->lineEdit()->selectAll();
        return false;
    }
    return true;
}

bool DateBox::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_edit) {
        if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(e)->reason();
            // a message box or the calendar taking the focus is not the user leaving the box
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                finishTyping();
        } else if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            // Alt+Down opens the calendar and the key is consumed, so the edit never sees it.
            if ((k->modifiers() & Qt::AltModifier) && k->key() == Qt::Key_Down) {
                dropCalendar();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void DateBox::dropCalendar()
{
    // The calendar is a Qt::Popup child deleted when it closes; opening it takes the focus with
    // the popup reason, which the event filter does not treat as leaving the box.
    auto *popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto *l = new QVBoxLayout(popup);
    l->setContentsMargins(0, 0, 0, 0);
    auto *cal = new QCalendarWidget(popup);
    cal->setGridVisible(true);
    const QDate shown = parse(m_edit->text());
    // The calendar opens on the typed date if the text parses, on the system date for an empty
    // box, and otherwise on the held date.
    cal->setSelectedDate(shown.isValid() ? shown : (isEmpty() ? QDate::currentDate() : m_date));
    l->addWidget(cal);
    // a click or Enter on a day takes it
    const auto take = [this, popup](const QDate &d) {
        setDate(d);
        popup->close();
        // Focus goes back to the edit so typing can go on.
        m_edit->setFocus(Qt::PopupFocusReason);
    };
    connect(cal, &QCalendarWidget::clicked, popup, take);
    connect(cal, &QCalendarWidget::activated, popup, take);
    // The popup is placed just under the box, lined up with its left edge.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    cal->setFocus();
}
