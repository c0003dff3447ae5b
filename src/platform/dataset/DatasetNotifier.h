#pragma once

#include "platform/dataset/Field.h"

#include <QObject>

// Change notifications of one dataset for the controls that share its cursor
// (the list model, the sheet's editors). Rows are view rows: the records in
// order, with a pending insert shown at its place. Each "about to" signal comes
// before the row set changes and its partner after, as item models need them.
// Nothing is emitted while the dataset's controls are disabled; enabling them
// emits one reset pair.
class DatasetNotifier : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  signals:
    // Every change a bound control shows: a scroll, a state change or a record
    // change (field null), a field's new value while editing (that field).
    void dataChanged(Field* field);
    void stateChanged();
    void currentRowChanged(int row);
    void rowsAboutToBeReset();
    void rowsReset(); // open, close, filter, index, refresh
    void rowAboutToBeInserted(int row);
    void rowInserted(int row); // a pending insert appears
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowAboutToBeMoved(int from, int to); // to: the row's place afterwards
    void rowMoved(int from, int to);
    void rowChanged(int row);
};
