#include "unDataSetGuard.h"

TDataSetStateGuard::TDataSetStateGuard(TMyClientDataSet& table)
    : FTable(table), FActive(table.Active()), FFilter(table.Filter()), FFiltered(table.Filtered()),
      FIndexName(table.IndexName())
{
    FTable.DisableControls();
    if (FActive) {
        FBookmark = FTable.GetBookmark();
        FRecNo = FTable.RecNo();
    }
}

TDataSetStateGuard::~TDataSetStateGuard()
{
    // A destructor must not throw: each step is tried on its own so that one
    // failure does not leave the rest of the state unrestored.
    auto attempt = [](auto&& step) {
        try {
            step();
        } catch (...) {
        }
    };
    if (FTable.Active()) {
        attempt([this] { FTable.Cancel(); });
        attempt([this] {
            if (FTable.Filter() != FFilter)
                FTable.SetFilter(FFilter);
        });
        attempt([this] { FTable.SetFiltered(FFiltered); });
        attempt([this] {
            if (!FIndexName.isEmpty() && FTable.IndexName() != FIndexName)
                FTable.SetIndexName(FIndexName);
        });
        attempt([this] {
            if (!FActive || !FBookmark)
                return;
            // Same filter and index again: the record is most often back at
            // its old position, which spares a search by bookmark.
            const TDataRecord* atOldPlace = FTable.RecordAt(FRecNo - 1);
            if (atOldPlace && atOldPlace->Seq == FBookmark)
                FTable.SetRecNo(FRecNo);
            else
                FTable.GotoBookmark(FBookmark); // throws when the record is gone

        });
    } else {
        attempt([this] {
            if (FTable.Filter() != FFilter)
                FTable.SetFilter(FFilter);
        });
        attempt([this] { FTable.SetFiltered(FFiltered); });
    }
    FTable.EnableControls();
}
