#pragma once

class QPrinter;
class QWidget;

// The printer dialog at the user door; pageCount > 0 bounds its page range. Scripted answer:
// a file name, printed to as PDF; anything else cancels. True when a printer was chosen.
bool ChoosePrinter(QPrinter& printer, int pageCount, QWidget* parent);
