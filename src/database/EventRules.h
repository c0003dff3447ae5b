#pragma once

#include "platform/dataset/DatasetState.h"
#include "platform/system/TDateTime.h"

#include <QString>

#include <array>

class Dataset;
class EngineError;
class Field;
class Table;
class TQXZeitbuch;

// The rules that run whenever an event of the table "zeitbuch" is created, saved,
// deleted or left in edit when the table closes, and its calculated display fields.
// The rules read and write the start date of new events and the category list of
// the settings object given at construction.
class EventRules {
  public:
    explicit EventRules(TQXZeitbuch& settings);

    // Binds the table's events and declares the calculated fields: before the first open.
    void bind(Table& table);
    // Binds the date entry and category check and sets the display formats: after each open.
    void bindFields(Table& table);

    void tbDatenNewRecord(Dataset& dataset);
    void tbDatenBeforePost(Dataset& dataset);
    void tbDatenAfterPost(Dataset& dataset);
    // What tbDatenAfterPost does with the start date of the saved event: the next new event starts on it.
    void rememberStart(TDateTime startDatum);
    void tbDatenBeforeDelete(Dataset& dataset);
    void tbDatenBeforeClose(Dataset& dataset);
    void tbDatenCalcFields(Dataset& dataset);
    void tbDatenPostError(Dataset& dataset, const EngineError& error, ErrorAction& action);
    void tbDatenEditError(Dataset& dataset, const EngineError& error, ErrorAction& action);
    void tbDatenKategorieValidate(Field& field);
    void tbDatenStartdatumSetText(Field& field, const QString& text);

    // Start and end of an event as saved; 0 means no value.
    struct Span {
        TDateTime startDatum = 0;
        TDateTime startZeit = 0;
        TDateTime endDatum = 0;
        TDateTime endZeit = 0;
    };
    // The normalisation of dates and times before a save.
    static Span normalised(Span span, TDateTime today);

    // A new identity in registry form: "{" 8-4-4-4-12 upper-case hex digits "}".
    static QString newId();

  private:
    // The fields of the calculation, found by name once: it runs for every row a list or walk reads.
    enum class CalcField { TStart, STag, SDatum, Kalenderwoche, SZeit, Enddatum, ETag, Internet, SStatus };
    Field& calcField(Dataset& dataset, CalcField which);

    TQXZeitbuch& settings_;
    std::array<int, 9> calcFieldAt_ = {-1, -1, -1, -1, -1, -1, -1, -1, -1}; // their places, as last found
};
