// The reader of XML event files over a generated file, beside a bare QXmlStreamReader walk over
// the same bytes:
//   events            a file of 100,000 events as the export writes it: read, and walked bare
//   attributes        one element with 100,000 attributes: refused by the reader; the bare walk
//                     is timed over 10,000 attributes only, as its time grows with their square
// The reader and the bare walk over the events run in turns.
// Targets: reading within 2x of the bare walk; the refusal in well under a second.
// Run: bench_xml_reader [events]   (median of 3 runs each, ms)
#include "Interleaved.h"
#include "MedianMs.h"
#include "Missed.h"

#include "database/EventXmlReader.h"
#include "database/EventXmlWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

QByteArray eventFile(int events)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EventXmlWriter writer(buffer);
    writer.begin(QStringLiteral("JWD Zeitbuch"), QStringLiteral("1.0"));
    for (int i = 0; i < events; ++i) {
        ExchangeEvent event;
        event.id = QStringLiteral("{%1-0000-4000-8000-000000000000}").arg(i, 8, 16, QLatin1Char('0'));
        event.ereignis = QStringLiteral("Elternabend der Klasse %1 – Grüße").arg(i % 13);
        event.kategorie = QStringLiteral("Eltern:Abend");
        event.start = DateTimeValue::fromDate(QDate(2000, 1, 1).addDays(i % 9000)) + 0.75;
        event.ort = QStringLiteral("Aula");
        event.bemerkung = QStringLiteral("Bitte pünktlich erscheinen.\nZeile 2");
        writer.write(event);
    }
    writer.finish();
    return buffer.data();
}

QByteArray attributeFile(int attributes)
{
    QByteArray xml = "<Zeitbuch><Daten><Ereignis ID=\"1\"";
    for (int i = 0; i < attributes; ++i)
        xml += " a" + QByteArray::number(i) + "=\"\"";
    return xml + "/></Daten></Zeitbuch>";
}

bool bareWalk(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

bool read(const QByteArray& xml, bool refused)
{
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    qint64 events = 0;
    return EventXmlReader().read(buffer, [&events](const ExchangeEvent&) { ++events; }) != refused;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int events = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QByteArray file = eventFile(events);
    const QByteArray many = attributeFile(100000);
    const QByteArray some = attributeFile(10000);

    Interleaved times;
    if (!times.run(3, [&] { return read(file, false); }, [&] { return bareWalk(file); })) {
        printFailed("XML event file reader beside the bare walk");
        return exitStatus(false, false);
    }
    const double reader = times.oursMedian() * 1000;
    const double bare = times.referenceMedian() * 1000;
    const double refusal = medianMs([] {}, [&] { return read(many, true); });
    const double bareSome = medianMs([] {}, [&] { return bareWalk(some); });

    std::printf("== XML event file reader: EventXmlReader::read vs a bare QXmlStreamReader walk, %d events and "
                "100,000 attributes, median of 3 runs each (reader and walk over the events in turns), ms\n",
                events);
    std::printf("%-44s %10s %8s\n", "step", "ms", "ratio");
    std::printf("%-44s %10.1f %8s   (%.1f MB)\n", "bare QXmlStreamReader walk, events", bare, "1.0x",
                double(file.size()) / (1 << 20));
    const bool readMet = reader <= 2 * bare;
    std::printf("%-44s %10.1f %7.2fx   (target: within 2x)%s\n", "EventXmlReader::read, events", reader,
                reader / bare, missedMark(readMet));
    const bool refusalMet = refusal < 1000; // a failed run is told below
    std::printf("%-44s %10.1f %8s   (target: well under 1000 ms)%s\n", "refusal of 100,000 attributes", refusal,
                "", missedMark(refusalMet));
    std::printf("%-44s %10.1f %8s\n", "bare walk over 10,000 attributes", bareSome, "");
    times.printRuns({"EventXmlReader", "bare walk"});
    if (refusal < 0 || bareSome < 0)
        printFailed("XML event file reader: the refusal of 100,000 attributes or the bare walk over 10,000");
    return exitStatus(refusal >= 0 && bareSome >= 0, readMet && refusalMet);
}
