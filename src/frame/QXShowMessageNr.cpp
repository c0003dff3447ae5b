/*
 * Turns a catalogue number into the instruction and content text of a warning and shows it.
 * QXShowMessageNr first calls QXPrepareMessage. It then collects the data folder, database,
 * program name and first command-line argument through QXCurrentCatalogueValues, hands them to
 * QXCatalogueMessageNr and passes the result to QXMessageDlg. QXCatalogueMessageNr depends only on
 * its arguments, so it can build a text without showing anything. Content texts use the tags <br>,
 * <b> and <i>, and the values are inserted only after LightMarkup::escape.
 */
#include "frame/QXShowMessageNr.h"

#include <QCoreApplication>

#include "BuildInfo.h"
#include "frame/QXMessageDlg.h"
#include "frame/QXPrepareMessage.h"
#include "frame/QXProg.h"
#include "platform/widgets/LightMarkup.h"

namespace {

// Adds straight double quotes around the text and does no escaping of its own; every caller passes
// either an escaped value or a fixed literal.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

std::optional<QXCatalogueMessage> QXCatalogueMessageNr(int ANr, const QXCatalogueValues& values)
{
    // All four values are escaped up front, though each message uses at most two of them, so no
    // branch inserts an unescaped value into the markup.
    const QString dataDir = LightMarkup::escape(values.DataDir);
    const QString dataBase = LightMarkup::escape(values.DataBase);
    const QString pName = LightMarkup::escape(values.PName);
    const QString firstParameter = LightMarkup::escape(values.FirstParameter);

    // Only the numbers listed here produce a message; any other number, including 0 and negative
    // numbers, falls to the default and yields no value.
    switch (ANr) {
    // Uses only the data folder, which stands on its own line after the reason.
    case 100:
        return QXCatalogueMessage{
            QStringLiteral("Datenbank kann nicht angelegt werden (Fehler 100)"),
            QStringLiteral("Die Datenbank konnte nicht angelegt werden, da Sie keine Berechtigung zum "
                           "Speichern von Daten im ausgewählten Datenordner haben.<br><br>")
                + dataDir + QStringLiteral("<br><br>")
                + QStringLiteral("Wenden Sie sich an den Administrator<br>") + QStringLiteral("oder<br>")
                + QStringLiteral("Wählen Sie unter <i>Datei>Datensicherung>Speichern</i> einen anderen "
                                 "Datenordner<br>")
                + QStringLiteral("(z.B. den vom Programm vorgegebenen Standardordner)")
                + QStringLiteral("oder<br>")
                + QStringLiteral("Installieren Sie das Programm neu und wählen Sie dabei die Installationsart ")
                + quoted(QStringLiteral("Standardinstallation auf Festplatte"))};
    // Fixed text without values; 110 asks the user to run the repair function by hand, 111
    // announces an update that the text says runs automatically, and 112 reports it as done.
    case 110:
        return QXCatalogueMessage{
            QStringLiteral("Datenbankupdate erforderlich"),
            QStringLiteral("Nach einem Programmupdate sind Änderungen an den Datenbankdateien erforderlich. "
                           "Führen Sie dazu die im Programm eingebaute Reparaturfunktion aus.<br><br> "
                           "<b>Menüpunkt: Datei>Datensicherung>Reparieren</b><br><br>Anschließend können "
                           "Sie die Datenbank wieder wie gewohnt öffnen.")};
    case 111:
        return QXCatalogueMessage{
            QStringLiteral("Datenbankupdate erforderlich"),
            QStringLiteral("Nach einem Programmupdate sind zusätzliche Änderungen an den Datenbankdateien "
                           "erforderlich. Diese werden im nächsten Schritt automatisch ausgeführt.<br><br> "
                           "Je nach Datenmenge kann der Vorgang mehrere Minuten dauern.<br><br>Anschließend "
                           "können Sie die Datenbank wieder wie gewohnt über ")
                + quoted(QStringLiteral("Datei>Schule öffnen")) + QStringLiteral(" öffnen.")};
    case 112:
        return QXCatalogueMessage{
            QStringLiteral("Datenbankupdate ausgeführt"),
            QStringLiteral("Das automatische Datenbankupdate wurde ausgeführt.<br><br>Sie können die "
                           "Datenbank jetzt über ")
                + quoted(QStringLiteral("Datei>Datenbank auswahlen"))
                + QStringLiteral(" öffnen und weiterarbeiten.")};
    // Messages 120 and 130 are notices rather than errors and insert no values.
    case 120:
        return QXCatalogueMessage{
            QStringLiteral("Datenbank schreibgeschützt (Hinweis 120)"),
            QStringLiteral("<b>Die ausgewählte Datenbank ist schreibgeschützt.<br>Sie können die vorhandenen "
                           "Daten anzeigen aber keine neuen Daten eingeben und speichern.</b><br><br>Ein "
                           "Schreibschutz kann entstehen, weil der Administrator die Eingabe absichtlich "
                           "gesperrt hat oder weil Sie keine Zugriffsrechte für dem aktuellen Datenordner "
                           "besitzen. In diesem Fall können Sie unter <i>Datei>Datensicherung>Speichern</i> "
                           "einen anderen <i>Datenordner</i> auswählen.")};
    case 130:
        return QXCatalogueMessage{
            QStringLiteral("Dateneingabe gesperrt (Hinweis 130)"),
            QStringLiteral("<b>Die Datenbankdatei ist gerade von mehreren Benutzern gleichzeitig "
                           "geöffnet.</b><br><br>Sie können alle Daten lesen, aber zur Zeit keine Daten "
                           "eingeben oder ändern.<br><br>Brechen Sie den Speichervorgang zunächst ab und "
                           "versuchen Sie es später erneut.")};
    // Uses two values: the database name, quoted within the first sentence, and the data folder as
    // the last line after the list of remedies.
    case 200:
        return QXCatalogueMessage{
            QStringLiteral("Datenbank kann nicht geöffnet werden (Fehler 200)"),
            QStringLiteral("Die ausgewählte Datenbank ") + quoted(dataBase)
                + QStringLiteral(" wurde nicht gefunden, ist beschädigt, durch ein Kennwort geschützt oder "
                                 "konnte aus anderen Gründen nicht geöffnet werden.<br><br>")
                + QStringLiteral("Abhilfe:<br><br>")
                + QStringLiteral("•<b> Führen Sie die Reparaturfunktion aus<br>   "
                                 "(<i>Datei>Datensicherung>Reparieren</i>)</b><br><br>")
                + QStringLiteral("• Wählen Sie eine andere Datenbank<br>   (<i>Datei>Schule auswählen</i>)<br><br>")
                + QStringLiteral("• Geben Sie ein gültiges Datenbankkennwort ein<br><br>")
                + QStringLiteral("• Kontrollieren Sie die Netzwerkverbindungen<br><br>")
                + QStringLiteral("• Ändern Sie den Datenordner<br>   (<i>Datei>Datensicherung>Speichern</i>)<br><br>")
                + QStringLiteral("aktueller Datenordner:<br><br>") + dataDir};
    // Quotes the data folder within the sentence, where messages 100 and 200 put it on a line of
    // its own.
    case 201:
        return QXCatalogueMessage{
            QStringLiteral("Datenordner kann nicht angelegt werden (Fehler 201)"),
            QStringLiteral("Der ausgewählte Datenordner ") + quoted(dataDir)
                + QStringLiteral(" kann nicht angelegt werden, da Sie keine Zugriffsrechte für diesen Ordner "
                                 "besitzen.<br><br>")
                + QStringLiteral("Wenden Sie sich an den Administrator oder installieren Sie das Programm neu "
                                 "und wählen Sie dabei im Installationsprogramm die Installationsart ")
                + quoted(QStringLiteral("Standardinstallation auf Festplatte")) + QStringLiteral(".")};
    case 400:
        return QXCatalogueMessage{
            QStringLiteral("Achtung Musterdaten (Hinweis 400)"),
            QStringLiteral("Sie arbeiten zur Zeit mit der <b>Musterschule</b>. Verwenden Sie diese Datenbank "
                           "nur zu Übungszwecken.<br><br>Legen Sie vor der Eingabe von eigenen Schülerdaten "
                           "eine neue Schuldatenbank für Ihre eigene Schule an.<br><br>(Menüpunkt:  "
                           "Datei>Schule auswählen>Neue Schule...)")};
    // The only message built from the program name and the first command-line argument; the title
    // is the word Hinweis followed by a quoted phrase, and the argument appears both escaped and
    // quoted.
    case 500:
        return QXCatalogueMessage{
            QStringLiteral("Hinweis ") + quoted(QStringLiteral("Programm starten")),
            QStringLiteral("Sie haben ") + pName + QStringLiteral(" durch Doppelklick auf die Datei ")
                + quoted(firstParameter) + QStringLiteral(" gestartet.<br><br>")
                + QStringLiteral("Das direkte Anzeigen von Zeugnisdateien auf diese Weise ist nicht möglich.<br><br>")
                + QStringLiteral("Starten Sie das Programm immer durch Klick auf das Programmsymbol im "
                                 "Startmenü oder Desktop<br><br>")
                + QStringLiteral("Die Daten aus Zeugnisdateien lassen sich dann im Programm über die Funktion ")
                + quoted(QStringLiteral("Austausch>Zeugnisdatei einlesen")) + QStringLiteral(" einlesen.")};
    case 510:
        return QXCatalogueMessage{
            QStringLiteral("Kennwort ungültig"),
            QStringLiteral("Sie haben ein ungültiges Administratorkennwort eingegeben und dürfen die "
                           "gewünschte Funktion nicht ausführen.<br><br>Bitte wenden Sie sich an den "
                           "Administrator.")};
    default:
        return std::nullopt;
    }
}

// Reads the values again on every call, so a data folder or database changed since the last
// message shows up in the next one.
QXCatalogueValues QXCurrentCatalogueValues()
{
    QXCatalogueValues values;
    // Without a program object, DataDir and DataBase stay empty, and the name and argument come
    // from the build information and the application's own argument list.
    if (QXProgObj) {
        values.DataDir = QXProgObj->DataDir();
        values.DataBase = QXProgObj->DataBase();
        values.PName = QXProgObj->PName;
        values.FirstParameter = QXProgObj->Arguments.value(1);
    } else {
        values.PName = QString::fromUtf8(BuildInfo::ProgramName);
        // Index 0 of QCoreApplication::arguments is the program itself, and value(1) returns an
        // empty string when there is no further argument, so a start without arguments leaves
        // FirstParameter empty.
        values.FirstParameter = QCoreApplication::arguments().value(1);
    }
    return values;
}

void QXShowMessageNr(int ANr)
{
    // Runs before the lookup, so the early return below for an unknown number still comes after
    // it.
    QXPrepareMessage();
    const std::optional<QXCatalogueMessage> message = QXCatalogueMessageNr(ANr, QXCurrentCatalogueValues());
    if (!message)
        return;
    // Shows the dialog with no owner window, the kind "W" and an empty last argument; instruction
    // and content go to it unchanged.
    QXMessageDlg(nullptr, message->Instruction, message->Content, QStringLiteral("W"), QString());
}
