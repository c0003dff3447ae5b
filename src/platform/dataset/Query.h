#pragma once

#include "platform/dataset/Dataset.h"
#include "platform/dataset/QueryParam.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Connection;
class Database;
class Statement;
struct TranslatedSql;

// An SQL statement in the program's dialect, added line by line, with named
// parameters ":Name". open() runs a SELECT and gives a read-only cursor over
// its rows (read at once, so the query holds no lock afterwards; forward-only,
// read as the cursor moves on); execSql()
// runs one statement or a script of several (separated by ";", in one
// transaction; a CREATE TABLE among them writes its table file at once, outside it)
// and tells the number of changed rows.
class Query : public Dataset {
  public:
    explicit Query(Database* database = nullptr);
    ~Query() override;

    // Changing the text closes the query and keeps the values of parameters
    // whose names remain.
    const QStringList& sql() const { return sql_; }
    void clearSql();
    void addSql(const QString& line);
    void setSql(const QString& text);
    QString sqlText() const { return sql_.join(QLatin1Char('\n')); }

    QList<QueryParam>& params() { return params_; }
    QueryParam& paramByName(const QString& name); // throws ParamNotFound; name without regard to case
    QueryParam* findParam(const QString& name);

    // Set before open (changing it closes the query), for work that reads a result once from
    // start to end (an export, a file written from it): the rows are read from SQLite as next() moves on and only the current
    // one is held, so memory stays the same however many rows there are. The fields read the
    // values as the scrollable query does; a column whose type neither the SQL nor the table
    // tells takes it from the first row's value. See Dataset for the moves it allows. Until it
    // reaches the end or closes, the query holds the read lock of its tables, so another
    // program's write to them waits, and a write to them through this database during the walk
    // may change which rows it still reads.
    void setForwardOnly(bool forwardOnly);

    void execSql();
    int rowsAffected() const { return rowsAffected_; }

  protected:
    QList<FieldDef> openCursor() override;
    void closeCursor() override;
    std::vector<qint64> readKeys() override;
    bool fetch(qint64 key, Record& record) override;
    bool readNextRow(Record& record) override;

  private:
    struct Stream;
    void sqlChanged();
    Connection& connection();
    QStringList splitStatements() const;
    void bindParams(Statement& statement, const TranslatedSql& translated);
    // CREATE TABLE: writes the table file unless it is there (IF NOT EXISTS) or refuses.
    void createTableFile(const TranslatedSql& create);

    QStringList sql_;
    QList<QueryParam> params_;
    int rowsAffected_ = 0;
    QList<QVector<QVariant>> rows_;
    std::unique_ptr<Stream> stream_; // forward-only: the running statement
};
