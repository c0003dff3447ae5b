#pragma once

#include <QObject>

class Dataset;
class Field;

// The link between a dataset and whoever follows its current record: dataChange is
// emitted on every change of the current record or its data (field null), on a new
// field value while editing (that field), and when the list is re-read, opened or closed.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Dataset* dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return dataset_; }

signals:
    void dataChange(Field* field);

private:
    Dataset* dataset_;
};
