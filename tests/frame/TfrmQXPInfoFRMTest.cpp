#include "MessageFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "BuildInfo.h"
#include "frame/TfrmQXPInfoFRM.h"
#include "platform/widgets/PromptKind.h"
#include "support/LaunchRecorder.h"

namespace {

using ProgramInfo = MessageFixture;

TEST_F(ProgramInfo, RecordsTitleAndVersion)
{
    // An empty title falls back to the program's own name, here "Testprogramm", and the portable
    // flag appends " (P)" to the version line.
    const struct {
        const char* title;
        bool portable;
        const char* shownTitle;
        const char* version;
    } cases[] = {
        {"", false, "Testprogramm", "Version 2.5.1"},
        {"", true, "Testprogramm", "Version 2.5.1 (P)"},
        {"Eigener Titel", false, "Eigener Titel", "Version 2.5.1"},
    };
    for (const auto& c : cases) {
        // The flag is set on the shared program object before each call, so each case sees only
        // its own setting.
        prog().PPortableVersion = c.portable;
        TfrmQXPInfoFRM::Execute(QString::fromUtf8(c.title));
        const UserDoor::Prompt p = UserDoor::lastShown();
        EXPECT_EQ(p.kind, PromptKind::ProgramInfo);
        EXPECT_EQ(p.title, QStringLiteral(" Infos zum Programm"));
        EXPECT_EQ(p.text.toStdString(), std::string(c.shownTitle));
        EXPECT_EQ(p.detail.toStdString(), std::string(c.version));
    }
}

TEST_F(ProgramInfo, ShowsItsWidgetsAndOpensTheWebSite)
{
    // An empty title lets the dialog fall back to the program's name, the same way Execute does.
    TfrmQXPInfoFRM dialog(QString(), true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Infos zum Programm"));
    EXPECT_EQ(dialog.lbtitle->text(), QStringLiteral("Testprogramm"));
    EXPECT_EQ(dialog.lbVersion->text(), QStringLiteral("Version 2.5.1 (P)"));
    EXPECT_EQ(dialog.lbCopyright->text(), QString::fromUtf8(BuildInfo::Copyright));
    EXPECT_FALSE(dialog.ProgramIcon->pixmap().isNull());
    EXPECT_EQ(dialog.btOK->toolTip(), QStringLiteral("Fenster schließen"));

    {
        // The recorder notes the addresses opened while it lives, and the block ends its life
        // right after the one click.
        const LaunchRecorder recorder;
        QTest::mouseClick(dialog.lbInternet, Qt::LeftButton);
        EXPECT_EQ(recorder.opened(), QStringList{QString::fromLatin1(MakerHomePage)});
    }
    // The click also turns the link label red, and this is still checked after the recorder is
    // gone.
    EXPECT_EQ(dialog.lbInternet->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    QTest::mouseClick(dialog.btOK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
