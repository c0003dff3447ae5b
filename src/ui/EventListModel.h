#pragma once

#include <QIcon>

#include "platform/dataset/TableModel.h"

// The event list's rows over the event table: the columns of EventListColumns with
// their headers and alignments; the two picture columns show the mark and homepage
// symbols of the row's M and Internet values.
class EventListModel : public TableModel {
    Q_OBJECT
  public:
    explicit EventListModel(Dataset* dataset, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    QIcon markIcon_;
    QIcon homepageIcon_;
};
