#include "unDataSetGuard.h"

TDataSetStateGuard::TDataSetStateGuard(TMyClientDataSet& table)
    : FTable(table), FActive(table.Active()), FFilter(table.Filter()), FFiltered(table.Filtered()),
      FIndexName(table.IndexName())
{
    FTable.DisableControls();
    if (FActive)
        FBookmark = FTable.GetBookmark();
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
            if (FActive && FTable.BookmarkValid(FBookmark))
                FTable.GotoBookmark(FBookmark);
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
