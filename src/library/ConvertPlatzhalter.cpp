/*
 * Maps the placeholders of other programs onto the collection's own, then turns every remaining
 * bracket into an angle bracket.
 */
#include "library/ConvertPlatzhalter.h"

QString ConvertPlatzhalter(const QString& text)
{
    // Compared case-sensitively, as the other programs write them.
    static const struct {
        const char16_t* from;
        const char16_t* to;
    } names[] = {
        {u"[Vorname]", u"<Schülervorname>"},
        {u"[Nachname]", u"<Schülername>"},
        {u"[Name]", u"<Schülername>"},
        {u"[Folgeklasse]", u"<SchülerNeueStufe>"},
        {u"[Wiederbeginn]", u"<Konferenzdatum>"},
    };
    // The named placeholders go first; their targets hold no square brackets, so the bracket pass
    // after them leaves them as they are.
    QString result = text;
    for (const auto& name : names)
        result.replace(QString::fromUtf16(name.from), QString::fromUtf16(name.to));
    // Unknown names keep their text, e.g. "[Klasse]" becomes "<Klasse>".
    result.replace(u'[', u'<');
    result.replace(u']', u'>');
    return result;
}
