#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A test server written in Python, run by the system's interpreter. The script prints its port
// on the first line and ends when its standard input closes, so it ends with the test that
// started it, even after a crash.
class PythonServer {
public:
    PythonServer(const char* script, const QStringList& arguments);
    ~PythonServer();
    PythonServer(const PythonServer&) = delete;
    PythonServer& operator=(const PythonServer&) = delete;

    int port() const { return port_; }
    void stop();

private:
    QProcess process_;
    int port_ = 0;
};
