/*
 * Sends every dialog through one replaceable MessageService: messages() returns the installed one
 * or, when none is installed, a single WidgetMessageService built on first use. guarded and
 * askBeforeClosing are built on it, turning exceptions from window actions into error boxes and a
 * close request into a store, drop or go-back choice. The widget methods give each box Russian
 * button texts and fixed default and Escape buttons.
 */
#include "platform/Messages.h"

#include "data/DataModule.h"
#include "data/fb/fb.h"
#include "platform/SignInDialog.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

WidgetMessageService &widgetService()
{
    // Function-local static: built on the first call, then one instance for the whole run.
    static WidgetMessageService s;
    return s;
}

// Null while no test service is installed; only setMessageService changes it.
MessageService *g_service = nullptr;

// A notice is titled with the program's name alone, never the firm's.
QString title()
{
    return QApplication::applicationName();
}

} // namespace

MessageService &messages()
{
    return g_service ? *g_service : widgetService();
}

bool guarded(QWidget *window, const std::function<void()> &action)
{
    // fb::Error is caught before std::exception so database errors keep their own text handling;
    // exceptions of other types are not caught here.
    try {
        action();
        return true;
    } catch (const fb::Error &e) {
        // the engine tells a full disk in English: the user is told what it means and what to do
        const bool untold = e.isDiskFull() && !e.message().contains(DiskFullAdvice);
        messages().error(window, untold ? QStringLiteral("ДЕЙСТВИЕ НЕ ВЫПОЛНЕНО. ") + DiskFullAdvice
                                              + QStringLiteral(", И ПОВТОРИТЕ ЕГО.\n") + e.message()
                                        : e.message());
    } catch (const std::exception &e) {
        messages().error(window, QString::fromUtf8(e.what()));
    }
    return false;
}

MessageService *setMessageService(MessageService *service)
{
    // A plain pointer swap with no ownership: the caller keeps its service alive while installed
    // and puts back the returned one, as ScopedMessages does.
    MessageService *old = g_service;
    g_service = service;
    return old;
}

void WidgetMessageService::info(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    box.exec();
}

void WidgetMessageService::error(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    box.exec();
}

bool WidgetMessageService::confirm(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("ПОДТВЕРЖДЕНИЕ"), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("ДА"));
    box.button(QMessageBox::No)->setText(QStringLiteral("НЕТ"));
    // No is both the default and the Escape answer, so neither Enter nor Escape confirms.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void askBeforeClosing(QWidget *window, QEvent *close, const QString &question, const std::function<void()> &store,
                      const std::function<void()> &drop)
{
    // Ignored before asking, so the window stays open whatever the answer; it ends only if store
    // or drop closes it.
    close->ignore();
    switch (messages().askSave(window, question)) {
    // Run through guarded, so a failing store or drop shows its error and leaves the window open.
    case MessageService::Save::Yes: guarded(window, store); break;
    case MessageService::Save::No: guarded(window, drop); break;
    case MessageService::Save::Back: break;
    }
}

MessageService::Save WidgetMessageService::askSave(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("ПОДТВЕРЖДЕНИЕ"), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("ДА"));
    box.button(QMessageBox::No)->setText(QStringLiteral("НЕТ"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("ОТМЕНА"));
    // Enter stores; Escape gives Cancel, which, like any answer other than Yes or No, maps to
    // Back.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    return answer == QMessageBox::Yes ? Save::Yes : answer == QMessageBox::No ? Save::No : Save::Back;
}

bool WidgetMessageService::warnOkCancel(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ПРЕДУПРЕЖДЕНИЕ"), text, QMessageBox::Ok | QMessageBox::Cancel,
                    parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("ОТМЕНА"));
    box.setEscapeButton(QMessageBox::Cancel);
    // Escape returns false; only the OK button returns true.
    return box.exec() == QMessageBox::Ok;
}

QString WidgetMessageService::openFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString WidgetMessageService::saveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                                           const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

QString WidgetMessageService::folderName(QWidget *parent, const QString &caption, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, caption, start);
}

bool WidgetMessageService::signIn(QWidget *parent, const QString &database, const QString &refused, QString &user,
                                  QString &password)
{
    SignInDialog dialog(database, refused, user, parent);
    // user and password are written only on acceptance; on ОТМЕНА both keep what the caller passed
    // in.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    user = dialog.user();
    password = dialog.password();
    return true;
}

QString WidgetMessageService::askText(QWidget *parent, const QString &caption, const QString &label, const QString &text)
{
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, text, &ok);
    // Surrounding spaces are dropped; a cancel returns a null string, which callers see as empty.
    return ok ? typed.trimmed() : QString();
}
