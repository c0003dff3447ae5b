#pragma once

#include <QColor>
#include <QList>
#include <QStatusBar>

class QAbstractButton;
class QLabel;

// A status bar of panels in a row, addressed by index. A panel's width is its
// least width; it grows when its text needs more. A panel of width 0 takes
// the rest of the bar. A button panel is clickable and can be highlighted:
// then it shows its caption on a coloured button.
class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanels(QWidget* parent = nullptr);

    int addPanel(int width, Qt::Alignment alignment = Qt::AlignCenter, const QString& text = {});
    int addButtonPanel(int width, const QString& text = {});
    int panelCount() const { return static_cast<int>(panels_.size()); }

    // Indexes outside the bar are ignored.
    void setPanelText(int index, const QString& text);
    QString panelText(int index) const;

    void setPanelHighlighted(int index, bool on);
    bool isPanelHighlighted(int index) const;
    void setHighlightColor(const QColor& color);

    // The button of a button panel, nullptr for a plain panel.
    QAbstractButton* panelButton(int index) const;

signals:
    void panelClicked(int index);

private:
    int append(QWidget* widget, int width);

    QList<QWidget*> panels_;
    QColor highlight_{0xc4, 0x2b, 0x1c};
};
