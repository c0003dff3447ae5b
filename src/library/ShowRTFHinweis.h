#pragma once

#include <QString>

class QWidget;

// Shows the help text of the resource ARTFResName in its own window centred on parent (the
// active window when none) and releases the window; true when it was closed with OK.
bool ShowRTFHinweis(const QString& ARTFResName, const QString& ATitel, QWidget* parent = nullptr);
