/*
 * Shows the pre-release notice. Builds its HTML text with a mailto link to the maker, stores it in
 * the shared QXMessageText and shows it with the title "Wichtiger Hinweis".
 */
#include "frame/ShowInfoVorversion.h"

#include "frame/QXMessageDlg.h"
#include "frame/QXMessageText.h"

namespace {
const char* const MakerMail = "info@example.org";
}

void ShowInfoVorversion()
{
    const QString mail = QString::fromLatin1(MakerMail);
    // Both %1 are replaced by the same arg, so the link target and the visible link text are one
    // address.
    QXMessageText = QStringLiteral("Bei dieser Programmversion handelt es sich um eine Vorversion, die noch "
                                   "unvollständig ist und Fehler enthalten kann.<br><br>Sie sollten dieses "
                                   "Programm nur zu Testzwecken verwenden.<br><br>Bitte senden Sie "
                                   "Fehlermeldungen, Wünsche und Verbesserungsvorschläge an:<br><br>")
        + QStringLiteral("<b><a href=\"mailto:%1\">%1</a></b>").arg(mail);
    // Passes the shared text just set, so it holds this notice afterwards too.
    QXMessageDlg(nullptr, QStringLiteral("Wichtiger Hinweis"), QXMessageText, QStringLiteral("I"));
}
