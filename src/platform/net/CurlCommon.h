#pragma once

#include <QString>

// What the FTP and HTTP clients over libcurl share: the one global initialisation and the
// German texts of the failures that both protocols know.
namespace CurlCommon {

void globalInit();

// „text“ as the messages quote names.
QString quoted(const QString& text);
bool hasControlCharacters(const QString& text);

// The German text of a failed transfer with host (and port) as the user gave them; an empty
// text for a code that the protocol's client explains itself. detail: curl's error buffer.
QString errorText(int curlCode, const QString& host, int port, const QString& detail);

} // namespace CurlCommon
