/*
 * Shows and manages one picture field of the current Dataset record. The constructor lays out a
 * fixed-size label and four buttons wired to loadPicture, removePicture, openPicture and
 * showFolder; a double-click on the label goes through eventFilter to load or open. Each action
 * reads the field's reference, turns it into a path under the working directory through pictures,
 * and writes changes straight into the dataset, putting the record into edit mode but not posting
 * it.
 */
#include "platform/PictureBox.h"

#include "data/DataModule.h"
#include "platform/Buttons.h"
#include "platform/Messages.h"
#include "data/Pictures.h"
#include "platform/Shell.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QGridLayout>
#include <QVBoxLayout>

PictureBox::PictureBox(const QString &title, Dataset *ds, const QString &field, QSize imageSize, const Captions &captions,
                       QWidget *parent)
    : QGroupBox(title, parent), m_ds(ds), m_field(field), m_removeDeletes(captions.removeDeletesFile)
{
    auto *layout = new QVBoxLayout(this);
    m_image = new QLabel(this);
    m_image->setFixedSize(imageSize);
    m_image->setFrameShape(QFrame::StyledPanel);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setToolTip(QStringLiteral("Двойной щелчок: открыть изображение или загрузить его"));
    // The label's events reach this box first, which is how a double-click on it gets to
    // eventFilter.
    m_image->installEventFilter(this);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    auto *buttons = new QGridLayout;
    btnLoad = makeButton(this, nullptr, captions.load, QStringLiteral("Загрузить изображение"));
    btnRemove = makeButton(this, nullptr, captions.remove, QStringLiteral("Очиситить изображение"));
    btnOpen = makeButton(this, nullptr, captions.open, QStringLiteral("Открыть изображение"));
    btnFolder = makeButton(this, nullptr, captions.folder, QStringLiteral("Открыть папку с изображением"));
    buttons->addWidget(btnLoad, 0, 0);
    buttons->addWidget(btnRemove, 0, 1);
    buttons->addWidget(btnOpen, 1, 0);
    buttons->addWidget(btnFolder, 1, 1);
    layout->addLayout(buttons);
    connect(btnLoad, &QPushButton::clicked, this, &PictureBox::loadPicture);
    connect(btnRemove, &QPushButton::clicked, this, &PictureBox::removePicture);
    connect(btnOpen, &QPushButton::clicked, this, &PictureBox::openPicture);
    connect(btnFolder, &QPushButton::clicked, this, &PictureBox::showFolder);
}

QString PictureBox::reference() const
{
    // Empty when the dataset is closed or has no record, so reload, openPicture and showFolder
    // then do nothing.
    return m_ds->isOpen() && !m_ds->isEmpty() ? m_ds->str(m_field).trimmed() : QString();
}

void PictureBox::reload(bool reportMissing)
{
    const QString ref = reference();
    // Cleared first, so a record without a picture, or with a file that cannot be read, never
    // keeps the previous record's image.
    m_image->clear();
    if (ref.isEmpty())
        return;
    const QString path = pictures::resolve(dm().workingDir(), ref);
    const QPixmap pm(path);
    if (pm.isNull()) {
        if (reportMissing)
            messages().info(window(), QStringLiteral("ФАЙЛ ИЗОБРАЖЕНИЯ %1 НЕ НАЙДЕН ИЛИ НЕ ЧИТАЕТСЯ.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // the picture fills the whole box, as it will on the printed form
    m_image->setPixmap(pm.scaled(m_image->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void PictureBox::loadPicture()
{
    if (!m_ds->isOpen() || m_ds->isEmpty())
        return;
    const QString file = messages().openFileName(window(), QStringLiteral("ВЫБОР ИЗОБРАЖЕНИЯ"), pictures::dialogFilter());
    if (file.isEmpty())
        return;
    try {
        // The chosen file is stored under the current record's KOD, and the reference returned is
        // what goes into the field.
        const QString ref = pictures::store(dm().workingDir(), m_ds->integer(QStringLiteral("KOD")), file);
        // edit is called only when the record is not already being edited; the change is not
        // posted here.
        if (!m_ds->inEditMode())
            m_ds->edit();
        m_ds->setValue(m_field, ref);
        // reload(true) tells at once if the stored file cannot be read back.
        reload(true);
    } catch (const fb::Error &e) {
        messages().error(window(), e.message());
    } catch (const std::exception &e) {
        messages().error(window(), QString::fromStdString(e.what()));
    }
}

void PictureBox::removePicture()
{
    if (!m_ds->isOpen() || m_ds->isEmpty())
        return;
    try {
        // With removeDeletesFile false the file stays in the picture folder and only the field is
        // cleared; the file goes before the field, so a database error while removing it leaves
        // the reference in place.
        if (m_removeDeletes)
            pictures::removeFile(dm().workingDir(), reference());
        if (!m_ds->inEditMode())
            m_ds->edit();
        m_ds->setValue(m_field, QString());
        m_image->clear();
    } catch (const fb::Error &e) {
        messages().error(window(), e.message());
    }
}

void PictureBox::openPicture()
{
    const QString ref = reference();
    if (!ref.isEmpty())
        openOrTell(window(), pictures::resolve(dm().workingDir(), ref));
}

void PictureBox::showFolder()
{
    const QString ref = reference();
    if (!ref.isEmpty())
        showInFolderOrTell(window(), pictures::resolve(dm().workingDir(), ref));
}

bool PictureBox::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_image && e->type() == QEvent::MouseButtonDblClick) {
        if (reference().isEmpty())
            loadPicture();
        else
            openPicture();
        // Returning true consumes the double-click; every other event goes on to QGroupBox.
        return true;
    }
    return QGroupBox::eventFilter(o, e);
}
