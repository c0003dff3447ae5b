// A second program on a database folder, for the tests of two programs at once: it opens the
// event table as the main window does (table and event rules on a database of its own) and
//   hold <folder> [password]        keeps it open until its input ends;
//   step <folder> [password]        keeps it open and saves an event for each line of its input;
//   save <folder> <n> [password]    saves n events, keeping the table open;
//   reopen <folder> <n> [password]  saves n events, opening and closing the table for each.
// It prints "bereit" once the table is open (for save and reopen: before the first save), then
// "ok <title>" for each save that post() reported done and "fehler <title>: <reason>" otherwise.
#include "database/EventRules.h"
#include "database/EventTable.h"
#include "database/TQXZeitbuch.h"
#include "frame/Qxdate.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/SilentAbort.h"
#include "platform/dataset/Table.h"
#include "platform/widgets/UserDoor.h"

#include <QCoreApplication>
#include <QThread>

#include <iostream>

namespace {

struct Program {
    explicit Program(const QString& folder, const QString& password)
    {
        session.addPassword(password);
        database.setDirectory(folder);
        database.setBusyTimeout(2000);
        database.connect();
        rules.bind(table);
        table.setTableName(QLatin1String(EventTable::FileName));
    }
    void open()
    {
        table.open();
        rules.bindFields(table);
    }
    void save(const QString& title)
    {
        table.append();
        table.fieldByName(QStringLiteral("Ereignis")).setAsString(title);
        table.post();
    }

    TQXZeitbuch settings;
    EventRules rules{settings};
    Session session;
    Database database{&session};
    Table table{&database};
};

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

QString reason(const std::exception& error)
{
    if (const auto* engine = dynamic_cast<const EngineError*>(&error))
        return engine->message();
    if (dynamic_cast<const SilentAbort*>(&error))
        return UserDoor::shown().isEmpty() ? QStringLiteral("abgebrochen") : UserDoor::lastShown().text;
    return QString::fromUtf8(error.what());
}

void saveOne(Program& program, int number, bool reopen)
{
    const QString title = QStringLiteral("Speicherung %1").arg(number);
    UserDoor::clear();
    try {
        if (reopen)
            program.open();
        program.save(title);
        say(QStringLiteral("ok ") + title);
    } catch (const std::exception& error) {
        if (program.table.state() == DatasetState::Insert)
            program.table.cancel();
        say(QStringLiteral("fehler ") + title + QStringLiteral(": ") + reason(error).simplified());
    }
    if (reopen && program.table.isActive())
        program.table.close();
}

int saveEvents(Program& program, int count, bool reopen)
{
    say(QStringLiteral("bereit"));
    for (int i = 1; i <= count; ++i) {
        saveOne(program, i, reopen);
        QThread::msleep(15);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return 2;
    const QString mode = args.at(0);
    const bool counted = mode != QLatin1String("hold") && mode != QLatin1String("step");
    const QString password = args.value(counted ? 3 : 2);
    UserDoor::setScripted(true);
    Qxdate::initialize();
    try {
        Program program(args.at(1), password);
        if (!counted || mode == QLatin1String("save"))
            program.open();
        if (!counted) {
            say(QStringLiteral("bereit"));
            std::string line;
            for (int number = 1; std::getline(std::cin, line); ++number)
                if (mode == QLatin1String("step"))
                    saveOne(program, number, false);
            return 0;
        }
        return saveEvents(program, args.value(2).toInt(), mode == QLatin1String("reopen"));
    } catch (const std::exception& error) {
        say(QStringLiteral("fehler beim Öffnen: ") + reason(error));
        return 1;
    }
}
