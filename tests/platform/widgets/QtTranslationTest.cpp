#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "platform/widgets/QtTranslation.h"

// The test program starts as the program does, with Qt's texts in German.
TEST(QtTranslation, StandardDialogsSpeakGerman)
{
    ASSERT_TRUE(QtTranslation::installGerman());
    EXPECT_TRUE(QtTranslation::installGerman()); // a second call keeps the one translator

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("Öffnen"));

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels.append(label->text().remove(QLatin1Char('&')));
    EXPECT_TRUE(labels.contains(QStringLiteral("Suchen in:"))) << labels.join(" | ").toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("Dateiname:"))) << labels.join(" | ").toStdString();
}
