#pragma once

#include <QWidget>

class QLabel;

// The window shown while the program starts: no border, on top, centred on the screen.
class TQXSplashFRM : public QWidget {
    Q_OBJECT
  public:
    explicit TQXSplashFRM(QWidget* parent = nullptr);

    QLabel* imgIcon = nullptr;
    QLabel* lbCompany = nullptr;
    QLabel* lbTitle = nullptr;
    QLabel* lbStart = nullptr;

    // Paints the window at once, so that it shows while the other windows are created.
    void FormActivate();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void FormCreate();
};
