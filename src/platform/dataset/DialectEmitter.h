#pragma once

#include "platform/dataset/DialectAst.h"
#include "platform/dataset/DialectTranslator.h"

// Writes parsed expressions as SQLite text. Every literal becomes a placeholder whose value is
// converted for the field it meets; placeholders are appended to result.params in text order.
class DialectEmitter {
  public:
    // filterMode: 'Text*' is a prefix match and query parameters are refused.
    DialectEmitter(const QString& source, bool filterMode) : source_(source), filterMode_(filterMode) {}

    TranslatedSql result;
    const DialectTable* table = nullptr;
    // SELECT aliases that ORDER BY may name, with the type of what they stand for.
    QList<FieldDef> aliases;

    // target: the type of the field a literal or parameter here is compared with or assigned to.
    QString render(const DialectExpr& e, FieldType target = FieldType::Unknown);
    FieldType typeOf(const DialectExpr& e);
    const FieldDef& field(const DialectExpr& e);
    QString sourceOf(const DialectExpr& e) const { return source_.mid(e.position, e.end - e.position); }

    static QString quoteName(const QString& name);
    static QString tableSql(const DialectTable& table);

  private:
    QString bind(const QVariant& value, FieldType target = FieldType::Unknown,
                 const QString& name = QString());
    [[noreturn]] void failAt(const DialectExpr& e, const QString& message) const;
    QString literal(const DialectExpr& e, FieldType target);
    QString parameter(const DialectExpr& e, FieldType target);
    QString logical(const DialectExpr& e);
    QString operand(const DialectExpr& parent, const DialectExpr& child);
    QString compare(const DialectExpr& e);
    QString compareWithNull(const DialectExpr& e, const DialectExpr& other);
    QString prefix(const DialectExpr& e, const DialectExpr& value, const DialectExpr& pattern);
    QString between(const DialectExpr& e);
    QString function(const DialectExpr& e);
    QString extract(const DialectExpr& e);

    const QString& source_;
    bool filterMode_;
};
