// The print preview of the module list.
#include "library/TQXTextbausteine.h"

#include "library/TfrmTBPreviewFR.h"

void TQXTextbausteine::PrintTBListe()
{
    TfrmTBPreviewFR preview(*this);
    preview.execute();
}
