#pragma once

#include <QString>

// The user's and the machine's well-known folders, each with a trailing "/",
// empty when the system names none. Tests may point a folder elsewhere.
class SpecialFolders {
public:
    enum class Folder {
        Documents,     // the user's documents
        AppData,       // the user's application data
        CommonAppData, // application data shared by all users
        Desktop,
        Applications,  // the user's program menu
    };

    static QString path(Folder folder);

    static void setOverride(Folder folder, const QString& path);
    static void clearOverrides();
};
