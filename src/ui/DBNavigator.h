#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class Dataset;
class QToolButton;

// A row of buttons that move and edit a dataset's current record: prior, next, insert,
// delete (after the question "Datensatz löschen?"), post and cancel. The buttons follow the
// dataset's state; errors are shown with their message, a silent abort ends quietly.
class DBNavigator : public QWidget {
    Q_OBJECT
  public:
    enum Button { Prior, Next, Insert, Delete, Post, Cancel };
    static constexpr int ButtonCount = Cancel + 1;

    explicit DBNavigator(Dataset& dataset, QWidget* parent = nullptr);

    QToolButton* button(Button which) const { return buttons_[which]; }
    void setHint(Button which, const QString& hint);

    // Runs before every button's action (e.g. to take text typed into an editor).
    std::function<void()> beforeAction;
    // Replaces the built-in action of a button.
    void setAction(Button which, std::function<void()> action);

    // The button's action as a click runs it.
    void click(Button which);
    // Enables the buttons from the dataset's state.
    void updateButtons();

  private:
    void runDefault(Button which);

    Dataset& dataset_;
    std::array<QToolButton*, ButtonCount> buttons_{};
    std::array<std::function<void()>, ButtonCount> actions_{};
};
