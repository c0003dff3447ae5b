#pragma once

#include "platform/dataset/Query.h"

#include <QString>
#include <QStringList>

// The text modules of the table "Textbausteine": short texts filed under a code within a
// numbered collection. Everything runs on the one query QY, which only Setup binds to the data
// module's database; unbound, the collection answers as an empty one.
class TQXTextbausteine {
public:
    TQXTextbausteine() = default;
    TQXTextbausteine(const TQXTextbausteine&) = delete;
    TQXTextbausteine& operator=(const TQXTextbausteine&) = delete;

    Query QY;
    int ASammlungID = 1; // negative: no collection filter in the code look-ups
    int AGruppeID = 0;
    QStringList ListeLetzteBausteine; // most recent first, at most 20
    bool NeueZeile = false;           // join several codes' texts by "#" instead of a blank

    static constexpr int MaxLetzteBausteine = 20;

    // Binds QY to the data module's database and creates the table where missing; false when
    // the creation failed.
    bool Setup();
    bool isBound() const { return QY.database() != nullptr; }

    // The raw text of a code (exactly or in upper case) in the current collection; empty when none.
    QString GetTBText(const QString& aTBCode);
    // The raw texts of the codes joined by "+", in their order.
    QString GetTBTexte(const QString& codes);
    // Puts a text at the top of the recent-modules list.
    void ListeLetzteBausteineAdd(const QString& ABaustein);
    // The texts of the codes joined by "+", placeholders filled.
    QString GetTBFromCode(const QString& aTBCode);
    // Fills the placeholders of a text; for now the text unchanged.
    QString TrimTBString(const QString& text) const;
};

// The one collection; exists between QXTextbausteineInitialization and QXTextbausteineFinalization,
// which also connect it to the report card's promotion remark.
extern TQXTextbausteine* QXTextbausteineObj;
void QXTextbausteineInitialization();
void QXTextbausteineFinalization();
