#pragma once
// A picture of a record (signature and stamp, letterhead, counterparty, goods item, line)
// with its buttons: load from a file into the picture folder, remove, open, show in folder.

#include <QGroupBox>

#include <functional>

class Dataset;
class QLabel;
class QPushButton;

class PictureBox : public QGroupBox {
    Q_OBJECT
public:
    struct Captions {
        QString load = QStringLiteral("ЗАГРУЗИТЬ");
        QString remove = QStringLiteral("УДАЛИТЬ");
        QString open = QStringLiteral("ОТКРЫТЬ");
        QString folder = QStringLiteral("ПАПКА");
        bool removeDeletesFile = true; // "ОЧИСТИТЬ" of a line keeps the file
    };

    PictureBox(const QString &title, Dataset *ds, const QString &field, QSize imageSize, const Captions &captions,
               QWidget *parent = nullptr);

    QLabel *image() const { return m_image; }
    QPushButton *btnLoad, *btnRemove, *btnOpen, *btnFolder;

    // Shows the picture of the current record; a file that is gone is said once when asked.
    void reload(bool reportMissing = false);
    void loadPicture();
    void removePicture();
    void openPicture();
    void showFolder();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString reference() const;
    Dataset *m_ds;
    QString m_field;
    QLabel *m_image;
    bool m_removeDeletes;
};
