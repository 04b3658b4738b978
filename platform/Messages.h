#pragma once
// Message boxes, confirmations and file dialogs go through one service, so that every
// window runs in tests with scripted answers instead of a person at the screen.

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QEvent;

class QWidget;

class MessageService {
public:
    virtual ~MessageService() = default;
    // A plain notice with one OK button.
    virtual void info(QWidget *parent, const QString &text) = 0;
    // An error box (error icon, one OK button); database errors show their own text.
    virtual void error(QWidget *parent, const QString &text) = 0;
    // "ПОДТВЕРЖДЕНИЕ", information icon, Yes/No with No preselected; true only for Yes.
    virtual bool confirm(QWidget *parent, const QString &text) = 0;
    // "ПРЕДУПРЕЖДЕНИЕ" with OK and Cancel; true for OK.
    virtual bool warnOkCancel(QWidget *parent, const QString &text) = 0;
    // A window's close box with unconfirmed work: "ПОДТВЕРЖДЕНИЕ" with ДА (store it, as ОК),
    // НЕТ (drop it, as ОТМЕНА) and ОТМЕНА (back to the window, also Escape).
    enum class Save { Yes, No, Back };
    virtual Save askSave(QWidget *parent, const QString &text) = 0;
    // File dialogs; an empty result means the user cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                                 const QString &filter) = 0;
    virtual QString folderName(QWidget *parent, const QString &caption, const QString &start) = 0;
    // A line of text asked for (caption, what to type, the text offered); empty for ОТМЕНА.
    virtual QString askText(QWidget *parent, const QString &caption, const QString &label, const QString &text) = 0;
    // "ВХОД НА СЕРВЕР": the account for a database on a server, with the last reason it was
    // refused (empty the first time); user comes in with the name to offer. False for ОТМЕНА.
    virtual bool signIn(QWidget *parent, const QString &database, const QString &refused, QString &user,
                        QString &password) = 0;
};

MessageService &messages();

// Runs an action of a window; a database error or an action the program refuses is shown
// in an error box with its own text, and the window goes on. Returns whether it ran through.
bool guarded(QWidget *window, const std::function<void()> &action);
// A window's close box (or the window manager's close) with work not yet confirmed: asks
// `question`; ДА runs `store` (the window's ОК), НЕТ `drop` (its ОТМЕНА), ОТМЕНА goes back to
// the window. The close event itself is always ignored: the window ends through ОК or ОТМЕНА.
void askBeforeClosing(QWidget *window, QEvent *close, const QString &question, const std::function<void()> &store,
                      const std::function<void()> &drop);

// Replaces the service (tests); returns the one that was in force.
MessageService *setMessageService(MessageService *service);

// Real boxes and dialogs of the toolkit.
class WidgetMessageService : public MessageService {
public:
    void info(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    bool confirm(QWidget *parent, const QString &text) override;
    bool warnOkCancel(QWidget *parent, const QString &text) override;
    Save askSave(QWidget *parent, const QString &text) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                         const QString &filter) override;
    QString folderName(QWidget *parent, const QString &caption, const QString &start) override;
    bool signIn(QWidget *parent, const QString &database, const QString &refused, QString &user,
                QString &password) override;
    QString askText(QWidget *parent, const QString &caption, const QString &label, const QString &text) override;
};

// Test double: records every box and answers from a script (Yes/OK when the script is empty).
class ScriptedMessages : public MessageService {
public:
    struct Shown {
        QString kind;  // "info", "error", "confirm", "warn", "ask", "open", "save", "folder"
        QString text;
    };
    std::vector<Shown> shown;
    std::deque<bool> answers;        // for confirm and warnOkCancel
    std::deque<Save> saves;          // for askSave (Yes when empty)
    std::deque<QString> fileNames;   // for the file and folder dialogs, and the texts asked for
    struct Account {
        QString user, password;
    };
    std::deque<Account> accounts;    // for signIn (ОТМЕНА when empty)

    void info(QWidget *, const QString &text) override { shown.push_back({QStringLiteral("info"), text}); }
    void error(QWidget *, const QString &text) override { shown.push_back({QStringLiteral("error"), text}); }
    bool confirm(QWidget *, const QString &text) override
    {
        shown.push_back({QStringLiteral("confirm"), text});
        return next();
    }
    bool warnOkCancel(QWidget *, const QString &text) override
    {
        shown.push_back({QStringLiteral("warn"), text});
        return next();
    }
    Save askSave(QWidget *, const QString &text) override
    {
        shown.push_back({QStringLiteral("ask"), text});
        if (saves.empty())
            return Save::Yes;
        const Save a = saves.front();
        saves.pop_front();
        return a;
    }
    QString openFileName(QWidget *, const QString &caption, const QString &) override
    {
        shown.push_back({QStringLiteral("open"), caption});
        return nextFile();
    }
    QString saveFileName(QWidget *, const QString &caption, const QString &, const QString &) override
    {
        shown.push_back({QStringLiteral("save"), caption});
        return nextFile();
    }
    QString folderName(QWidget *, const QString &caption, const QString &) override
    {
        shown.push_back({QStringLiteral("folder"), caption});
        return nextFile();
    }
    bool signIn(QWidget *, const QString &, const QString &refused, QString &user, QString &password) override
    {
        shown.push_back({QStringLiteral("signin"), refused.isEmpty() ? user : refused});
        if (accounts.empty())
            return false;
        user = accounts.front().user;
        password = accounts.front().password;
        accounts.pop_front();
        return true;
    }
    QString askText(QWidget *, const QString &caption, const QString &, const QString &) override
    {
        shown.push_back({QStringLiteral("text"), caption});
        return nextFile();
    }
    QStringList texts(const QString &kind = {}) const
    {
        QStringList out;
        for (const auto &s : shown)
            if (kind.isEmpty() || s.kind == kind)
                out << s.text;
        return out;
    }

private:
    bool next()
    {
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    QString nextFile()
    {
        if (fileNames.empty())
            return {};
        QString f = fileNames.front();
        fileNames.pop_front();
        return f;
    }
};

// Installs a scripted service for the lifetime of the object.
class ScopedMessages {
public:
    ScopedMessages() : m_previous(setMessageService(&script)) {}
    ~ScopedMessages() { setMessageService(m_previous); }
    ScriptedMessages script;

private:
    MessageService *m_previous;
};
