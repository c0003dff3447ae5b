#pragma once

// Qt's own texts (file dialogs, input boxes, standard buttons) in German. Qt ships them as
// "qtbase_de.qm" in its translations folder; without that file Qt's English texts remain.
namespace QtTranslation {

// Loads the German translation of Qt's own texts into the running application, once.
// False when the translation file is missing or unreadable.
bool installGerman();

} // namespace QtTranslation
