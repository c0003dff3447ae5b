/*
 * Provides the case-mapping SQL functions and the German collation that translated SQL relies on,
 * and installs them on one SQLite connection. Each SQL function is a thin wrapper: it turns the
 * SQLite argument into a QString, runs one of the public mapping functions on it and returns the
 * UTF-8 result, so SQL and C++ callers share one mapping. The collation wraps a QCollator that the
 * connection owns once it is registered.
 */
#include "platform/dataset/DialectFunctions.h"

#include <sqlcipher/sqlite3.h>

#include <QCollator>
#include <QLocale>
#include <QString>

namespace {

// Unicode's simple lower case. QChar leaves "İ" (U+0130) as it is, since its full lower
// case is two characters; the simple mapping is "i", so "IZMIR" finds "İzmir".
char32_t lowerOf(char32_t codePoint)
{
    return codePoint == 0x130 ? U'i' : QChar::toLower(codePoint);
}

// Code point by code point, so that a text keeps its length (ß stays ß in upper case).
QString mapCase(const QString& text, bool upper)
{
    QString result;
    result.reserve(text.size());
    // toUcs4 joins surrogate pairs into single code points, so characters outside the BMP are
    // mapped as a whole and written back as one or two UTF-16 units.
    for (const char32_t codePoint : text.toUcs4()) {
        const char32_t mapped = upper ? QChar::toUpper(codePoint) : lowerOf(codePoint);
        result.append(QString::fromUcs4(&mapped, 1));
    }
    return result;
}

// NULL stays NULL. Any other value is read as text, so a number 12 comes back as the text '12'.
void mapFunction(sqlite3_context* context, sqlite3_value* argument, QString (*map)(const QString&))
{
    if (sqlite3_value_type(argument) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before the byte count, the order SQLite asks for so that the count
    // matches the UTF-8 form.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argument));
    const QString text = QString::fromUtf8(bytes, sqlite3_value_bytes(argument));
    const QByteArray mapped = map(text).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because mapped is destroyed when this function
    // returns.
    sqlite3_result_text(context, mapped.constData(), static_cast<int>(mapped.size()), SQLITE_TRANSIENT);
}

void lowerFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    mapFunction(context, arguments[0], dialectLower);
}

void upperFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    mapFunction(context, arguments[0], dialectUpper);
}

void upperAzFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    mapFunction(context, arguments[0], dialectUpperAz);
}

int germanCompare(void* collator, int leftSize, const void* left, int rightSize, const void* right)
{
    const QString a = QString::fromUtf8(static_cast<const char*>(left), leftSize);
    const QString b = QString::fromUtf8(static_cast<const char*>(right), rightSize);
    const int order = static_cast<const QCollator*>(collator)->compare(a, b);
    if (order != 0)
        return order;
    // Texts the collator finds equal still need a fixed order.
    return a.compare(b);
}

void deleteCollator(void* collator)
{
    delete static_cast<QCollator*>(collator);
}

} // namespace

QString dialectLower(const QString& text)
{
    return mapCase(text, false);
}

QString dialectUpper(const QString& text)
{
    return mapCase(text, true);
}

QString dialectUpperAz(const QString& text)
{
    QString result = text;
    // Only ASCII letters change, so "äbc" gives "äBC".
    for (QChar& c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

bool registerDialectFunctions(sqlite3* db)
{
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Each registration is attempted even after an earlier one failed; ok only records whether all
    // of them succeeded.
    bool ok = sqlite3_create_function_v2(db, "zb_lower", 1, flags, nullptr, lowerFunction, nullptr, nullptr,
                                         nullptr) == SQLITE_OK;
    ok = sqlite3_create_function_v2(db, "zb_upper", 1, flags, nullptr, upperFunction, nullptr, nullptr,
                                    nullptr) == SQLITE_OK &&
         ok;
    ok = sqlite3_create_function_v2(db, "zb_upper_az", 1, flags, nullptr, upperAzFunction, nullptr, nullptr,
                                    nullptr) == SQLITE_OK &&
         ok;
    // On success the collator belongs to SQLite, which frees it through deleteCollator when the
    // collation is replaced or the connection closes.
    auto* collator = new QCollator(QLocale(QLocale::German, QLocale::Germany));
    if (sqlite3_create_collation_v2(db, kDialectGermanCollation, SQLITE_UTF8, collator, germanCompare,
                                    deleteCollator) != SQLITE_OK) {
        delete collator; // SQLite does not call the destructor when it refuses
        return false;
    }
    return ok;
}
