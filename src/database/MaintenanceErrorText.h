#pragma once

#include <QString>

#include <exception>

// The German text of an error that a maintenance step raised: the engine's own message, else
// the exception's text.
namespace MaintenanceErrorText {

QString of(const std::exception& error);

} // namespace MaintenanceErrorText
