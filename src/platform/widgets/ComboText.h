#pragma once

class QComboBox;
class QString;

namespace ComboText {

// Shows text in an editable combo box and makes the item with exactly that text its current
// one (none when it is not listed), so the opened list highlights the value shown. Emits no
// activated() or textEdited(), so it is never taken for the user's choice.
void show(QComboBox* box, const QString& text);

} // namespace ComboText
