#include "reports/ShowReportPreview.h"

#include <QStringList>

#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/UserDoor.h"

namespace {

QString rowsOf(const Dataset& dataset)
{
    const QList<Field*> fields = dataset.fields();
    QStringList names;
    for (const Field* field : fields)
        names.append(field->name());
    QStringList lines{names.join(QLatin1Char('\t'))};
    for (int row = 0; row < dataset.viewRowCount(); ++row) {
        QStringList values;
        for (const Field* field : fields)
            values.append(dataset.displayTextAt(row, *field));
        lines.append(values.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void ShowReportPreview(const QString& title, const QString& templateFile, Dataset& dataset,
                       const QString& resourceName)
{
    Q_UNUSED(templateFile);
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmPreviewFR");
    prompt.title = title;
    prompt.text = resourceName;
    prompt.detail = rowsOf(dataset);
    prompt.buttons = {QStringLiteral("Schließen")};
    UserDoor::ask(prompt);
}
