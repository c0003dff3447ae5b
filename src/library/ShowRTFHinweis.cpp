/*
 * Shows a help text in a modal window and answers how it was closed.
 */
#include "library/ShowRTFHinweis.h"

#include "library/TfrmQXRTFMessageWPT.h"

#include <QApplication>

bool ShowRTFHinweis(const QString& ARTFResName, const QString& ATitel, QWidget* parent)
{
    // A stack object, so the window is released when the function returns.
    TfrmQXRTFMessageWPT window(parent ? parent : QApplication::activeWindow());
    return window.execute(ARTFResName, ATitel);
}
