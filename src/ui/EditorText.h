#pragma once

#include <QString>
#include <QStringView>

// Where an edit of an editor's text falls in the stored text it shows, so that whatever the user
// did not touch keeps its characters. A plain-text document holds a stored text with each line
// end ("\r\n", "\r", "\n", U+2029, and U+FDD0 and U+FDD1, which it takes for frame marks) as one
// paragraph separator and every other character as it is; its plain text, which turns
// non-breaking spaces into spaces and U+2028 into line feeds, is not what the user sees.
namespace EditorText {

// Replaces from..to of a text with inserted.
struct Change {
    qsizetype from = 0;
    qsizetype to = 0;
    QString inserted;

    QString appliedTo(const QString& text) const { return text.left(from) + inserted + text.mid(to); }
};

// The one change from before to after that keeps their longest common start and then their
// longest common end; it never splits a pair of surrogates.
Change between(QStringView before, QStringView after);

// The text a plain-text document holds for the stored text.
QString documentOf(QStringView stored);

// The change of a document from documentOf(stored) to after, in stored's positions; paragraph
// separators inserted are line feeds. A lone carriage return before the change that would make one
// line end with a line feed after it is taken into the change as a line feed.
Change inStored(QStringView stored, QStringView after);

} // namespace EditorText
