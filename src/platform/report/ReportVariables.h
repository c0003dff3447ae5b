#pragma once

#include <QString>

#include <functional>

// Answers a template's variable by its name (the text between "[" and "]") for the
// data source's current row. The engine answers "PAGE#" and "TOTALPAGES#" itself.
using ReportVariables = std::function<QString(const QString& name)>;
