// The text-module table window over a collection of 5,000 modules with texts of up to 2,000
// characters: opening the window (list read, rows fitted to their wrapped text, shown and
// painted) and reloading its list. Median of several runs on the offscreen platform.
// Run: bench_tbtable [modules]
#include "Missed.h"

#include "frame/QXDB.h"
#include "frame/QXProg.h"
#include "library/TfrmTBTabelle.h"
#include "library/TQXTextbausteine.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"
#include "platform/widgets/UserDoor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSettings>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Seven runs, so the median is the fourth of the seven sorted timings.
constexpr int kRuns = 7;
constexpr int kMaxText = 2000;

// Sorts its own copy and takes the element at size/2, which for an even count is the upper of the
// two middle values; at least one value is needed.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString moduleText(QRandomGenerator& random)
{
    static const QStringList words = {
        QStringLiteral("Der"),       QStringLiteral("Schüler"),    QStringLiteral("arbeitet"),
        QStringLiteral("im"),        QStringLiteral("Unterricht"), QStringLiteral("stets"),
        QStringLiteral("aufmerksam"), QStringLiteral("und"),       QStringLiteral("zeigt"),
        QStringLiteral("großes"),    QStringLiteral("Interesse"),  QStringLiteral("an"),
        QStringLiteral("den"),       QStringLiteral("Themen"),     QStringLiteral("Mathematik,"),
        QStringLiteral("Naturwissenschaften."), QStringLiteral("<Vorname>"), QStringLiteral("Leistungen"),
    };
    // Lengths run from 0 to kMaxText inclusive, so some modules get an empty text.
    const int length = int(random.bounded(kMaxText + 1));
    QString text;
    // Whole words with a trailing space are appended until the length is reached, then cut back;
    // with length 5, "Der " (4) grows to "Der im " (7) and becomes "Der i", so a text may end
    // mid-word.
    while (text.size() < length)
        text += words.at(random.bounded(int(words.size()))) + QLatin1Char(' ');
    text.truncate(length);
    return text;
}

// All modules in one script, so one transaction writes them.
void fill(Database& database, int modules)
{
    // A fixed seed makes every program run write the same texts.
    QRandomGenerator random(20250801);
    QStringList script;
    for (int n = 0; n < modules; ++n) {
        // Every 17th module (0, 17, 34, …) is marked TRUE, areas cycle through F0 to F11 and
        // ratings through 0 to 9; the text goes straight into single quotes, and none of the words
        // holds a quote.
        script.append(QStringLiteral("INSERT INTO Textbausteine (SammlungID, GruppeID, M, KZ, Text, Fachbereich, "
                                     "Wertung) VALUES (1, 0, %1, 'K%2', '%3', 'F%4', %5)")
                          .arg(n % 17 == 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                          .arg(n)
                          .arg(moduleText(random))
                          .arg(n % 12)
                          .arg(n % 10));
    }
    Query query(&database);
    // The statements are joined with ";\n" into one SQL string, so a single execSql runs them all.
    query.setSql(script.join(QStringLiteral(";\n")));
    query.execSql();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int modules = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    QTemporaryDir folder;
    UserDoor::setScripted(true); // no dialog waits; execute returns at once
    // Settings go under the temporary folder, so no user configuration is read or written.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path() + QStringLiteral("/config"));
    // The global program object lives until it is deleted after the collection is finalized.
    QXProgObj = new TQXProg(folder.path() + QStringLiteral("/prog/jwd-zeitbuch"));

    Session session{QString::fromLatin1(QXDBSessionName)};
    Database database{&session, QString::fromLatin1(QXDBDataBaseName)};
    database.setDirectory(folder.path() + QStringLiteral("/db/"));
    QDir().mkpath(database.directory());
    database.connect();
    QXTextbausteineInitialization();
    TQXTextbausteine& collection = *QXTextbausteineObj;
    collection.Setup();
    // This first timing covers only the generated rows and is printed in the header.
    QElapsedTimer clock;
    clock.start();
    fill(database, modules);
    std::printf("== Text-module table window: no reference (target: under 500 ms), %d modules, texts up to %d "
                "characters, median of %d runs, ms (generated in %.0f ms)\n",
                modules, kMaxText, kRuns, double(clock.elapsed()));

    std::vector<double> opening;
    std::vector<double> reloading;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        clock.start();
        // Each run builds a new window, so the opening time includes construction and preparing;
        // the window is destroyed at the end of the run.
        TfrmTBTabelle window(collection);
        window.resize(1000, 700);
        window.prepare();
        window.show();
        QApplication::processEvents(); // the deferred fitting to the shown width and the first paint
        opening.push_back(double(clock.nsecsElapsed()) / 1e6);
        // Only the last run's row count is printed.
        rows = window.sgTB->rowCount();

        // The reload is timed on the already shown window, with processEvents letting the
        // refitting and repaint fall inside the time.
        clock.start();
        window.ShowTBListe();
        QApplication::processEvents();
        reloading.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("rows listed                              %8d\n", rows);
    std::printf("open the window (read, fit, show, paint) %8.1f ms\n", median(opening));
    std::printf("reload the list with fitted rows         %8.1f ms\n", median(reloading));
    // Both medians must stay under 500 ms, and a miss gives exit code 1.
    const bool met = median(opening) < 500 && median(reloading) < 500;
    std::printf("target: each under 500 ms%s\n", missedMark(met));

    // Teardown runs in reverse of setup: collection, then database, then the program object.
    QXTextbausteineFinalization();
    database.disconnect();
    delete QXProgObj;
    QXProgObj = nullptr;
    return met ? 0 : 1;
}
