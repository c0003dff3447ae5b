#pragma once

#include <QString>
#include <QStringList>

// The category list of a database: kept sorted in German order, an entry that the list
// already holds (compared without regard to case) is ignored.
class CategoryList {
  public:
    // Adds the name unless it is held already; returns whether it was added.
    bool add(const QString& name);
    bool remove(const QString& name);
    void clear();

    // The position of the name, or -1.
    int indexOf(const QString& name) const;
    bool contains(const QString& name) const;

    int count() const;
    bool isEmpty() const;
    QString at(int index) const;
    const QStringList& items() const;

  private:
    // Lower bound of the name; *found tells whether the entry there equals it.
    int find(const QString& name, bool* found) const;

    QStringList items_;
};
