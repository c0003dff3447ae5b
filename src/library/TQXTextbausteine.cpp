#include "library/TQXTextbausteine.h"

#include "database/TQXZeugnis.h"
#include "frame/QXDB.h"
#include "frame/QXText.h"
#include "platform/dataset/DatabaseNames.h"

#include <QScopeGuard>

TQXTextbausteine* QXTextbausteineObj = nullptr;

// The library's own creation script lives in this static library.
static void initLibraryResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(library_data);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// Only the letters a to z: the stored codes were upper-cased the same way.
QString upperAscii(const QString& code)
{
    QString result = code;
    for (QChar& c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

} // namespace

bool TQXTextbausteine::Setup()
{
    initLibraryResources();
    QY.close();
    QY.setDatabase(DatabaseNames::find(QString::fromLatin1(QXDBSessionName), QString::fromLatin1(QXDBDataBaseName)));
    try {
        ExecSQLResource(QStringLiteral("SQL_DBISAM_CreateTables_Textbau"));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

QString TQXTextbausteine::GetTBText(const QString& aTBCode)
{
    if (!isBound())
        return QString();
    const auto closeQuery = qScopeGuard([this] { QY.close(); });
    QY.close();
    QY.clearSql();
    QY.addSql(QStringLiteral("SELECT Text FROM Textbausteine WHERE ((KZ=:KZ) OR (UPPER(KZ)=:KZU))"));
    if (ASammlungID >= 0)
        QY.addSql(QStringLiteral("AND (SammlungID=:SammlungID)"));
    QY.paramByName(QStringLiteral("KZ")).setAsString(aTBCode);
    QY.paramByName(QStringLiteral("KZU")).setAsString(upperAscii(aTBCode));
    if (ASammlungID >= 0)
        QY.paramByName(QStringLiteral("SammlungID")).setAsInteger(ASammlungID);
    QY.open();
    return QY.isEmpty() ? QString() : QY.fieldByName(QStringLiteral("Text")).asString();
}

QString TQXTextbausteine::GetTBTexte(const QString& codes)
{
    const QString separator = NeueZeile ? QStringLiteral("#") : QStringLiteral(" ");
    QString result;
    const int count = QXText::TokenCount(codes, QLatin1Char('+'));
    for (int n = 1; n <= count; ++n)
        result = QXText::AppendWithSep(result, GetTBText(QXText::GetToken(codes, QLatin1Char('+'), n)), separator);
    return result;
}

void TQXTextbausteine::ListeLetzteBausteineAdd(const QString& ABaustein)
{
    if (ABaustein.isEmpty())
        return;
    for (qsizetype i = ListeLetzteBausteine.size() - 1; i >= 0; --i) {
        if (QString::localeAwareCompare(ListeLetzteBausteine.at(i).toLower(), ABaustein.toLower()) == 0)
            ListeLetzteBausteine.removeAt(i);
    }
    ListeLetzteBausteine.prepend(ABaustein);
    while (ListeLetzteBausteine.size() > MaxLetzteBausteine)
        ListeLetzteBausteine.removeLast();
}

QString TQXTextbausteine::GetTBFromCode(const QString& aTBCode)
{
    const QString text = GetTBTexte(aTBCode);
    ListeLetzteBausteineAdd(text);
    return TrimTBString(text);
}

QString TQXTextbausteine::TrimTBString(const QString& text) const
{
    return text;
}

void QXTextbausteineInitialization()
{
    if (!QXTextbausteineObj)
        QXTextbausteineObj = new TQXTextbausteine;
    QXZeugnisTextModules = [](const QString& codes) {
        return QXTextbausteineObj ? QXTextbausteineObj->GetTBFromCode(codes) : QString();
    };
}

void QXTextbausteineFinalization()
{
    QXZeugnisTextModules = nullptr;
    delete QXTextbausteineObj;
    QXTextbausteineObj = nullptr;
}
