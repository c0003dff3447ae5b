// The school data in the maker's user key "Software\Brelom Software\" with the sub-keys
// "Schule", "SLE" and "Zeugnis", shared by the maker's programs.
#include "database/SchuleKeys.h"
#include "database/TQXSchule.h"
#include "frame/Qxdate.h"
#include "platform/system/Clock.h"
#include "platform/system/UserKey.h"

#include <QSettings>

using namespace SchuleKeys;

QString TQXSchule::RegKey(const QString& subKey)
{
    return QStringLiteral("Software\\Brelom Software\\") + subKey;
}

void TQXSchule::LoadDataReg()
{
    // Unlike the older reader, nothing of the previous database stays where the key is silent.
    reset();
    Clear();
    const auto schule = UserKey::open(RegKey(QStringLiteral("Schule")));
    for (const SchulKey& k : kSchuleKeys) {
        if (k.inKey == InKey::Read)
            assign(*this, k, schule->value(QLatin1String(k.key), QLatin1String(k.keyDefault)).toString());
    }
    // The key holds the current half-year's dates beside the [SCHULE] values.
    const TDateTime today = DateTimeValue::fromDate(Clock::today());
    for (int i = 0; i < 4; ++i) {
        const QVariant stored = schule->value(QLatin1String(kHalfYearDates[i].key));
        this->*kHalfYearDates[i].field = stored.isValid() ? Qxdate::StrToDateDef0(stored.toString().trimmed()) : today;
    }

    const auto sle = UserKey::open(RegKey(QStringLiteral("SLE")));
    for (const SchulKey& k : kSleKeys)
        assign(*this, k, sle->value(QLatin1String(k.key), QString()).toString());
    const auto zeugnis = UserKey::open(RegKey(QStringLiteral("Zeugnis")));
    for (const GradeKey& k : kZeugnisKeys)
        assignGrade(k, zeugnis->value(QLatin1String(k.key), QString::number(k.defaultValue)).toString());
    applyDefaultDateFormat();
}

bool TQXSchule::SaveDataReg()
{
    const auto schule = UserKey::open(RegKey(QStringLiteral("Schule")));
    for (const SchulKey& k : kSchuleKeys) {
        if (k.inKey != InKey::No)
            schule->setValue(QLatin1String(k.key), valueText(*this, k));
    }
    for (int i = 0; i < 4; ++i)
        schule->setValue(QLatin1String(kHalfYearDates[i].key), Qxdate::FormatDateStr(this->*kHalfYearDates[i].field));
    const auto sle = UserKey::open(RegKey(QStringLiteral("SLE")));
    for (const SchulKey& k : kSleKeys)
        sle->setValue(QLatin1String(k.key), valueText(*this, k));
    const auto zeugnis = UserKey::open(RegKey(QStringLiteral("Zeugnis")));
    for (const GradeKey& k : kZeugnisKeys)
        zeugnis->setValue(QLatin1String(k.key), gradeText(k));
    schule->sync();
    sle->sync();
    zeugnis->sync();
    return schule->status() == QSettings::NoError && sle->status() == QSettings::NoError
        && zeugnis->status() == QSettings::NoError;
}
