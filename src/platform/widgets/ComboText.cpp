/*
 * Makes an editable combo box show a text, selecting the exactly matching item or, with no match,
 * none.
 */
#include "platform/widgets/ComboText.h"

#include <QComboBox>

namespace ComboText {

void show(QComboBox* box, const QString& text)
{
    const int item = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (box->currentIndex() != item)
        box->setCurrentIndex(item);
    if (box->currentText() != text)
        box->setEditText(text);
}

} // namespace ComboText
