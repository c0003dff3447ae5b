#pragma once

#include "BenchProgram.h"
#include "ChronicleGenerator.h"

#include <QApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

// The exchange steps a benchmark runs as processes of its own (this program again, with the
// step as its first argument), so that each is timed and its peak memory taken whole: from the
// start of the process to its end, the database opened inside.
//   --export <home> <file.xml>         DBExportXML of every event of <home>/Daten/Quelle
//   --export-sqlite <home> <file.db>   DBExportSQLite of every event of it
//   --import <home> <file.xml>         DBImportXMLFile into <home>/Daten/Ziel, made empty first
//   --reimport <home> <file.xml>       the same into Ziel as it is
//                                      (both print the number of events Ziel holds after it)
//   --idle                             the program's start and nothing more
//   --write-chronicle <folder> <n>     a generated chronicle (set-up, not timed)
namespace ExchangeSteps {

inline int exportXml(const QString& home, const QString& xml)
{
    const BenchProgram program(home, home + QStringLiteral("/Daten/"));
    return BenchProgram::open(QStringLiteral("Quelle")) && dmData->DBExportXML(xml, 0, 0, {}, {}, false, false) ? 0 : 1;
}

inline int exportSqlite(const QString& home, const QString& db)
{
    const BenchProgram program(home, home + QStringLiteral("/Daten/"));
    return BenchProgram::open(QStringLiteral("Quelle")) && dmData->DBExportSQLite(db, 0, 0, {}, {}, false, false) ? 0
                                                                                                                   : 1;
}

inline int importXml(const QString& home, const QString& xml, bool intoEmpty)
{
    const QString dataDir = home + QStringLiteral("/Daten/");
    const BenchProgram program(home, dataDir);
    if (intoEmpty)
        BenchProgram::emptyDatabase(dataDir + QStringLiteral("Ziel"));
    if (!BenchProgram::open(QStringLiteral("Ziel")) || !dmData->DBImportXMLFile(xml) ||
        dmData->tbDaten.recordCount() == 0)
        return 1;
    std::printf("%d\n", dmData->tbDaten.recordCount()); // the events the database holds after it
    return 0;
}

// True when step names a step that wants the program's GUI application.
inline bool wantsApplication(const QString& step)
{
    static const QStringList steps{QStringLiteral("--export"), QStringLiteral("--export-sqlite"),
                                   QStringLiteral("--import"), QStringLiteral("--reimport"), QStringLiteral("--idle")};
    return steps.contains(step);
}

// Runs the step of args (the application made as wantsApplication says); nothing when args
// name none of these steps.
inline std::optional<int> run(const QStringList& args)
{
    const QString step = args.value(1);
    if (step == QLatin1String("--export"))
        return exportXml(args.at(2), args.at(3));
    if (step == QLatin1String("--export-sqlite"))
        return exportSqlite(args.at(2), args.at(3));
    if (step == QLatin1String("--import") || step == QLatin1String("--reimport"))
        return importXml(args.at(2), args.at(3), step == QLatin1String("--import"));
    if (step == QLatin1String("--idle"))
        return 0;
    if (step == QLatin1String("--write-chronicle")) {
        ChronicleGenerator::writeChronicle(args.at(2), args.at(3).toInt());
        return 0;
    }
    return std::nullopt;
}

// The GUI application the program's modules want, offscreen unless told otherwise.
inline void useOffscreenDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace ExchangeSteps
