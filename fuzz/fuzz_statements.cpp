// Statement reading under libFuzzer: the OFX and QIF conversions and the
// tree reading, from raw bytes. Input holding a "<" is read as OFX, other
// input as QIF under a file name picked by its size (with and without an
// account or card number); both conversions also run on every input. The
// CSV side runs on every input too: decoding, splitting, recognition, every
// known layout and the first guess of a mapping, and the text readers.
#include "dmPointage.h"
#include "unCsvLayout.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const qifNames[] = {"12345678_releve.qif", "1234567890123456_carte.qif", "releve.qif", "releve.csv"};
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = QString::fromLatin1(bytes.contains('<') ? "releve.ofx" : qifNames[size % 4]);

    TdtmPointage dm;
    if (!dm.LoadReleve(bytes, name))
        return 0;
    const int comptes = dm.GetListNodeCompte();
    const int cartes = dm.GetListNodeCarte();
    for (int c = 0; c < comptes + cartes; ++c) {
        const bool compte = c < comptes;
        compte ? dm.SetIDCurrentCompte(c) : dm.SetIDCurrentCarte(c - comptes);
        (void)dm.CompteNumber();
        (void)dm.CarteNumber();
        (void)dm.DateFirst();
        (void)dm.DateLast();
        const int n = dm.GetListOperation(compte);
        for (int i = 0; i < n; ++i) {
            const TOperation op = dm.GetOperation(i);
            if (!op.DateOp.isValid() || op.Montant.IsNegative())
                __builtin_trap(); // a listed operation always has a date and an amount
        }
    }
    // The common form of what was read.
    for (const TStatement& st : dm.Statements().Statements)
        for (const TStatementOperation& op : st.Operations)
            if (!op.Date.isValid())
                __builtin_trap();

    // CSV: recognition, then every layout forced on the input.
    TCsvFile csv;
    if (LoadCsvFile(bytes, csv)) {
        int header = -1;
        const int known = RecogniseCsvLayout(csv, &header);
        if (known >= 0)
            (void)ReadCsvStatement(csv, KnownCsvLayouts()[known], header);
        for (const TCsvLayout& l : KnownCsvLayouts())
            (void)ReadCsvStatement(csv, l, int(size % 3) - 1);
        (void)ReadCsvStatement(csv, GuessCsvMapping(csv), -1);
        (void)CsvSignature(csv);
    }
    const QString text = QString::fromUtf8(bytes.left(256));
    TMoney m;
    (void)ReadCsvMoney(text, QChar(), m);
    (void)ReadCsvMoney(text, QLatin1Char(','), m);
    (void)ReadCsvDate(text);
    (void)CleanLabel(text);
    (void)SameNumber(text, QString::fromUtf8(bytes.mid(256, 64)));

    // The conversions alone, on the same text as the other format.
    const QStringList lines = SplitStatementLines(DecodeStatement(bytes));
    (void)ConvertOfxToXml(lines);
    (void)ConvertQifToXml(lines, name);
    return 0;
}
