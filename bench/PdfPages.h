#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

// The pages of a PDF file as its page objects count them; -1 when unreadable.
inline int pdfPages(const QString& file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(pdf.readAll()).count(page));
}
