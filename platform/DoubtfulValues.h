#pragma once
// БИН/ИИН, ИИК and БИК values that fail their check digits are not refused: before a
// window saves, the user is asked once whether to keep them as typed or go back.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

// The background of a box or a cell whose number fails its check.
inline const QColor DoubtfulBackground(0xff, 0xd8, 0xd8);

struct DoubtfulValue {
    QString caption;          // as the user sees the box or the column
    QString value;
    QPointer<QWidget> where;  // where the user goes back to
};

// The bound boxes of a window whose value the user changed in this edit and that fail
// their check; a field shown in several boxes counts once, by the box on the screen.
std::vector<DoubtfulValue> doubtfulBoxes(QWidget *window);

// Asks once, naming each field and value: true to save as it is (Да); on Нет (the
// default) the focus goes back to the first of them.
bool keepDoubtfulValues(QWidget *window, const std::vector<DoubtfulValue> &values);
