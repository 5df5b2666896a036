/*
 * Routes a command-line run and carries out the export mode. IsCommandLineRun scans the raw
 * arguments before any application object exists. RunCommandLine then starts a windowless
 * QGuiApplication, parses every option in one QCommandLineParser, and checks modes in a fixed
 * order: help, import, read-statement, and export last. Options that belong to another mode are
 * refused with exit code 2. An export resolves the account through OpenCliAccount, reads its saved
 * operations, limits them to the requested months and writes the file.
 */
#include "unExportCli.h"
#include "unCliAccount.h"
#include "unCliText.h"
#include "unImportCli.h"
#include "unStatementCli.h"

#include "unExportCompte.h"
#include "unExportWriters.h"
#include "unRoutine.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>

namespace {

// Exit codes.
enum { KOk = 0, KUsage = 2, KRead = KCliRead, KWrite = 6 };

// Printed as-is for --help. The exit codes it lists are the ones the enums of these command-line
// files return.
const char* KHelp =
    "Usage : vesk [--export COMPTE --format FORMAT --output FICHIER [options]]\n"
    "       vesk --read-statement FICHIER [--json]\n"
    "       vesk --import FICHIER --account COMPTE (--dry-run | --apply) [--json]\n"
    "\n"
    "Sans argument, le programme s'ouvre normalement.\n"
    "\n"
    "Exportation sans fenêtre des opérations d'un compte (lit seulement les\n"
    "fichiers enregistrés ; un programme ouvert n'est pas dérangé) :\n"
    "  --export COMPTE      nom ou numéro du compte\n"
    "  --format FORMAT      csv, xlsx, html, xml ou odt\n"
    "  --output FICHIER     fichier écrit (remplacé seulement une fois complet)\n"
    "  --from AAAA-MM       premier mois exporté (par défaut : le premier)\n"
    "  --to AAAA-MM         dernier mois exporté (par défaut : le dernier)\n"
    "  --separator CAR      séparateur du CSV (par défaut « ; »)\n"
    "  --comments           inclut les commentaires\n"
    "  --password-stdin     lit le mot de passe du compte sur l'entrée standard\n"
    "  --help               affiche cette aide\n"
    "\n"
    "Lecture sans fenêtre d'un relevé bancaire (OFX, QIF ou CSV des banques\n"
    "françaises) : format et disposition reconnus, numéro de compte ou de carte,\n"
    "période, solde final, puis une ligne par opération (date, montant en\n"
    "centimes, libellé, identifiant de la banque, carte) :\n"
    "  --read-statement FICHIER  le relevé à lire (rien n'est écrit)\n"
    "  --json                    un objet JSON par ligne : le relevé, puis\n"
    "                            chaque opération réelle\n"
    "\n"
    "Importation d'un relevé bancaire comme nouvelles opérations d'un compte :\n"
    "chaque ligne marquée « Déjà présent », « Doublon probable » ou « Nouveau »,\n"
    "avec la rubrique, le libellé et la transaction proposés :\n"
    "  --import FICHIER      le relevé (OFX, QIF ou CSV)\n"
    "  --account COMPTE      nom ou numéro du compte\n"
    "  --dry-run             affiche seulement ce que l'importation ferait\n"
    "  --apply               enregistre les lignes nouvelles (les doublons\n"
    "                        probables sont laissés de côté) ; refusé tant que\n"
    "                        le programme est ouvert\n"
    "  --json                un objet JSON par ligne (date, amount_cents, label,\n"
    "                        mark, category, libelle, kind)\n"
    "\n"
    "Codes de sortie : 0 réussite, 2 arguments incorrects, 3 compte introuvable,\n"
    "4 mot de passe absent ou faux, 5 données illisibles (fichier absent ou\n"
    "illisible), 6 fichier non écrit, 7 fichier refusé (pas un relevé lisible,\n"
    "ou colonnes d'un CSV non reconnues), 8 programme ouvert sur ces données.\n";


// The text is trimmed and parsed as year-month, and the parsed date is day 1 of that month. When
// `end` is set, the date moves to the month's last day, so a 30-day month gives its 30th and the
// whole month is included. If the text does not parse, `date` is left untouched and the function
// returns false.
bool ParseMonth(const QString& text, bool end, QDate& date)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM"));
    if (!d.isValid())
        return false;
    date = end ? QDate(d.year(), d.month(), d.daysInMonth()) : d;
    return true;
}

} // namespace

// argv[0] is skipped. One match anywhere is enough: an exact option name, or a "--export=",
// "--read-statement=" or "--import=" prefix (9, 17 and 9 characters long). --json, --help and -h
// alone also select the command line. Other options such as --account do not.
bool IsCommandLineRun(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--export") || !std::strncmp(a, "--export=", 9) || !std::strcmp(a, "--read-statement")
            || !std::strncmp(a, "--read-statement=", 17) || !std::strcmp(a, "--import") || !std::strncmp(a, "--import=", 9)
            || !std::strcmp(a, "--json") || !std::strcmp(a, "--help")
            || !std::strcmp(a, "-h"))
            return true;
    }
    return false;
}

int RunCommandLine(int argc, char* argv[])
{
    // Fonts for the document writer, never a window: the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vesk"));
    SetupLocale();

    // The options have no help text of their own, because --help prints KHelp instead of the
    // parser's help.
    QCommandLineParser parser;
    const QCommandLineOption optExport(QStringLiteral("export"), QString(), QStringLiteral("COMPTE"));
    const QCommandLineOption optFormat(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption optOutput(QStringLiteral("output"), QString(), QStringLiteral("FICHIER"));
    const QCommandLineOption optFrom(QStringLiteral("from"), QString(), QStringLiteral("AAAA-MM"));
    const QCommandLineOption optTo(QStringLiteral("to"), QString(), QStringLiteral("AAAA-MM"));
    const QCommandLineOption optSep(QStringLiteral("separator"), QString(), QStringLiteral("CAR"));
    const QCommandLineOption optComments(QStringLiteral("comments"));
    const QCommandLineOption optPassword(QStringLiteral("password-stdin"));
    const QCommandLineOption optHelp(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption optRead(QStringLiteral("read-statement"), QString(), QStringLiteral("FICHIER"));
    const QCommandLineOption optJson(QStringLiteral("json"));
    const QCommandLineOption optImport(QStringLiteral("import"), QString(), QStringLiteral("FICHIER"));
    const QCommandLineOption optAccount(QStringLiteral("account"), QString(), QStringLiteral("COMPTE"));
    const QCommandLineOption optDryRun(QStringLiteral("dry-run"));
    const QCommandLineOption optApply(QStringLiteral("apply"));
    parser.addOptions({optExport, optFormat, optOutput, optFrom, optTo, optSep, optComments, optPassword, optHelp, optRead, optJson,
                       optImport, optAccount, optDryRun, optApply});
    // Unknown options and options missing their value are refused here with exit code 2.
    if (!parser.parse(QCoreApplication::arguments()))
        return Fail(KUsage, parser.errorText() + QStringLiteral(" (voir vesk --help)"));
    // --help takes precedence over every other option given with it.
    if (parser.isSet(optHelp)) {
        std::fputs(KHelp, stdout);
        return KOk;
    }
    // Positional arguments are refused, so a file can only be given through an option.
    if (!parser.positionalArguments().isEmpty())
        return Fail(KUsage, QStringLiteral("argument inattendu « %1 » (voir vesk --help)").arg(parser.positionalArguments().first()));
    // The import mode is checked first. Combining it with --export or --read-statement is refused
    // before its own arguments are checked.
    if (parser.isSet(optImport)) {
        if (parser.isSet(optExport) || parser.isSet(optRead))
            return Fail(KUsage, QStringLiteral("--import ne va ni avec --export ni avec --read-statement (voir vesk --help)"));
        TImportCliArgs a;
        a.File = parser.value(optImport);
        a.Account = parser.value(optAccount);
        a.Apply = parser.isSet(optApply);
        a.Json = parser.isSet(optJson);
        a.PasswordStdin = parser.isSet(optPassword);
        if (a.File.isEmpty())
            return Fail(KUsage, QStringLiteral("indiquez le relevé à importer avec --import"));
        if (a.Account.trimmed().isEmpty())
            return Fail(KUsage, QStringLiteral("indiquez le compte avec --account (voir vesk --help)"));
        // The two flags must differ. If both or neither are set they are equal, and the run is
        // refused.
        if (parser.isSet(optApply) == parser.isSet(optDryRun))
            return Fail(KUsage, QStringLiteral("choisissez --dry-run (voir) ou --apply (enregistrer) (voir vesk --help)"));
        return RunImport(a);
    }
    // Past the import branch, the import-only options are refused here instead of being silently
    // ignored.
    if (parser.isSet(optAccount) || parser.isSet(optDryRun) || parser.isSet(optApply))
        return Fail(KUsage, QStringLiteral("--account, --dry-run et --apply vont avec --import (voir vesk --help)"));
    if (parser.isSet(optRead)) {
        if (parser.isSet(optExport))
            return Fail(KUsage, QStringLiteral("--read-statement et --export ne vont pas ensemble (voir vesk --help)"));
        if (parser.value(optRead).isEmpty())
            return Fail(KUsage, QStringLiteral("indiquez le fichier à lire avec --read-statement"));
        return RunReadStatement(parser.value(optRead), parser.isSet(optJson));
    }
    // --json is only meaningful for the two earlier modes, so an export that reaches this point
    // with it is refused.
    if (parser.isSet(optJson))
        return Fail(KUsage, QStringLiteral("--json va avec --read-statement ou --import (voir vesk --help)"));
    // Export is the remaining mode. The account and the output file are required, and a blank or
    // whitespace-only account name is refused.
    const QString compte = parser.value(optExport);
    const QString output = parser.value(optOutput);
    if (compte.trimmed().isEmpty())
        return Fail(KUsage, QStringLiteral("indiquez le compte avec --export (voir vesk --help)"));
    if (output.isEmpty())
        return Fail(KUsage, QStringLiteral("indiquez le fichier à écrire avec --output"));
    TExportFormat format;
    if (!ExportFormatFromName(parser.value(optFormat), format))
        return Fail(KUsage, QStringLiteral("format inconnu « %1 » : csv, xlsx, html, xml ou odt").arg(parser.value(optFormat)));
    QDate from, to;
    // A bound left unset stays an invalid QDate, which the help describes as the first or last
    // month.
    if (parser.isSet(optFrom) && !ParseMonth(parser.value(optFrom), false, from))
        return Fail(KUsage, QStringLiteral("mois incorrect « %1 » pour --from (AAAA-MM)").arg(parser.value(optFrom)));
    if (parser.isSet(optTo) && !ParseMonth(parser.value(optTo), true, to))
        return Fail(KUsage, QStringLiteral("mois incorrect « %1 » pour --to (AAAA-MM)").arg(parser.value(optTo)));
    // The order is checked only when both bounds are given.
    if (from.isValid() && to.isValid() && from > to)
        return Fail(KUsage, QStringLiteral("le mois de --from est après celui de --to"));

    TSavedCompte saved;
    // Any nonzero result (3, 4 or 5) has already been printed by OpenCliAccount and becomes the
    // exit code.
    if (const int code = OpenCliAccount(QString::fromLocal8Bit(argv[0]), compte, parser.isSet(optPassword), saved))
        return code;
    QString error;
    if (!saved.ReadOperations(&error))
        return Fail(KRead, error);
    const TMyClientDataSet& table = saved.Operations(from, to, parser.isSet(optComments));
    TDataSetExportSource source(table, DefaultExportColumns());
    TExportOptions options;
    // The default separator is ";". An empty value, the two characters "\t" or the word "tab" all
    // become a real tab, so "--separator tab" writes tab-separated columns.
    options.Separator = parser.isSet(optSep) ? parser.value(optSep) : QStringLiteral(";");
    if (options.Separator.isEmpty() || options.Separator == QLatin1String("\\t") || options.Separator == QLatin1String("tab"))
        options.Separator = QStringLiteral("\t");
    options.Title = saved.Compte()->Nom();
    // Any result other than Done exits with 6.
    if (WriteExport(format, source, output, options, &error) != TExportResult::Done)
        return Fail(KWrite, error);
    return KOk;
}
