#include "platform/Keyboard.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

bool takesTab(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->isWindow();
}

// The children of a container as a reader meets them: rows from the top, each row from the left.
std::vector<QWidget *> inReadingOrder(QWidget *container)
{
    std::vector<QWidget *> kids;
    for (QObject *o : container->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && !w->isWindow() && !w->isHidden())
            kids.push_back(w);
    }
    std::stable_sort(kids.begin(), kids.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    std::vector<QWidget *> out;
    std::size_t i = 0;
    while (i < kids.size()) {
        // a row: everything whose middle lies within the height of the row's first control
        const QRect first = kids[i]->geometry();
        std::size_t j = i + 1;
        while (j < kids.size() && kids[j]->geometry().center().y() <= first.bottom())
            ++j;
        std::stable_sort(kids.begin() + long(i), kids.begin() + long(j), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        out.insert(out.end(), kids.begin() + long(i), kids.begin() + long(j));
        i = j;
    }
    return out;
}

void collect(QWidget *container, std::vector<QWidget *> &chain)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(container)) {
        // the tab strip, then the page on show; the other pages follow when they are shown
        for (QObject *o : tabs->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && takesTab(w) && !qobject_cast<QStackedWidget *>(w))
                chain.push_back(w);
        for (int i = 0; i < tabs->count(); ++i)
            collect(tabs->widget(i), chain);
        return;
    }
    for (QWidget *w : inReadingOrder(container)) {
        if (takesTab(w) || qobject_cast<QAbstractScrollArea *>(w)) {
            if (takesTab(w))
                chain.push_back(w);
            continue; // a grid, a date box, a list: one stop, whatever it holds
        }
        collect(w, chain);
    }
}

// Tab goes through the controls of a container in the order a reader meets them.
void linkInOrder(QWidget *container)
{
    std::vector<QWidget *> chain;
    collect(container, chain);
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

class KeyboardRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            auto *b = qobject_cast<QAbstractButton *>(o);
            const bool plain = k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier;
            if (b && plain && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && b->hasFocus() && b->isEnabled()
                && !b->isCheckable()) {
                b->click();
                return true;
            }
        } else if (e->type() == QEvent::Show) {
            auto *w = qobject_cast<QWidget *>(o);
            // a tab page is laid out only when it first shows: its own chain is ordered then
            if (w && qobject_cast<QStackedWidget *>(w->parentWidget()) && w->parentWidget()->parentWidget()
                && qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()) && !w->property("tabsOrdered").toBool()) {
                w->setProperty("tabsOrdered", true);
                linkInOrder(w);
            }
            if (w && w->isWindow() && (qobject_cast<QDialog *>(w) || qobject_cast<QMainWindow *>(w))
                && !w->property("tabsOrdered").toBool()) {
                w->setProperty("tabsOrdered", true);
                orderTabs(w);
            } else if (w && !w->isWindow() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
                // a panel shown only in some modes (the proposal's picture) was left out of the chain
                // while hidden and would be reached last: the window's chain is ordered again once
                // the layout has placed it
                QWidget *window = w->window();
                if (window->property("tabsOrdered").toBool() && !window->property("tabsPending").toBool()) {
                    window->setProperty("tabsPending", true);
                    QTimer::singleShot(0, window, [window] {
                        window->setProperty("tabsPending", false);
                        orderTabs(window);
                    });
                }
            }
        }
        return false;
    }
};

} // namespace

void installKeyboardRules()
{
    static KeyboardRules *rules = nullptr;
    if (rules || !qApp)
        return;
    rules = new KeyboardRules(qApp);
    qApp->installEventFilter(rules);
}

void orderTabs(QWidget *window)
{
    // the layout must have placed the controls before their places are read
    if (window->layout())
        window->layout()->activate();
    linkInOrder(window);
}
