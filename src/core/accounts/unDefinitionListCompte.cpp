#include "unDefinitionListCompte.h"

#include "IniFile.h"
#include "unCesar.h"
#include "unDefinitionCompte.h"
#include "unDefinitionVesk.h"
#include "unException.h"
#include "unFileSteps.h"
#include "unGlobals.h"
#include "TPrompt.h"
#include "unRestoreSwitch.h"
#include "unText.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

const QString kSecData = QStringLiteral("Data");

// Every number a file of the data folder belongs to.
QSet<int> NumbersInData(const QString& dirData)
{
    QSet<int> numbers;
    for (const QString& f : QDir(dirData).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const int n = TListCompte::NumberOfFile(f);
        if (n >= 0)
            numbers.insert(n);
    }
    return numbers;
}

// Highest account number a file of the data folder carries, 0 when none.
int HighestNumberInData(const QString& dirData)
{
    int highest = 0;
    for (int n : NumbersInData(dirData))
        highest = qMax(highest, n);
    return highest;
}

// Account numbers of the settings files in the data folder, in order: what
// is left of the account list when Vesk.ini is lost.
QList<int> SettingsNumbersInData(const QString& dirData)
{
    static const QRegularExpression pattern(QStringLiteral("^Vesk([0-9]{1,9})\\.ini$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<int> numbers;
    for (const QString& f : QDir(dirData).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = pattern.match(f);
        if (m.hasMatch() && m.captured(1).toInt() > 0)
            numbers << m.captured(1).toInt();
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Why the text of Vesk.ini cannot be what the program wrote, empty when it
// can. An empty file is a missing one.
QString VeskIniDamage(const QByteArray& raw)
{
    for (const char c : raw)
        if ((uchar(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') || uchar(c) == 0x7F)
            return QStringLiteral("son contenu n'est pas du texte");
    const TIniFile ini = TIniFile::FromText(DecodeText(raw));
    if (!raw.trimmed().isEmpty() && !ini.SectionExists(QStringLiteral("Vesk")) && !ini.SectionExists(kSecData))
        return QStringLiteral("il ne contient ni la section [Vesk] ni la section [Data]");
    return {};
}

// Why the account list of a readable Vesk.ini cannot be trusted, empty when
// it can: a file cut short loses the end of its list (or all of it), and a
// missing "Numero" key must never be read as its index.
QString AccountListDamage(const TIniFile& ini, int nbCompte, const QString& dirData)
{
    const bool listed = ini.ValueExists(kSecData, QStringLiteral("NbCompte"));
    if (!listed)
        return SettingsNumbersInData(dirData).isEmpty() ? QString()
                                                 : QStringLiteral("le nombre de comptes n'y figure plus");
    QSet<int> seen;
    for (int i = 0; i < nbCompte; ++i) {
        const QString key = QStringLiteral("Numero") + QString::number(i);
        if (!ini.ValueExists(kSecData, key))
            return QStringLiteral("la liste des comptes y est incomplète (%1 annoncés, %2 trouvés)").arg(nbCompte).arg(i);
        const int n = ini.ReadInteger(kSecData, key, 0);
        if (n <= 0 || seen.contains(n))
            return QStringLiteral("la liste des comptes y est incohérente");
        seen.insert(n);
    }
    return {};
}

QString DamagedVeskIniText(const QString& file, const QString& why, const QString& copy, bool listKept)
{
    return QStringLiteral("Le fichier des réglages « %1 » est endommagé : %2.\n"
                          "Le fichier tel qu'il était est gardé sous « %3 » ; « %1 » est réécrit avec ce qui a pu "
                          "être lu.\n%4")
        .arg(QDir::toNativeSeparators(file), why, QDir::toNativeSeparators(copy),
             listKept ? QStringLiteral("La liste des comptes a pu être lue ; les réglages illisibles reprennent "
                                       "leur valeur par défaut.")
                      : QStringLiteral("La liste des comptes a été reconstituée à partir des fichiers de réglages "
                                       "des comptes (Vesk<N>.ini) du dossier des données : vérifiez-la."));
}

QString DamagedCompteText(int n, const QString& why, const QString& copy)
{
    return QStringLiteral("Le compte n° %1 n'a pas pu être lu : %2\n"
                          "Il reste dans la liste, marqué illisible, et ses opérations restent intactes dans le dossier "
                          "des données. Une copie du fichier en a été mise de côté sous « %3 ». Restaurez ce compte "
                          "depuis une sauvegarde pour le retrouver.")
        .arg(n)
        .arg(why, QDir::toNativeSeparators(copy));
}

} // namespace

// --- TListNomCompte ---

int TListNomCompte::IndexOf(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].Nom.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TListNomCompte::IndexOfId(int idCompte) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].Id->id == idCompte)
            return i;
    return -1;
}

QString TListNomCompte::NomOfId(int idCompte) const
{
    const int i = IndexOfId(idCompte);
    return i < 0 ? QString() : Strings(i);
}

QStringList TListNomCompte::Names() const
{
    QStringList r;
    for (const Item& it : FItems)
        r << it.Nom;
    return r;
}

void TListNomCompte::Add(const QString& name, int idCompte)
{
    auto id = std::make_unique<TIntIdCompte>();
    id->id = idCompte;
    FItems.push_back({name, std::move(id)});
}

void TListNomCompte::Delete(int index) { FItems.erase(FItems.begin() + index); }

void TListNomCompte::SetString(int index, const QString& name) { FItems.at(size_t(index)).Nom = name; }

// --- TListCompte ---

TListCompte::TListCompte(const QString& dirAppli, const QString& dirData)
    : FDirAppli(dirAppli), FDirData(dirData), FVesk(std::make_unique<TVesk>())
{
    FVesk->SetFolder(FDirAppli);
}

TListCompte::~TListCompte() = default;

int TListCompte::Add(int aId, const QString& aName)
{
    auto compte = std::make_unique<TCompte>();
    compte->SetDataFolder(FDirData);
    compte->SetInternalNumber(aId);
    compte->SetName(aName);
    FCompte.push_back(std::move(compte));
    FListNomCompte.Add(aName, aId);
    FVesk->FNbCompte = NbCompte();
    // Never below a number handed out, so that NewNumber() cannot give it again.
    FVesk->FCpCompte = qMax(FVesk->FCpCompte + 1, aId);
    return NbCompte() - 1;
}

void TListCompte::Delete(int index)
{
    if (index < 0 || index >= NbCompte())
        throw EVeskError(QStringLiteral("Numéro de Compte introuvable"));
    const int n = Compte(index)->InternalNumber();
    FCompte.erase(FCompte.begin() + index);
    FListNomCompte.Delete(index);
    FVesk->FNbCompte = NbCompte();
    // The current account's index moves when an account before it goes.
    SetIdCompte(n == FIdCompte ? -1 : FIdCompte);
    if (n == FVesk->FCpCompte)
        --FVesk->FCpCompte;
    // The list on the disk first: a stop before the files are gone leaves
    // files no account owns (never handed to a new one), not an account
    // listed without its files.
    SaveList(false, false, true);
    DeleteCompteFile(n, {}, FDirData);
}

int TListCompte::NumberOfFile(const QString& fileName)
{
    // "Compte1.cds", "Compte1.cds.new", "Compte1_x.bak" belong to account 1;
    // "Compte12.cds" and "Compte1a.txt" do not.
    static const QRegularExpression pattern(QStringLiteral("^(?:Vesk|Compte|Echeance|VirCompte)([0-9]{1,9})[._]"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(fileName);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

int TListCompte::NewNumber() const
{
    // A number whose files (a transfer mailbox, the leftovers of a stopped
    // save) are still on disk would hand them to the new account.
    const QSet<int> used = NumbersInData(FDirData);
    int n = FVesk->FCpCompte + 1;
    while (used.contains(n) || GetIndex(n) >= 0)
        ++n;
    return n;
}

void TListCompte::DeleteCompteFile(int aIdCompte, const QStringList& aKeep, const QString& dirData)
{
    const QDir dir(dirData);
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (NumberOfFile(f) == aIdCompte && !aKeep.contains(f, Qt::CaseInsensitive))
            QFile::remove(dir.filePath(f));
}

void TListCompte::ChangeNomCompte(int aId, const QString& aName)
{
    if (aId < 0 || aId >= NbCompte())
        return;
    Compte(aId)->SetName(aName);
    FListNomCompte.SetString(aId, aName);
}

int TListCompte::GetIndex(int aIdCompte) const
{
    for (int i = 0; i < NbCompte(); ++i)
        if (Compte(i)->InternalNumber() == aIdCompte)
            return i;
    return -1;
}

void TListCompte::SetIdCompte(int value)
{
    FIdCompte = value;
    FVesk->FIdCompte = value;
    if (value == -1) {
        FId = -1;
        FCurrent = nullptr;
        return;
    }
    FId = GetIndex(value);
    FCurrent = FId >= 0 ? Compte(FId) : nullptr;
}

void TListCompte::EncodeIniFile(const QString& aName, const QString& dirData)
{
    const QString path = dirData + aName + QStringLiteral(".ini");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EVeskError(QStringLiteral("Impossible de lire le fichier %1 : %2").arg(path, FileErrorText(f.errorString())));
    const QByteArray clear = f.readAll();
    f.close();
    QString error;
    if (!WriteFileAtomic(path, CesarEncode(clear, CesarKeyShift(CesarFileKey(aName))), &error))
        throw EVeskError(error);
}

void TListCompte::ApplyVersionSteps()
{
    bool ok = false;
    const double version = FVesk->FVersion.trimmed().toDouble(&ok);
    if (!ok)
        return;
    if (version < 4) {
        const QDir appli(FDirAppli);
        QDir().mkpath(FDirData);
        for (const QString& f : appli.entryList({QStringLiteral("*.ini")}, QDir::Files)) {
            if (f.compare(QStringLiteral("Vesk.ini"), Qt::CaseInsensitive) == 0)
                continue;
            const QString target = FDirData + f;
            if (!QFile::exists(target))
                QFile::rename(appli.filePath(f), target);
        }
    }
    if (version < 4.7) {
        const QDir data(FDirData);
        for (const QString& f : data.entryList({QStringLiteral("Vesk*.ini")}, QDir::Files)) {
            // Only clear files: a run that stopped before the version was
            // raised must not scramble them a second time.
            QFile file(data.filePath(f));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const bool clear = IsClearIniText(file.readAll());
            file.close();
            if (clear)
                EncodeIniFile(f.left(f.size() - 4), FDirData);
        }
    }
}

void TListCompte::LoadFromFile()
{
    FCompte.clear();
    FListNomCompte.Clear();
    FId = -1;
    FIdCompte = -1;
    FCurrent = nullptr;

    // Writes stopped before their end leave temporary files, and a restore
    // stopped halfway is finished (or undone) before any file of its
    // account is read.
    RemoveWriteLeftovers(FDirAppli);
    RemoveWriteLeftovers(FDirData);
    const QList<TPendingRestore> restores = RecoverPendingRestores();

    QStringList warnings;
    bool rewrite = !restores.isEmpty();
    bool eraseVesk = false;
    QList<int> numbers;
    bool listFromIni = true;
    const TIniFile ini = ReadVeskIni(warnings, listFromIni);
    if (!warnings.isEmpty()) {
        rewrite = true;
        eraseVesk = !listFromIni;
    }
    ApplyVersionSteps();

    const int n = FVesk->FNbCompte;
    const int cpCompte = FVesk->FCpCompte;
    if (listFromIni)
        for (int i = 0; i < n; ++i)
            numbers << ini.ReadInteger(kSecData, QStringLiteral("Numero") + QString::number(i), i);
    else
        numbers = SettingsNumbersInData(FDirData);
    FVesk->FNbCompte = 0;
    int highest = cpCompte;
    try {
        for (int number : std::as_const(numbers)) {
            highest = qMax(highest, number);
            if (GetIndex(number) >= 0) {
                rewrite = true; // listed twice: one account, one entry
                continue;
            }
            if (!LoadCompte(number, QStringLiteral("NomCompte"), warnings))
                rewrite = true;
        }
        for (const TPendingRestore& r : restores)
            if (r.AddToList && GetIndex(r.IdCompte) < 0) {
                highest = qMax(highest, r.IdCompte);
                LoadCompte(r.IdCompte, r.Nom, warnings);
            }
    } catch (...) {
        FVesk->FCpCompte = highest;
        throw;
    }
    // Never below a number in use, or a new account would take its files:
    // also those of accounts a lost or damaged list no longer names.
    FVesk->FCpCompte = qMax(highest, HighestNumberInData(FDirData));
    SetIdCompte(FVesk->FIdCompte);

    for (const QString& w : std::as_const(warnings))
        Prompt().Warning(w, QStringLiteral("Vesk"));
    if (!rewrite)
        return;
    // The list as it now is reaches the disk at once, before anything else
    // can stop the program.
    try {
        // The numbers follow the list; the accounts' own files stay as read.
        SaveList(false, eraseVesk, true);
        FinishPendingRestores(restores);
    } catch (const EVeskError& e) {
        Prompt().Error(e.Message(), QStringLiteral("Vesk"));
    }
}

TIniFile TListCompte::ReadVeskIni(QStringList& warnings, bool& listFromIni)
{
    listFromIni = true;
    *FVesk = TVesk();
    FVesk->SetFolder(FDirAppli);
    const QString path = FVesk->FileName();
    QFile f(path);
    if (!f.exists())
        return {};
    QString damage;
    QByteArray raw;
    if (f.size() > TIniFile::MaxFileSize) {
        damage = QStringLiteral("il est bien trop volumineux (%1 Mo) pour un fichier de réglages")
                     .arg(QLocale().toString(double(f.size()) / (1024 * 1024), 'f', 1));
    } else {
        // Unreadable is not damaged: stop, nothing changes.
        if (!f.open(QIODevice::ReadOnly))
            throw EVeskError(QStringLiteral("Impossible de lire le fichier %1 : %2").arg(path, FileErrorText(f.errorString())));
        raw = f.read(TIniFile::MaxFileSize + 1);
        if (raw.size() > TIniFile::MaxFileSize)
            damage = QStringLiteral("il est bien trop volumineux pour un fichier de réglages");
        else if (raw.trimmed().isEmpty() && SettingsNumbersInData(FDirData).isEmpty())
            return {}; // an empty list is all it could have said
        else if (raw.trimmed().isEmpty())
            damage = QStringLiteral("il est vide");
        else
            damage = VeskIniDamage(raw);
    }
    TIniFile ini;
    if (damage.isEmpty()) {
        ini = TIniFile::FromText(DecodeText(raw));
        try {
            FVesk->LoadFromIni(ini);
        } catch (const EConvertError& e) {
            // The list ([Data]) comes before the colours: it was read.
            damage = e.Message();
        }
        const QString list = AccountListDamage(ini, FVesk->FNbCompte, FDirData);
        if (!list.isEmpty()) {
            listFromIni = false;
            damage = damage.isEmpty() ? list : damage + QStringLiteral(" ; ") + list;
        }
        if (damage.isEmpty())
            return ini;
    } else {
        listFromIni = false;
    }
    QString error;
    const QString copy = KeepDamagedCopy(path, &error);
    if (copy.isEmpty())
        throw EVeskError(QStringLiteral("Le fichier des réglages « %1 » est endommagé : %2.\n%3")
                             .arg(QDir::toNativeSeparators(path), damage, error));
    warnings << DamagedVeskIniText(FVesk->FileName(), damage, copy, listFromIni);
    return ini;
}

bool TListCompte::LoadCompte(int aId, const QString& aName, QStringList& warnings)
{
    const int index = Add(aId, aName);
    TCompte* compte = Compte(index);
    QString why;
    QString path;
    try {
        compte->LoadFromFile();
        ChangeNomCompte(index, compte->Nom());
        return true;
    } catch (const EDamagedFile& e) {
        why = e.Message();
        path = e.Path();
    } catch (const EConvertError& e) {
        why = QStringLiteral("le fichier %1 est endommagé : %2").arg(compte->SettingsPath(), e.Message());
        path = compte->SettingsPath();
    }
    // Kept in the list, marked unreadable: it is neither opened nor written
    // (a later save cannot put defaults over its files), and a restore
    // brings it back.
    // Nothing half read stays: a fresh account of that number.
    FCompte[size_t(index)] = std::make_unique<TCompte>();
    compte = Compte(index);
    compte->SetDataFolder(FDirData);
    compte->SetInternalNumber(aId);
    compte->Illisible = why;
    ChangeNomCompte(index, QStringLiteral("Compte n° %1 (illisible)").arg(aId));
    QString error;
    const QString copy = KeepDamagedCopy(path, &error);
    if (copy.isEmpty())
        throw EVeskError(why + QLatin1Char('\n') + error);
    warnings << DamagedCompteText(aId, why, copy);
    return false;
}

void TListCompte::SaveToFile(bool aAllCompte, bool aEraseFile) { SaveList(aAllCompte, aEraseFile, false); }

void TListCompte::SaveList(bool aAllCompte, bool aEraseFile, bool aNumbers)
{
    TIniFile ini = aEraseFile ? TIniFile() : TIniFile(FVesk->FileName());
    ini.SetFileName(FVesk->FileName());
    FVesk->FNbCompte = NbCompte();
    FVesk->SaveToIni(ini);
    if (aAllCompte || aNumbers) {
        for (int i = 0; i < NbCompte(); ++i)
            ini.WriteInteger(kSecData, QStringLiteral("Numero") + QString::number(i), Compte(i)->InternalNumber());
        for (int i = NbCompte(); ini.ValueExists(kSecData, QStringLiteral("Numero") + QString::number(i)); ++i)
            ini.DeleteKey(kSecData, QStringLiteral("Numero") + QString::number(i));
    }
    if (aAllCompte)
        for (int i = 0; i < NbCompte(); ++i)
            Compte(i)->SaveToFile();
    QString error;
    if (!ini.UpdateFile(&error))
        throw EVeskError(error);
}
