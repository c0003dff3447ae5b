/*
 * Test fixture that makes its own program object, backed by a file in a temporary folder, the
 * global QXProgObj for each test and puts the previous pointer back afterwards. TearDown also
 * hides the wait info and clears the user door.
 */
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "frame/QXProg.h"
#include "frame/TfrmQXWaitInfo.h"
#include "platform/widgets/UserDoor.h"
#include "support/TempDir.h"

// A program object of the test's own, the user door emptied before and after.
class MessageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDoor::clear();
        saved_ = QXProgObj;
        prog_ = std::make_unique<TQXProg>(temp_.file(QStringLiteral("zeitbuch")));
        prog_->PName = QStringLiteral("Testprogramm");
        prog_->PVersion = QStringLiteral("2.5.1");
        QXProgObj = prog_.get();
    }

    void TearDown() override
    {
        QXProgObj = saved_;
        HideWaitInfo();
        // Override cursors stack, so restoring one at a time until none is left undoes any number
        // a test pushed.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        UserDoor::clear();
    }

    TQXProg& prog() { return *prog_; }

private:
    TempDir temp_;
    std::unique_ptr<TQXProg> prog_;
    TQXProg* saved_ = nullptr;
};
