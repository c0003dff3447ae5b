#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QThread>
#include <QTimer>

#include <functional>

#include "platform/system/OperationScope.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/StopRequest.h"
#include "platform/widgets/TaskDialog.h"
#include "platform/widgets/UserDoor.h"

namespace {

// The dialogs show for real, as they do for a person.
class StopRequestTest : public ::testing::Test {
  protected:
    void SetUp() override { UserDoor::setScripted(false); }
    void TearDown() override { UserDoor::setScripted(true); }
};

// The main loop with a stop whose end leaves it, as the program's does.
struct MainLoop {
    bool ended = false;
    StopRequest stop{[this] {
                         ended = true;
                         QApplication::exit(0);
                     },
                     [] { ADD_FAILURE() << "the main loop runs"; }};

    // Runs job from the main loop until the stop has ended it, or a stop that hangs is given up.
    void run(const std::function<void()>& job)
    {
        // A main window: the last window that closes would end the loop by itself.
        QWidget window;
        window.show();
        QTimer::singleShot(0, job);
        QTimer giveUp;
        giveUp.callOnTimeout([] { QApplication::exit(1); });
        giveUp.start(30000);
        EXPECT_EQ(StopRequest::runMainLoop(), 0);
    }
};

// A dialog that the close box and Esc leave open.
class RefusingDialog : public QDialog {
  public:
    void reject() override {}
};

// A stop that arrives during an operation in a dialog waits until the operation is through;
// then the dialog is closed as cancelled and only back in the main loop does the program end.
TEST_F(StopRequestTest, WaitsForTheOperationThenCancelsTheDialogThenEndsInTheMainLoop)
{
    QStringList steps;
    MainLoop loop;
    loop.run([&] {
        QDialog dialog;
        QObject::connect(&dialog, &QDialog::rejected, [&steps] { steps << QStringLiteral("abgebrochen"); });
        QTimer::singleShot(0, &dialog, [&] {
            loop.stop.request();
            // Progress of an operation, for several times the stop's look-again interval.
            for (int update = 0; update < 6; ++update) {
                OperationScope::processEvents();
                QThread::msleep(40);
            }
            steps << QStringLiteral("Vorgang fertig");
        });
        dialog.exec();
        steps << QStringLiteral("Dialog zurück");
    });
    EXPECT_TRUE(loop.ended);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Vorgang fertig"), QStringLiteral("abgebrochen"),
                                  QStringLiteral("Dialog zurück")}));
}

// Every kind of question that opens while a stop is pending takes its safe answer.
TEST_F(StopRequestTest, QuestionsOpenedWhileAStopIsPendingTakeTheirSafeAnswer)
{
    const QString target = QDir::temp().filePath(QStringLiteral("Sicherung.zip"));
    const struct {
        const char* what;
        std::function<QString()> ask;
        QString safe;
    } cases[] = {
        {"yes or no, yes preset",
         [] { return Ask::yesNo(nullptr, {}, QStringLiteral("Überschreiben?"), true) ? QStringLiteral("Ja") : QStringLiteral("Nein"); },
         QStringLiteral("Nein")},
        {"task dialog, the action preset",
         [] {
             TaskDialog::Options options;
             options.buttons = {QStringLiteral("Datenbank löschen"), QStringLiteral("Abbrechen")};
             options.commandLinks = true;
             options.defaultButton = TaskDialog::FirstCustomButton;
             return TaskDialog::ask(options, nullptr) == TaskDialog::FirstCustomButton ? QStringLiteral("löschen")
                                                                                        : QStringLiteral("Abbrechen");
         },
         QStringLiteral("Abbrechen")},
        {"text input",
         [] { return Ask::inputText(nullptr, {}, QStringLiteral("Überschrift"), QStringLiteral("Terminplan")).value_or(QStringLiteral("-")); },
         QStringLiteral("-")},
        {"file to save", [target] { return Ask::saveFileName(nullptr, {}, target, QStringLiteral("(*.zip)")); }, QString()},
        {"dialog that refuses the close box",
         [] { return RefusingDialog().exec() == QDialog::Accepted ? QStringLiteral("OK") : QStringLiteral("zu"); },
         QStringLiteral("zu")},
        {"popup menu",
         [] {
             QMenu menu;
             menu.addAction(QStringLiteral("Löschen"));
             return menu.exec(QPoint(10, 10)) ? QStringLiteral("Löschen") : QStringLiteral("-");
         },
         QStringLiteral("-")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString answer = QStringLiteral("nicht gefragt");
        MainLoop loop;
        loop.run([&] {
            loop.stop.request();
            answer = c.ask();
        });
        EXPECT_TRUE(loop.ended);
        EXPECT_EQ(answer, c.safe);
    }
}

} // namespace
