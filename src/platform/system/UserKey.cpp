/*
 * Opens a QSettings object for a registry-style key path. After an optional leading "Software",
 * the first two parts become the organisation and the application, and each further part is opened
 * as a nested group.
 */
#include "platform/system/UserKey.h"

#include <QSettings>
#include <QStringList>

std::unique_ptr<QSettings> UserKey::open(const QString& keyPath)
{
    QString path = keyPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    // With no parts the organisation is "Unknown"; with only one part the application name is
    // empty.
    const QString organization = parts.value(0, QStringLiteral("Unknown"));
    const QString application = parts.value(1);
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                organization, application);
    // A registry key has no fallback to wider keys or to the machine's settings.
    settings->setFallbacksEnabled(false);
    for (int i = 2; i < parts.size(); ++i)
        settings->beginGroup(parts.at(i));
    return settings;
}
