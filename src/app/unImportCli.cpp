/*
 * Reviews a bank statement against an account without a window, and with --apply records the new
 * lines. RunImport checks the file first. When applying, it refuses to run while the program is
 * open on the data. It then opens the account and routes prompt messages into a TStderrPrompt. The
 * statement is read with the account's CSV mappings and compared in TImport against the account's
 * loaded data. Each line is marked and, when applying, saved before all lines are printed. Every
 * exit after the prompt is installed resets it, either through `said` or at the end.
 */
#include "unImportCli.h"
#include "unCliAccount.h"
#include "unCliText.h"

#include "TPrompt.h"
#include "dmDataBase.h"
#include "dmPointage.h"
#include "services/UnPas2.h"
#include "unDefinition.h"
#include "unExportCompte.h"
#include "unGlobals.h"
#include "unImport.h"
#include "unMoney.h"
#include "unRoutine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// KOk is also passed to Fail when reporting that a file was already imported; that call's return
// value is discarded.
enum { KOk = 0, KRead = KCliRead, KWrite = 6, KRefused = 7, KBusy = 8 };



// English keys for the JSON output. The text output uses ImportMarkText instead.
QString MarkKey(TImportMark m)
{
    switch (m) {
    case TImportMark::DejaPresent: return QStringLiteral("present");
    case TImportMark::DoublonProbable: return QStringLiteral("probable");
    case TImportMark::Nouveau: return QStringLiteral("new");
    }
    return {};
}

// `marks` holds the marks recorded before Apply, so the printed mark is the one the review
// produced. Rubrique, libellé and transaction are shown only for lines not already present: null
// in JSON, and omitted columns in text.
void Print(const QList<TImportLine>& lines, const QList<TImportMark>& marks, bool json)
{
    for (int i = 0; i < lines.size(); ++i) {
        const TImportLine& l = lines.at(i);
        const TImportMark mark = marks.at(i);
        const bool suggested = mark != TImportMark::DejaPresent;
        if (json) {
            Out(QStringLiteral("{\"date\": %1, \"amount_cents\": %2, \"label\": %3, \"mark\": %4, \"category\": %5, "
                               "\"libelle\": %6, \"kind\": %7}")
                    .arg(Json(l.Op.Date.toString(Qt::ISODate)), QString::number(l.Op.Amount.Cents()), Json(l.Op.Text()),
                         Json(MarkKey(mark)), suggested ? JsonOrNull(l.Rubrique) : QStringLiteral("null"),
                         suggested ? JsonOrNull(l.Libelle) : QStringLiteral("null"),
                         suggested ? JsonOrNull(l.Transaction) : QStringLiteral("null")));
        } else {
            QStringList cols{l.Op.Date.toString(Qt::ISODate), QString::number(l.Op.Amount.Cents()), l.Op.Text(), ImportMarkText(mark)};
            if (suggested)
                cols << l.Rubrique << l.Libelle << l.Transaction;
            Out(cols.join(QLatin1Char('\t')));
        }
    }
}

} // namespace

int RunImport(const TImportCliArgs& args)
{
    if (!QFileInfo(args.File).isFile())
        return Fail(KRead, QStringLiteral("fichier introuvable « %1 »").arg(args.File));

    // The program open on these files would not see the change: refused.
    std::unique_ptr<TUnPas2> guard;
    // The single-instance check runs only for --apply. A dry run may run while the program is
    // open.
    if (args.Apply) {
        guard = std::make_unique<TUnPas2>(nullptr);
        if (guard->ApplicationDejaLance())
            return Fail(KBusy, QStringLiteral("Vesk est ouvert sur ces données : fermez-le avant d'importer un relevé "
                                              "en ligne de commande (ou importez-le depuis le menu Fichier)."));
    }

    TSavedCompte saved;
    if (const int code = OpenCliAccount(QCoreApplication::applicationFilePath(), args.Account, args.PasswordStdin, saved))
        return code;
    TCompte& compte = *saved.Compte();

    TStderrPrompt prompt;
    SetPrompt(&prompt);
    // Prints each message collected by the prompt with the given code, removes the prompt and
    // returns the code as the exit status.
    const auto said = [&](int code) {
        for (const QString& m : std::as_const(prompt.Messages))
            Fail(code, m);
        SetPrompt(nullptr);
        return code;
    };
    QFile file(args.File);
    if (!file.open(QIODevice::ReadOnly))
        return said(Fail(KRead, QStringLiteral("fichier illisible « %1 »").arg(args.File)));
    const QByteArray bytes = file.readAll();
    TdtmPointage releve;
    // The CSV column mappings come from the account's own file in DirData. OpenCliAccount set
    // DirData above, so this has to come after it.
    const TCsvMappings mappings(TCsvMappings::FileNameFor(DirData, compte.InternalNumber()));
    releve.SetCsvMappings(&mappings);
    // A file the reader refuses exits with 7; any other reading failure exits with 5.
    if (!releve.LoadReleve(bytes, args.File))
        return said(releve.Refused() ? KRefused : KRead);
    const TStatementFile statements = releve.Statements();
    if (statements.Statements.isEmpty()) {
        prompt.Messages << TdtmPointage::NotStatementText();
        return said(KRefused);
    }

    TdtmVesk store;
    if (!store.LoadDataCompte(&compte, true))
        return said(KRead);
    TImport import(store, compte);
    store.InitTransaction(compte.InternalNumber(), import.Transactions);
    import.LoadRules();
    import.SetFile(statements, bytes, args.File);
    // Reported on standard error only; the review still runs and its lines are printed.
    if (import.AlreadyImported())
        Fail(KOk, QStringLiteral("ce fichier a déjà été importé en entier dans le compte « %1 »").arg(compte.Nom()));
    QList<TImportMark> marks;
    // Only new lines dated from the account's start are accepted. Lines already present and
    // probable duplicates are never accepted. In a dry run the flags are set but nothing is
    // applied.
    for (TImportLine& l : import.Lines()) {
        marks << l.Mark;
        // Probable duplicates are left for the user to decide.
        l.Accepted = l.Mark == TImportMark::Nouveau && !l.BeforeStart;
    }
    if (args.Apply) {
        // An exception from Apply or from saving exits with 6, and no lines are printed.
        try {
            import.Apply();
            store.SaveDataCompte(&compte, true);
        } catch (const std::exception& e) {
            prompt.Messages << QString::fromUtf8(e.what());
            return said(KWrite);
        }
    }
    // In both modes every line of the review is printed, accepted or not.
    Print(import.Lines(), marks, args.Json);
    SetPrompt(nullptr);
    return KOk;
}
