#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>

#include "platform/system/ExternalLauncher.h"
#include "support/StandInTools.h"

// While it lives, the desktop's tools (xdg-open, xdg-email) are stand-ins first on the PATH: each
// records how it was called and answers as `answer` says. Started: they end with status 0. Failed:
// with its exit code, or killed where it has none. NotFound: there are none, and the PATH holds
// no other program either.
class LaunchRecorder {
  public:
    struct Call {
        QString program; // the stand-in's file name
        QStringList arguments;
        bool operator==(const Call&) const = default;
        friend void PrintTo(const Call& call, std::ostream* out)
        {
            *out << call.program.toStdString() << " ["
                 << call.arguments.join(QStringLiteral("|")).toStdString() << "]";
        }
    };

    explicit LaunchRecorder(ExternalLauncher::Outcome answer = ExternalLauncher::Result::Started);

    // A stand-in outside the PATH that records and answers as the others, for a program started by
    // its full path (returned).
    QString program(const QString& name) const;

    // Every call of a stand-in so far, in order.
    QList<Call> calls() const;
    // The files and addresses handed to the desktop, each as xdg-open got it.
    QStringList opened() const;
    // Forgets the calls so far.
    void clear() const;

  private:
    void add(const QString& name) const;

    StandInTools tools_;
    QByteArray body_;
};
