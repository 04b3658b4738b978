#pragma once
// Helpers for driving windows from tests.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

// Types text into a widget as key presses, Cyrillic included.
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Replaces what a line box holds, as a user does: into the box, select all, type.
inline void retypeText(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    typeText(box, text);
}

// Finds a child widget by its object name, failing loudly in the test when absent.
template <typename T> T *child(QWidget *parent, const QString &name)
{
    T *w = parent->findChild<T *>(name);
    if (!w)
        qFatal("no child %s", qPrintable(name));
    return w;
}
