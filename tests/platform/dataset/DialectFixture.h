#pragma once

#include "platform/dataset/DialectTranslator.h"

#include <QStringList>
#include <QVariantMap>

struct sqlite3;

// An in-memory SQLite database with a small event table `zeitbuch` (umlauts, quotes, NULLs,
// times and marks) and the dialect's functions installed.
class DialectFixture {
  public:
    DialectFixture();
    ~DialectFixture();
    DialectFixture(const DialectFixture&) = delete;
    DialectFixture& operator=(const DialectFixture&) = delete;

    static DialectTable table();
    static DialectTableResolver resolver();

    // Runs a translated statement; named parameters come from `named`, converted as the engine would.
    // Returns the values of `column` of every row ("NULL" for null); for other statements nothing.
    QStringList run(const TranslatedSql& translated, const QVariantMap& named = {},
                    const QString& column = QStringLiteral("ID"));
    // The IDs of the rows that a filter keeps, in ID order.
    QStringList filter(const QString& filterText);
    QStringList query(const QString& sqlText, const QVariantMap& named = {},
                      const QString& column = QStringLiteral("ID"));
    int changes() const;

  private:
    sqlite3* db_ = nullptr;
};
