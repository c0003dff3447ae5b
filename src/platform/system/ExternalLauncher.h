#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Every start of another program (a file or web address handed to the desktop with
// xdg-open, a program started with arguments) passes here. Arguments always travel
// as a list, never through a shell. A start counts only when the program says so:
// it ended with status 0, or it still runs after the wait limit (xdg-open may wait
// for the program it opened).
class ExternalLauncher {
public:
    enum class Kind { OpenUrl, StartProgram };
    struct Request {
        Kind kind = Kind::OpenUrl;
        QUrl url;              // OpenUrl
        QString program;       // StartProgram: a name found on the PATH or a full path
        QStringList arguments; // StartProgram
    };
    // NotFound: the program (for OpenUrl: xdg-open) is not installed.
    // Failed: it could not be run, crashed or ended with an error status.
    enum class Result { Started, NotFound, Failed };
    struct Outcome {
        Outcome(Result r = Result::Failed, int code = 0) : result(r), exitCode(code) {}
        bool started() const { return result == Result::Started; }
        Result result;
        int exitCode; // Failed: the program's exit status, -1 when it did not end normally
    };

    // How long a start waits for the program's answer.
    static constexpr int WaitLimitMs = 3000;

    static Outcome launch(const Request& request);
};
