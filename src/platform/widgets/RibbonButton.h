#pragma once

#include <QToolButton>

class QAction;
class QMenu;

// One command of a ribbon group, driven by its action: text, icon, hint,
// enabled, checked and visible follow the action. A large button shows a
// 32-pixel icon with its caption below; a small one a 16-pixel icon with the
// caption beside it. A button with a menu opens it on click.
class RibbonButton : public QToolButton {
    Q_OBJECT
public:
    enum class Kind { Large, Small };

    RibbonButton(QAction* action, Kind kind, QMenu* menu = nullptr, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // The caption as shown: mnemonic markers removed, split into lines.
    QStringList captionLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void followVisibility();
    QString plainText() const;
    void paintBackground(QPainter& painter) const;
    void paintArrow(QPainter& painter, const QPointF& centre) const;
    void paintLarge(QPainter& painter) const;
    void paintSmall(QPainter& painter) const;

    Kind kind_;
};
