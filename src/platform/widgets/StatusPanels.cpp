/*
 * Builds a status bar from panels that are either plain labels or clickable PanelButtons, each
 * reached by the index append returns. Panels are kept in panels_ in order, while the bar itself
 * also holds a separator before every panel but the first, so indexes count panels only. The text,
 * highlight and colour calls look a panel up by index and act only on the widget type they fit.
 */
#include "platform/widgets/StatusPanels.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QPainter>

namespace {

// The clickable panel: flat while off, a filled button with a white bold caption while highlighted.
class PanelButton : public QAbstractButton {
public:
    PanelButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

    bool highlighted = false;
    QColor color;

    QSize sizeHint() const override
    {
        // Measured in bold so the hint already fits the highlighted caption and the panel does not
        // widen when highlighting turns bold on.
        QFont bold = font();
        bold.setBold(true);
        return {QFontMetrics(bold).horizontalAdvance(text()) + 20, fontMetrics().height() + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the antialiased one-pixel border on pixel centres.
        const QRectF face = QRectF(rect()).adjusted(2.5, 1.5, -2.5, -1.5);
        QFont f = font();
        if (highlighted) {
            // Pressed darkens and hover lightens the fill, while the border pen stays one fixed
            // darker shade of the panel colour.
            const QColor fill = isDown() ? color.darker(125) : underMouse() ? color.lighter(112) : color;
            painter.setPen(color.darker(130));
            painter.setBrush(fill);
            painter.drawRoundedRect(face, 3, 3);
            painter.setPen(Qt::white);
            f.setBold(true);
        } else {
            // When not highlighted, a face appears only while hovered or pressed.
            if (underMouse() || isDown()) {
                painter.setPen(palette().color(QPalette::Mid));
                painter.setBrush(palette().color(isDown() ? QPalette::Mid : QPalette::Midlight));
                painter.drawRoundedRect(face, 3, 3);
            }
            painter.setPen(palette().color(QPalette::WindowText));
        }
        painter.setFont(f);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette pal = line->palette();
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Mid));
    line->setPalette(pal);
    return line;
}

} // namespace

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent)
{
    // Item borders are removed so the separator frames are the only dividers.
    setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
}

int StatusPanels::append(QWidget* widget, int width)
{
    if (!panels_.isEmpty())
        addWidget(separator(this));
    if (width > 0)
        widget->setMinimumWidth(width);
    // A positive width becomes a minimum with no stretch; width 0 gets stretch 1 and shares
    // whatever is left of the bar.
    addWidget(widget, width > 0 ? 0 : 1);
    panels_.append(widget);
    // The index counts panels, not separators, so the third panel added returns 2.
    return static_cast<int>(panels_.size()) - 1;
}

int StatusPanels::addPanel(int width, Qt::Alignment alignment, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setContentsMargins(4, 0, 4, 0);
    return append(label, width);
}

int StatusPanels::addButtonPanel(int width, const QString& text)
{
    auto* button = new PanelButton(text, this);
    // A button takes the colour current at its creation; setHighlightColor updates it later.
    button->color = highlight_;
    const int index = append(button, width);
    // The index is captured per button so each click reports its own panel.
    connect(button, &QAbstractButton::clicked, this, [this, index] { emit panelClicked(index); });
    return index;
}

void StatusPanels::setPanelText(int index, const QString& text)
{
    if (index < 0 || index >= panels_.size())
        return;
    if (auto* label = qobject_cast<QLabel*>(panels_[index]))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(panels_[index]))
        button->setText(text);
}

QString StatusPanels::panelText(int index) const
{
    if (index < 0 || index >= panels_.size())
        return {};
    if (const auto* label = qobject_cast<const QLabel*>(panels_[index]))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(panels_[index]))
        return button->text();
    return {};
}

void StatusPanels::setPanelHighlighted(int index, bool on)
{
    // panelButton returns null for labels and out-of-range indexes, so those are ignored; the cast
    // holds because addButtonPanel is the only place buttons are added.
    if (auto* button = static_cast<PanelButton*>(panelButton(index))) {
        button->highlighted = on;
        button->update();
    }
}

bool StatusPanels::isPanelHighlighted(int index) const
{
    const auto* button = static_cast<const PanelButton*>(panelButton(index));
    return button && button->highlighted;
}

void StatusPanels::setHighlightColor(const QColor& color)
{
    highlight_ = color;
    // Stored for buttons added later and pushed to every existing one, repainting each.
    for (QWidget* panel : panels_) {
        if (auto* button = qobject_cast<QAbstractButton*>(panel)) {
            static_cast<PanelButton*>(button)->color = color;
            button->update();
        }
    }
}

QAbstractButton* StatusPanels::panelButton(int index) const
{
    if (index < 0 || index >= panels_.size())
        return nullptr;
    return qobject_cast<QAbstractButton*>(panels_[index]);
}
