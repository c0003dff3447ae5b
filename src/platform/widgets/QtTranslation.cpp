/*
 * Installs Qt's German base translation into the running application, and skips the work while an
 * earlier install is still alive.
 */
#include "platform/widgets/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace QtTranslation {

bool installGerman()
{
    // Owned by the application, so gone with it.
    static QPointer<QTranslator> installed;
    // The QPointer turns null once the application deletes the translator, so a later call would
    // install a new one.
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // On failure the translator is deleted at once and installed stays null, so the next call
        // tries again.
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

} // namespace QtTranslation
