#pragma once

#include "database/DataModuleFixture.h"
#include "platform/widgets/UserDoor.h"

#include <QStringList>

// The data module on the open database "Schule" with six events around March 2024, today
// fixed to Friday 15 March 2024, and the print selection values reset before and after.
class PrintFixture : public DataModuleFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    static TDateTime day(int y, int m, int d);

    // The titles of the rows of the open print query, in order.
    static QStringList printedTitles();

    // The prompts of kind "form:<form>" shown since the last clear.
    static QList<UserDoor::Prompt> forms(const QString& form);
    // The column of the rows that the preview was last handed, in order.
    static QStringList previewColumn(const QString& field);

    // What a PDF file says of itself: its text laid out as on the page, and its page count.
    static QString pdfText(const QString& file);
    static int pdfPages(const QString& file);
};
