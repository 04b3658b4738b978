#include "app/Startup.h"

#include "app/AutoBackup.h"
#include "app/ExitOnSignal.h"
#include "app/FirstRun.h"
#include "documents/TfrmAbout.h"
#include "data/DataModule.h"
#include "data/Format.h"
#include "data/Steps.h"
#include "data/OpenFailure.h"
#include "data/ServerLogin.h"
#include "documents/TfrmMain.h"
#include "platform/Keyboard.h"
#include "platform/ScreenFit.h"
#include "report/Template.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

const QString ConnectionFailureText = QStringLiteral(
    "ОШИБКА СВЯЗИ С БАЗОЙ ДАННЫХ: ПРОВЕРЬТЕ НАЛИЧИЕ ФАЙЛА KVORA1.5.GDB ИЛИ ФУНКЦИОНАЛЬНОСТЬ FIREBIRD. "
    "ЗА ДОПОЛНИТЕЛЬНОЙ СПРАВКОЙ ОБРАЩАЙТЕСЬ К РАЗРАБОТЧИКУ.");

Program::~Program()
{
    // Exit: the main window saves its settings and commits while the connection is open;
    // then the data module disconnects.
    about.reset();
    mainWindow.reset();
    dataModule.reset();
}

void initResources()
{
    // the library is static: its resources are registered by hand
    Q_INIT_RESOURCE(about);
    report::initResources();
}

namespace {

// The words of the file dialogs' list that the toolkit's Russian translation lacks.
class FileListWords : public QTranslator {
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const QHash<QByteArray, QString> words = {
            {"Folder", QStringLiteral("Папка")},   {"File Folder", QStringLiteral("Папка")},
            {"Drive", QStringLiteral("Диск")},     {"File", QStringLiteral("Файл")},
            {"%1 File", QStringLiteral("Файл %1")}, {"Shortcut", QStringLiteral("Ярлык")},
            {"Alias", QStringLiteral("Псевдоним")}};
        return words.value(QByteArray(source));
    }
    bool isEmpty() const override { return false; }
};

} // namespace

QString versionText()
{
    return QStringLiteral("%1 (tallyvo) %2\n").arg(ProgramTitle, QString::fromLatin1(TALLYVO_VERSION));
}

QString commandLineHelp()
{
    return QStringLiteral(
        "Использование: tallyvo [ПАПКА_ФИРМЫ | ФАЙЛ.GDB]\n"
        "%1: реестр сделок и документы на бланках Республики Казахстан.\n"
        "\n"
        "Программа работает в папке фирмы: в названной в командной строке (или в папке файла базы);\n"
        "в текущей, если в ней лежит база KVORA1.5.GDB; иначе с фирмой, открытой последней (окно\n"
        "«ФИРМЫ»); иначе в ~/Tallyvo. Если в папке еще нет базы, программа\n"
        "предлагает создать пустую базу или базу с примером.\n"
        "\n"
        "Параметры:\n"
        "  -h, --help     эта справка\n"
        "  -v, --version  версия программы\n"
        "\n"
        "Окружение:\n"
        "  TALLYVO_DATABASE  база на сервере Firebird: сервер:/путь/KVORA1.5.GDB\n"
        "\n"
        "Работа без окна (печать, отчеты, загрузка, копии): tallyvo-cli --help; man tallyvo.\n")
        .arg(ProgramTitle);
}

void setUpApplication()
{
    fmt::keepLibraryNumbersNeutral();
    initResources();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Kazakhstan));
    QApplication::setApplicationName(ProgramTitle);
    // the desktop entry's icon on every window and in the task bar
    QApplication::setWindowIcon(programIcon());
    // One compact, metric-stable face everywhere, so that captions and saved column widths
    // look alike on every desktop.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(9);
    QApplication::setFont(font);
    installKeyboardRules();
    installScreenFit();
    // the toolkit's own dialogs and buttons (files, printing, page setup) speak Russian
    static QTranslator toolkit;
    if (toolkit.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkit);
    static FileListWords fileList;
    QApplication::installTranslator(&fileList);
}

namespace {

// On a server each user signs in with an account of her own, asked again until the server
// takes it or the user gives up; the name is offered at the next start, the password is
// kept only in memory. False for ОТМЕНА.
bool signInToServer(const QString &databasePath)
{
    QSettings settings(QStringLiteral("tallyvo"), QStringLiteral("tallyvo"));
    const QString key = QStringLiteral("servers/%1/user").arg(QString::fromLatin1(databasePath.toUtf8().toBase64()));
    QString user = settings.value(key).toString();
    QString refused;
    for (;;) {
        QString password;
        if (!messages().signIn(nullptr, databasePath, refused, user, password))
            return false;
        serverlogin::remember(databasePath, {user, password});
        try {
            fb::Connection probe;
            serverlogin::attach(probe, databasePath);
        } catch (const fb::Error &e) {
            if (!serverlogin::refusedAccount(e))
                return true; // no server, no database: told as at any start
            refused = openFailureReason(databasePath, e.message());
            continue;
        }
        settings.setValue(key, user);
        return true;
    }
}

} // namespace

std::unique_ptr<Program> startProgram(const QString &workingDir, const QString &databasePath, bool showSplash)
{
    if (fb::onServer(databasePath) && !signInToServer(databasePath))
        return nullptr;
    auto program = std::make_unique<Program>();
    std::unique_ptr<TfrmAbout> splash;
    if (showSplash) {
        splash = std::make_unique<TfrmAbout>();
        splash->showAsSplash();
        listenToSteps([s = splash.get()](const QString &step) { s->showStep(step); });
    }
    struct StopListening {
        ~StopListening() { listenToSteps({}); }
    } stopListening;
    program->dataModule = std::make_unique<DataModule>();
    try {
        program->dataModule->start(workingDir, databasePath, [](const QString &text) {
            keepSignalHandlers();
            messages().error(nullptr, text);
        });
    } catch (const fb::Error &e) {
        keepSignalHandlers();
        splash.reset();
        messages().error(nullptr, ConnectionFailureText + QStringLiteral("\n\n")
                                      + openFailureReason(program->dataModule->databasePath(), e.message()));
        return nullptr;
    }
    keepSignalHandlers();
    splash.reset();
    program->mainWindow = std::make_unique<TfrmMain>();
    program->about = std::make_unique<TfrmAbout>(program->mainWindow.get());
    program->mainWindow->setAboutWindow(program->about.get());
    return program;
}

std::unique_ptr<Program> openFirm(const firms::Firm &firm, bool showSplash, bool *left)
{
    if (left)
        *left = false;
    if (!firm.onServer()) {
        // a firm restored from a copy in its own folder takes its place before anything opens it
        if (!finishRestoredFirm(firm.folder))
            return nullptr;
        if (firm.database.isEmpty() && !prepareFirmFolder(firm.folder)) {
            if (left)
                *left = true;
            return nullptr;
        }
    }
    QDir::setCurrent(firm.folder);
    auto program = startProgram(firm.folder, firm.database, showSplash);
    if (!program)
        return nullptr;
    firms::Firm opened = firm;
    Dataset *rek = program->dataModule->DSetRekvizity;
    if (rek->isOpen() && !rek->isEmpty()) {
        opened.name = rek->str(QStringLiteral("NAMEORG")).trimmed();
        opened.tin = rek->str(QStringLiteral("BINIIN")).trimmed();
    }
    opened.opened = QDateTime::currentDateTime();
    firms::remember(opened);
    return program;
}

void closeFirm(std::unique_ptr<Program> &program)
{
    if (!program)
        return;
    // everything is committed when the windows are gone; then the books are backed up
    program->about.reset();
    program->mainWindow.reset();
    if (program->dataModule)
        backUpOnExit(*program->dataModule);
    program.reset();
}
