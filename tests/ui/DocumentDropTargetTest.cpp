#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>

#include "database/TdmData.h"
#include "platform/dataset/Table.h"
#include "SheetFixture.h"
#include "ui/DocumentsPage.h"
#include "ui/TfrmDatenblatt.h"

namespace {

class DocumentDropTarget : public SheetFixture {
  protected:
    QString folderOf(const QString& id) const
    {
        QString name = id;
        name.remove('{').remove('}');
        return dmData->DBDir() + QStringLiteral("/Dokumente/") + name + QLatin1Char('/');
    }
};

// Saving a new event that the list's filter does not show moves the cursor to another
// event; the file dropped on the new one must still go to the new one's folder.
TEST_F(DocumentDropTarget, AFileDroppedOnANewEventGoesToItsFolderAlsoWhenTheFilterHidesIt)
{
    dmData->setDBFilter(QStringLiteral("M=True")); // only "Elternabend"
    ASSERT_EQ(table().recordCount(), 1);
    const QString neighbour = fieldText("ID");
    press(Qt::Key_F4, sheet->dbEreignis);
    type(sheet->dbEreignis, "Ausflug");
    const QString id = fieldText("ID");
    const QString file = temp.write("Leer.pdf", ""); // an empty file is a file too

    EXPECT_TRUE(sheet->tbsDokumente->dropUrls({QUrl::fromLocalFile(file)}));
    EXPECT_EQ(table().state(), DatasetState::Browse);
    EXPECT_TRUE(QFileInfo(folderOf(id) + "Leer.pdf").isFile());
    EXPECT_EQ(QFileInfo(folderOf(id) + "Leer.pdf").size(), 0);
    EXPECT_FALSE(QFileInfo::exists(folderOf(neighbour)));
}

} // namespace
