/*
 * Saves the single sheet as an .xls file. The sheet is checked first, then the BIFF workbook
 * stream is built and wrapped in a compound file, and the target is replaced only once everything
 * was written. Every failure leaves its message in error_ for errorString().
 */
#include "platform/xls/XlsWorkbook.h"

#include "platform/system/AtomicFile.h"
#include "platform/xls/BiffWorkbook.h"
#include "platform/xls/CompoundFile.h"
#include "platform/xls/XlsSheetCheck.h"

#include <QDir>

XlsWorkbook::XlsWorkbook(const QString& sheetName)
{
    sheet_.name = sheetName;
}

bool XlsWorkbook::save(const QString& fileName)
{
    error_ = xlsSheetProblem(sheet_);
    if (!error_.isEmpty())
        return false;
    const QByteArray stream = biffWorkbookStream(sheet_);
    // The size is checked before the file is opened, so a stream that is too large never creates a
    // file.
    if (stream.size() > CompoundFile::MaxStreamSize) {
        error_ = QStringLiteral("Die Tabelle ist für eine Exceldatei zu groß (höchstens 2 GB).");
        return false;
    }
    AtomicFile file(fileName);
    if (!file.open()) {
        error_ = file.errorString();
        return false;
    }
    if (!CompoundFile::write(*file.device(), QStringLiteral("Workbook"), stream)) {
        file.cancel();
        error_ = QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    if (!file.commit()) {
        error_ = file.errorString();
        return false;
    }
    return true;
}
