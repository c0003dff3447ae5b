#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class Dataset;
class Field;

// A list model over a dataset: one row per record in the dataset's order and
// filter (a pending insert shows at its place), one column per chosen field.
// It reads rows on demand and never moves the cursor while painting; the
// current row is the dataset's cursor, shared with every other bound control.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TableModel(Dataset* dataset, QObject* parent = nullptr);

    // Field names of the columns; empty = every field in order.
    void setColumns(const QStringList& fieldNames);
    QStringList columns() const { return columns_; }
    Field* fieldAt(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int currentRow() const;
    void setCurrentRow(int row); // moves the dataset's cursor

  signals:
    void currentRowChanged(int row);

  private:
    void connectDataset();

    Dataset* dataset_;
    QStringList columns_;
    bool moving_ = false;
};
