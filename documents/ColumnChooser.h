#pragma once
// The register's column chooser: a check list that shows one line while it does not have
// the focus and opens over the register to show every item while it has it.

#include <QListWidget>

class ColumnChooser : public QListWidget {
    Q_OBJECT
public:
    ColumnChooser(const QStringList &items, QWidget *parent);

    bool isTicked(int index) const;
    // Ticks or unticks from code, without the user's signal.
    void setTicked(int index, bool on);
    int collapsedHeight() const;
    int expandedHeight() const;
    bool expanded() const { return m_expanded; }

signals:
    // The user ticked or unticked an item.
    void itemTicked(int index);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void setExpanded(bool on);
    bool m_quiet = false;
    bool m_expanded = false;
};
