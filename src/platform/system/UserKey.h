#pragma once

#include <QString>

#include <memory>

class QSettings;

// A key below the current user's root, kept by QSettings in the native format: the registry
// on Windows, the user's config folder elsewhere. The key path "Software/<org>/<app>/<group>..."
// ("\" works as separator too) maps to organisation <org>, application <app> and the groups
// below; the returned settings object has those groups open.
class UserKey {
public:
    static std::unique_ptr<QSettings> open(const QString& keyPath);
};
