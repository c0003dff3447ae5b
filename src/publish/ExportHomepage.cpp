/*
 * Implements the two homepage commands. Both ask for a date range and heading through askRange and
 * fetch the events with homepageEvents; the clipboard command then only formats them. The FTP
 * command checks the temporary folder, loads the HTML template and builds both pages in memory.
 * Only after that does it write the SQLite export and the two pages, each through AtomicFile, and
 * open the transfer dialog with the three paths. Each helper reports its own failure to the user,
 * so its callers only stop.
 */
#include "publish/ExportHomepage.h"

#include "database/ExportSelection.h"
#include "database/TdmData.h"
#include "frame/QXFile.h"
#include "frame/QXProg.h"
#include "frame/Qxdate.h"
#include "platform/dataset/EngineError.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Ask.h"
#include "publish/HomepageCalendar.h"
#include "publish/HomepagePage.h"
#include "publish/TfrmExportHomepage.h"
#include "publish/TfrmFTPTransfer.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>

#include <optional>

namespace {

// The range and heading picked in the dialog; first and last are the dialog's dates.
struct Choice {
    TDateTime first = 0;
    TDateTime last = 0;
    QString heading;
};

// The range dialog, starting with the current school year.
std::optional<Choice> askRange(QWidget* parent, const QString& title)
{
    const TDateTime today = DateTimeValue::fromDate(Clock::today());
    TfrmExportHomepage dialog(parent);
    dialog.FTitle = title;
    // Both dates default to the bounds of the school year containing today, and the heading to
    // that school year's name.
    dialog.FADatum = Qxdate::SchoolYearStart(today);
    dialog.FEDatum = Qxdate::SchoolYearEnd(today);
    dialog.eTitel->setText(QStringLiteral("Schuljahr ") + Qxdate::SchoolYearStr(today, QStringLiteral("/")));
    if (!dialog.execute())
        return std::nullopt;
    // The values are read after execute(), so edits made in the dialog are the ones returned.
    return Choice{dialog.FADatum, dialog.FEDatum, dialog.eTitel->text()};
}

// The homepage events of the range, every event of its last day included, by start.
std::optional<QList<ExchangeEvent>> homepageEvents(QWidget* parent, const Choice& choice)
{
    QList<ExchangeEvent> events;
    try {
        // The same two empty strings and the flags false and true also go to DBExportSQLite, so
        // the pages and the database draw on the same selection.
        const ExportSelection selection{choice.first, choice.last, QString(), QString(), false, true};
        selection.forEach(dmData->DataBase, [&events](const ExchangeEvent& event) {
            // Returning true keeps the iteration going through every selected event.
            events.append(event);
            return true;
        });
    } catch (const EngineError&) {
        Ask::error(parent, QString(), QStringLiteral("Fehler bei Auswahl der Ereignisse"));
        return std::nullopt;
    }
    return events;
}

bool writeFile(QWidget* parent, const QString& fileName, const QByteArray& bytes)
{
    AtomicFile file(fileName);
    // Stops at the first failing step; the message then shows the errorString() left by that step.
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    Ask::error(parent, QString(),
               QStringLiteral("Die Datei\r\n\r\n%1\r\n\r\nkann nicht geschrieben werden:\r\n\r\n%2")
                   .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    return false;
}

// The template of the program folder; without a readable one the built-in page, after a message.
HomepagePage templatePage(QWidget* parent)
{
    QString error;
    HomepagePage page =
        HomepagePage::fromTemplate(QXProgObj->ProgDir() + ExportHomepage::TemplateFile, &error);
    // An empty error means the template was read; otherwise the returned page is discarded.
    if (error.isEmpty())
        return page;
    Ask::error(parent, QString(), error);
    return HomepagePage::builtIn();
}

struct Pages {
    QByteArray html;
    QByteArray php;
};

// Both pages filled, each refused with a message when it would grow beyond a web page's size.
std::optional<Pages> buildPages(QWidget* parent, const HomepagePage& html, const HomepageCalendar::PageValues& values)
{
    QString error;
    Pages pages;
    // The template page goes to kalender.htm, while the php page always uses the built-in page.
    // The second page is built only if the first succeeded, so at most one message is shown.
    pages.html = html.filled(values, ExportHomepage::HtmlFile, &error);
    if (error.isEmpty())
        pages.php = HomepagePage::builtIn().filled(values, ExportHomepage::PhpFile, &error);
    if (error.isEmpty())
        return pages;
    Ask::error(parent, QString(), error);
    return std::nullopt;
}

} // namespace

namespace ExportHomepage {

QString folder()
{
    // Callers append the file names directly to this path, so it depends on the trailing separator
    // added here.
    return AddBackslash(QXProgObj->TMPDir);
}

} // namespace ExportHomepage

bool ExportHomepageClipboard(QWidget* parent)
{
    const std::optional<Choice> choice = askRange(parent, QStringLiteral("HTML-Kalender für Homepage kopieren"));
    if (!choice)
        return false;
    const std::optional<QList<ExchangeEvent>> events = homepageEvents(parent, *choice);
    if (!events)
        return false;
    QGuiApplication::clipboard()->setText(HomepageCalendar::clipboardText(*events, choice->heading));
    return true;
}

void ExportHomepageFTP(QWidget* parent)
{
    using namespace ExportHomepage;
    const std::optional<Choice> choice = askRange(parent, QStringLiteral("Kalender zur Homepage übertragen"));
    if (!choice)
        return;
    const QString dir = folder();
    // An empty result means the instance has no temporary folder; this is checked before anything
    // is read.
    if (dir.isEmpty()) {
        Ask::error(parent, QString(),
                   QStringLiteral("Das Programm hat keinen eigenen Ordner für temporäre Dateien, "
                                  "darum können die Kalenderdateien nicht angelegt werden."));
        return;
    }
    if (!QFileInfo(dir).isDir()) {
        Ask::error(parent, QString(),
                   QStringLiteral("Der Ordner für die Kalenderdateien\r\n\r\n%1\r\n\r\nfehlt.")
                       .arg(QDir::toNativeSeparators(dir)));
        return;
    }
    // The template is read before the events, so its message appears even when the selection then
    // fails.
    const HomepagePage html = templatePage(parent);
    const std::optional<QList<ExchangeEvent>> events = homepageEvents(parent, *choice);
    if (!events)
        return;
    // The calendar table is built once and used by both pages. The files are then written in the
    // order database, htm, php, stopping at the first failure, so the dialog opens only after all
    // three were written in this run.
    const std::optional<Pages> pages = buildPages(
        parent, html, HomepageCalendar::pageValues(choice->heading, HomepageCalendar::fileCalendar(*events)));
    // Only when both pages are complete is any file of the last export replaced.
    if (!pages || !dmData->DBExportSQLite(dir + DbFile, choice->first, choice->last, QString(), QString(), false, true)
        || !writeFile(parent, dir + HtmlFile, pages->html) || !writeFile(parent, dir + PhpFile, pages->php))
        return;

    TfrmFTPTransfer transfer(parent);
    transfer.UploadFileHTML = dir + HtmlFile;
    transfer.UploadFilePHP = dir + PhpFile;
    transfer.UploadFileDB = dir + DbFile;
    transfer.execute();
}
