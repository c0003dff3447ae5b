/*
 * Checks the numbered message catalogue and the call that shows its messages. For each number in
 * the table, QXCatalogueMessageNr must give the exact instruction and content with the given
 * prefix and suffix once the four sample values are filled in. Numbers outside the table must give
 * no message. Values must be HTML-escaped where they enter the markup. Through MessageFixture,
 * QXShowMessageNr must show a single task warning through UserDoor, taking the data folder and
 * database set on prog() instead of fixed values, and show nothing for an unknown number.
 */
#include "MessageFixture.h"

#include "frame/QXShowMessageNr.h"
#include "platform/widgets/PromptKind.h"

namespace {

// The expected texts below show the order of the four values: data folder (in 100, 200 and 201),
// database name (200), program name (500) and the file that started the program (500).
QXCatalogueValues sampleValues()
{
    return {QStringLiteral("/home/lehrer/Zeitbuch/"), QStringLiteral("Musterschule"), QStringLiteral("JWD Zeitbuch"),
            QStringLiteral("/home/lehrer/zeugnis.qxz")};
}

// Only the start and end of the content are compared, so a case stays readable while the long
// middle may change. For 510 both ends cover the same closing sentence. The strings are UTF-8
// literals and are converted with fromUtf8 because they contain umlauts.
struct CatalogueCase {
    int nr;
    const char* instruction;
    const char* contentStart;
    const char* contentEnd;
};

// Each number here must exist in the catalogue; OthersAreNotInTheCatalogue probes the numbers
// right next to them.
const CatalogueCase catalogue[] = {
    {100, "Datenbank kann nicht angelegt werden (Fehler 100)",
     "Die Datenbank konnte nicht angelegt werden, da Sie keine Berechtigung zum Speichern von Daten im "
     "ausgewählten Datenordner haben.<br><br>/home/lehrer/Zeitbuch/<br><br>Wenden Sie sich an den "
     "Administrator<br>oder<br>Wählen Sie unter <i>Datei>Datensicherung>Speichern</i> einen anderen Datenordner<br>"
     "(z.B. den vom Programm vorgegebenen Standardordner)oder<br>",
     "die Installationsart \"Standardinstallation auf Festplatte\""},
    {110, "Datenbankupdate erforderlich", "Nach einem Programmupdate sind Änderungen",
     "<br><br> <b>Menüpunkt: Datei>Datensicherung>Reparieren</b><br><br>Anschließend können Sie die Datenbank "
     "wieder wie gewohnt öffnen."},
    {111, "Datenbankupdate erforderlich", "Nach einem Programmupdate sind zusätzliche Änderungen",
     "wieder wie gewohnt über \"Datei>Schule öffnen\" öffnen."},
    {112, "Datenbankupdate ausgeführt", "Das automatische Datenbankupdate wurde ausgeführt.<br><br>",
     "jetzt über \"Datei>Datenbank auswahlen\" öffnen und weiterarbeiten."},
    {120, "Datenbank schreibgeschützt (Hinweis 120)", "<b>Die ausgewählte Datenbank ist schreibgeschützt.<br>",
     "einen anderen <i>Datenordner</i> auswählen."},
    {130, "Dateneingabe gesperrt (Hinweis 130)",
     "<b>Die Datenbankdatei ist gerade von mehreren Benutzern gleichzeitig geöffnet.</b><br><br>",
     "Brechen Sie den Speichervorgang zunächst ab und versuchen Sie es später erneut."},
    {200, "Datenbank kann nicht geöffnet werden (Fehler 200)",
     "Die ausgewählte Datenbank \"Musterschule\" wurde nicht gefunden, ist beschädigt, durch ein Kennwort "
     "geschützt oder konnte aus anderen Gründen nicht geöffnet werden.<br><br>Abhilfe:<br><br>"
     "•<b> Führen Sie die Reparaturfunktion aus<br>   (<i>Datei>Datensicherung>Reparieren</i>)</b><br><br>"
     "• Wählen Sie eine andere Datenbank<br>   (<i>Datei>Schule auswählen</i>)<br><br>",
     "• Ändern Sie den Datenordner<br>   (<i>Datei>Datensicherung>Speichern</i>)<br><br>"
     "aktueller Datenordner:<br><br>/home/lehrer/Zeitbuch/"},
    {201, "Datenordner kann nicht angelegt werden (Fehler 201)",
     "Der ausgewählte Datenordner \"/home/lehrer/Zeitbuch/\" kann nicht angelegt werden",
     "die Installationsart \"Standardinstallation auf Festplatte\"."},
    {400, "Achtung Musterdaten (Hinweis 400)", "Sie arbeiten zur Zeit mit der <b>Musterschule</b>.",
     "(Menüpunkt:  Datei>Schule auswählen>Neue Schule...)"},
    {500, "Hinweis \"Programm starten\"",
     "Sie haben JWD Zeitbuch durch Doppelklick auf die Datei \"/home/lehrer/zeugnis.qxz\" gestartet.<br><br>",
     "über die Funktion \"Austausch>Zeugnisdatei einlesen\" einlesen."},
    {510, "Kennwort ungültig",
     "Sie haben ein ungültiges Administratorkennwort eingegeben und dürfen die gewünschte Funktion nicht "
     "ausführen.<br><br>Bitte wenden Sie sich an den Administrator.",
     "Bitte wenden Sie sich an den Administrator."},
};

// An empty fixture is needed only so that TEST_P can receive one CatalogueCase per instance.
class QXCatalogue : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(QXCatalogue, InstructionAndContent)
{
    const CatalogueCase& c = GetParam();
    // ASSERT rather than EXPECT, so an empty optional stops the case before it is dereferenced on
    // the next lines.
    const auto message = QXCatalogueMessageNr(c.nr, sampleValues());
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->Instruction.toStdString(), std::string(c.instruction));
    // Streaming the whole content shows the full text when only the prefix or suffix check fails.
    EXPECT_TRUE(message->Content.startsWith(QString::fromUtf8(c.contentStart))) << message->Content.toStdString();
    EXPECT_TRUE(message->Content.endsWith(QString::fromUtf8(c.contentEnd))) << message->Content.toStdString();
}

// The name generator names each instance after its number, e.g.
// Numbers/QXCatalogue.InstructionAndContent/200. This works because every nr in the table is
// non-negative and unique, and gtest needs unique alphanumeric names.
INSTANTIATE_TEST_SUITE_P(Numbers, QXCatalogue, ::testing::ValuesIn(catalogue),
                         [](const auto& info) { return std::to_string(info.param.nr); });

TEST(QXCatalogueNumbers, OthersAreNotInTheCatalogue)
{
    // The probes sit one step beside catalogue entries (99/101 around 100, 113 after 112, 199/202
    // around 200–201, 401, 511), so a lookup by range instead of by exact number would fail here.
    for (int nr : {-1, 0, 1, 99, 101, 113, 199, 202, 300, 401, 511, 999})
        EXPECT_FALSE(QXCatalogueMessageNr(nr, sampleValues()).has_value()) << nr;
}

TEST(QXCatalogueNumbers, ValuesAreQuotedIntoTheMarkup)
{
    // Each value carries a character that markup would interpret: <, >, & or a double quote. The
    // expectations require the escapes &lt;, &gt;, &amp; and &quot;, as QString::toHtmlEscaped
    // produces.
    const QXCatalogueValues values{QStringLiteral("/srv/<b>Daten</b>/"), QStringLiteral("A&B \"x\""),
                                   QStringLiteral("P<i>"), QStringLiteral("<a href=\"https://x\">z</a>")};
    const QString c200 = QXCatalogueMessageNr(200, values)->Content;
    EXPECT_TRUE(c200.contains(QStringLiteral("\"A&amp;B &quot;x&quot;\""))) << c200.toStdString();
    EXPECT_TRUE(c200.endsWith(QStringLiteral("/srv/&lt;b&gt;Daten&lt;/b&gt;/")));
    const QString c500 = QXCatalogueMessageNr(500, values)->Content;
    EXPECT_TRUE(c500.startsWith(QStringLiteral("Sie haben P&lt;i&gt; durch Doppelklick auf die Datei "
                                               "\"&lt;a href=&quot;https://x&quot;&gt;z&lt;/a&gt;\"")))
        << c500.toStdString();
}

using QXShowMessageNrDoor = MessageFixture;

// The shown message takes its values from the program state set here, not from sampleValues, which
// is why the detail names Grundschule and ends with /daten/zeitbuch/.
TEST_F(QXShowMessageNrDoor, ShowsAWarningOfTheProgram)
{
    prog().setDataDir(QStringLiteral("/daten/zeitbuch/"));
    prog().setDataBase(QStringLiteral("Grundschule"));
    QXShowMessageNr(200);
    // Exactly one recorded prompt, so a single call must not show anything besides the warning.
    ASSERT_EQ(UserDoor::shown().size(), 1);
    const UserDoor::Prompt p = UserDoor::lastShown();
    EXPECT_EQ(p.kind, PromptKind::TaskWarning);
    EXPECT_EQ(p.title, QStringLiteral("Testprogramm"));
    EXPECT_EQ(p.text, QStringLiteral("Datenbank kann nicht geöffnet werden (Fehler 200)"));
    EXPECT_TRUE(p.detail.startsWith(QStringLiteral("Die ausgewählte Datenbank \"Grundschule\" wurde")));
    EXPECT_TRUE(p.detail.endsWith(QStringLiteral("<br><br>/daten/zeitbuch/")));
    EXPECT_EQ(p.buttons, QStringList{QStringLiteral("OK")});

    // A second call adds another prompt; lastShown reads the newest one.
    QXShowMessageNr(510);
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Kennwort ungültig"));
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::TaskWarning);
}

TEST_F(QXShowMessageNrDoor, UnknownNumberShowsNothing)
{
    QXShowMessageNr(999);
    EXPECT_TRUE(UserDoor::shown().isEmpty());
}

} // namespace
