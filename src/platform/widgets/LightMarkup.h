#pragma once

#include <QString>

// The light markup of message texts: <b>, <i>, <br> and <a href="...">, line
// breaks as text, and the entities &lt; &gt; &amp; &quot; &nbsp; and &#n;.
// toHtml() keeps exactly these and escapes everything else, so text that a user
// typed is shown as written and can never add markup of its own.
namespace LightMarkup {

// Rich text for a QLabel. Links lead only to http, https and mailto addresses;
// a link with any other target shows its text without the link.
QString toHtml(const QString& markup);

// Plain text quoted for insertion into markup.
QString escape(const QString& plain);

} // namespace LightMarkup
