#pragma once
// The identity sheet's table Ta_Rib: three identical records (the sheet is
// printed three times on one page) made from an identity record.
class TMyClientDataSet;
struct TRIB;

// Empties `taRib` (opening it when closed) and appends the three records;
// texts longer than a field are cut to its size.
void FillRibTable(TMyClientDataSet& taRib, const TRIB& rib);
