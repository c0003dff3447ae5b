/*
 * Lets the user choose a printer for a print job, asking at the user door first so that a script
 * can answer instead of the dialog. A scripted answer makes the printer write a PDF file to the
 * named path; otherwise Qt's print dialog is shown modally.
 */
#include "frame/ChoosePrinter.h"

#include "platform/widgets/UserDoor.h"

#include <QPrintDialog>
#include <QPrinter>

bool ChoosePrinter(QPrinter& printer, int pageCount, QWidget* parent)
{
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:QPrintDialog");
    prompt.title = QStringLiteral("Drucken");
    prompt.text = QString::number(pageCount);
    prompt.buttons = {QStringLiteral("Drucken"), QStringLiteral("Abbrechen")};
    const QVariant answer = UserDoor::ask(prompt);
    if (UserDoor::scripted()) {
        if (answer.typeId() != QMetaType::QString || answer.toString().isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(answer.toString());
        return true;
    }
    QPrintDialog dialog(&printer, parent);
    // Without a positive page count the dialog keeps its own page range.
    if (pageCount > 0)
        dialog.setMinMax(1, pageCount);
    return dialog.exec() == QDialog::Accepted;
}
