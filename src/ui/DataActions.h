#pragma once

#include <functional>

class QWidget;

// Runs an operation on a dataset for a window's command: a silent abort (the engine's
// handlers have already told the user) ends it quietly; any other error is shown with its
// own message text. True when the operation ran through.
namespace DataActions {

bool run(QWidget* parent, const std::function<void()>& action);

} // namespace DataActions
