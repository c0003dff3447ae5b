#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include <optional>

#include "frame/QXProg.h"
#include "platform/system/Administrator.h"
#include "platform/system/SpecialFolders.h"
#include "platform/widgets/UserDoor.h"
#include "support/EnvOverride.h"
#include "support/LaunchRecorder.h"
#include "support/TempDir.h"

// A program object whose program file, user settings, special folders and runtime folder (with
// the instance's temporary folder) all lie in a temporary folder, so no test touches the real
// configuration or the test binary's folder. What it hands to the desktop goes to stand-ins.
class ProgFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, temp.path() + "config");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, temp.path() + "config");
        SpecialFolders::setOverride(SpecialFolders::Folder::AppData, temp.path() + "appdata");
        SpecialFolders::setOverride(SpecialFolders::Folder::Documents, temp.path() + "docs");
        SpecialFolders::setOverride(SpecialFolders::Folder::CommonAppData, temp.path() + "common");
        SpecialFolders::setOverride(SpecialFolders::Folder::Desktop, temp.path() + "desktop");
        Administrator::setOverride(false);
        UserDoor::clear();
        QDir().mkdir(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        runtime.emplace("XDG_RUNTIME_DIR", runtimeDir());
        newProg();
    }

    void TearDown() override
    {
        delete QXProgObj;
        QXProgObj = nullptr;
        runtime.reset();
        UserDoor::clear();
        Administrator::setOverride(std::nullopt);
        SpecialFolders::clearOverrides();
    }

    QString progFile() const { return temp.path() + "prog/jwd-zeitbuch"; }
    QString progDir() const { return temp.path() + "prog/"; }
    QString runtimeDir() const { return temp.path() + "run"; }

    // A fresh program object with the identity read and its temporary folder, as the start-up makes it.
    TQXProg& newProg()
    {
        delete QXProgObj;
        QXProgObj = new TQXProg(progFile());
        QXProgObj->GetVersionInfo();
        QXProgObj->PPortableVersion = QXProgObj->CheckPPortableVersion();
        QXProgObj->CreateProgTempDir();
        return *QXProgObj;
    }

    QStringList shownTexts() const
    {
        QStringList texts;
        for (const UserDoor::Prompt& prompt : UserDoor::shown())
            texts.append(prompt.text);
        return texts;
    }

    TempDir temp;
    std::optional<EnvOverride> runtime;
    LaunchRecorder launches;
};
