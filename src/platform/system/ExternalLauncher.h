#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Every start of another program (a file or web address handed to the desktop,
// a program started with arguments) passes here. Arguments always travel as a
// list, never through a shell. Tests install a hook that records the request
// instead of launching anything.
class ExternalLauncher {
public:
    enum class Kind { OpenUrl, StartProgram };
    struct Request {
        Kind kind = Kind::OpenUrl;
        QUrl url;              // OpenUrl
        QString program;       // StartProgram: a name found on the PATH or a full path
        QStringList arguments; // StartProgram
    };
    enum class Result { Started, NotFound, Failed };
    using Hook = std::function<Result(const Request&)>;

    static Result launch(const Request& request);

    // An empty hook launches for real again.
    static void setHook(Hook hook);
};
