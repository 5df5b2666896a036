#include "unDefinitionListCompte.h"

#include "IniFile.h"
#include "unCesar.h"
#include "unDefinitionCompte.h"
#include "unDefinitionVesk.h"
#include "unException.h"
#include "unGlobals.h"
#include "unText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString kSecData = QStringLiteral("Data");

void RemoveFile(const QString& path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

// "Compte1.cds", "Compte1_x.bak" belong to account 1; "Compte12.cds" does not.
bool BelongsTo(const QString& fileName, const QString& stem)
{
    if (!fileName.startsWith(stem, Qt::CaseInsensitive))
        return false;
    const QString rest = fileName.mid(stem.size());
    return rest.isEmpty() || !rest.at(0).isDigit();
}

// Highest account number a file of the data folder carries ("Vesk3.ini",
// "Compte7.bak", "VirCompte5.dat"...), 0 when none.
int HighestNumberInData()
{
    static const QRegularExpression pattern(QStringLiteral("^(?:Vesk|Compte|Echeance|VirCompte)([0-9]{1,9})[._]"),
                                            QRegularExpression::CaseInsensitiveOption);
    int highest = 0;
    for (const QString& f : QDir(DirData).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = pattern.match(f);
        if (m.hasMatch())
            highest = qMax(highest, m.captured(1).toInt());
    }
    return highest;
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

TListCompte::TListCompte() : FVesk(std::make_unique<TVesk>()) {}

TListCompte::~TListCompte()
{
    for (const auto& c : FCompte)
        if (c.get() == CurrentCompte)
            CurrentCompte = nullptr;
}

int TListCompte::Add(int aId, const QString& aName)
{
    auto compte = std::make_unique<TCompte>();
    compte->SetInternalNumber(aId);
    compte->SetName(aName);
    FCompte.push_back(std::move(compte));
    FListNomCompte.Add(aName, aId);
    FVesk->FNbCompte = NbCompte();
    ++FVesk->FCpCompte;
    return NbCompte() - 1;
}

void TListCompte::Delete(int index)
{
    if (index < 0 || index >= NbCompte())
        throw EVeskError(QStringLiteral("Numéro de Compte introuvable"));
    const int n = Compte(index)->InternalNumber();
    if (CurrentCompte == Compte(index))
        CurrentCompte = nullptr;
    FCompte.erase(FCompte.begin() + index);
    DeleteCompteFile(n);
    FListNomCompte.Delete(index);
    FVesk->FNbCompte = NbCompte();
    // The current account's index moves when an account before it goes.
    SetIdCompte(n == FIdCompte ? -1 : FIdCompte);
    if (n == FVesk->FCpCompte)
        --FVesk->FCpCompte;
}

void TListCompte::DeleteCompteFile(int aIdCompte, const QStringList& aKeep)
{
    const QString n = QString::number(aIdCompte);
    auto remove = [&](const QString& name) {
        if (!aKeep.contains(name, Qt::CaseInsensitive))
            RemoveFile(DirData + name);
    };
    remove(QStringLiteral("Vesk") + n + QStringLiteral(".ini"));
    remove(QStringLiteral("Compte") + n + QStringLiteral(".ini"));
    remove(QStringLiteral("Echeance") + n + QStringLiteral(".cds"));
    // A mailbox or a schedule backup left behind would be taken over by
    // the next account that receives the same number.
    remove(QStringLiteral("VirCompte") + n + QStringLiteral(".dat"));
    const QDir dir(DirData);
    const QStringList stems{QStringLiteral("Compte") + n, QStringLiteral("Echeance") + n};
    const QStringList files = dir.entryList({QStringLiteral("*.cds"), QStringLiteral("*.bak")}, QDir::Files);
    for (const QString& f : files)
        for (const QString& stem : stems)
            if (BelongsTo(f, stem))
                remove(f);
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

void TListCompte::EncodeIniFile(const QString& aName)
{
    const QString path = DirData + aName + QStringLiteral(".ini");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EVeskError(QStringLiteral("Impossible de lire le fichier %1 : %2").arg(path, f.errorString()));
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
        const QDir appli(DirAppli);
        QDir().mkpath(DirData);
        for (const QString& f : appli.entryList({QStringLiteral("*.ini")}, QDir::Files)) {
            if (f.compare(QStringLiteral("Vesk.ini"), Qt::CaseInsensitive) == 0)
                continue;
            const QString target = DirData + f;
            if (!QFile::exists(target))
                QFile::rename(appli.filePath(f), target);
        }
    }
    if (version < 4.7) {
        const QDir data(DirData);
        for (const QString& f : data.entryList({QStringLiteral("Vesk*.ini")}, QDir::Files)) {
            // Only clear files: a run that stopped before the version was
            // raised must not scramble them a second time.
            QFile file(data.filePath(f));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const bool clear = IsClearIniText(file.readAll());
            file.close();
            if (clear)
                EncodeIniFile(f.left(f.size() - 4));
        }
    }
}

void TListCompte::LoadFromFile()
{
    CurrentCompte = nullptr;
    FCompte.clear();
    FListNomCompte.Clear();
    FId = -1;
    FIdCompte = -1;
    FCurrent = nullptr;

    const TIniFile ini(TVesk::FileName());
    FVesk->LoadFromIni(ini);
    ApplyVersionSteps();

    const int n = FVesk->FNbCompte;
    const int cpCompte = FVesk->FCpCompte;
    FVesk->FNbCompte = 0;
    int highest = cpCompte;
    try {
        for (int i = 0; i < n; ++i) {
            const int number = ini.ReadInteger(kSecData, QStringLiteral("Numero") + QString::number(i), i);
            highest = qMax(highest, number);
            Add(number, QStringLiteral("NomCompte"));
            Compte(i)->LoadFromFile();
            ChangeNomCompte(i, Compte(i)->Nom());
        }
    } catch (...) {
        FVesk->FCpCompte = highest;
        throw;
    }
    // Never below a number in use, or a new account would take its files:
    // also those of accounts a lost or damaged list no longer names.
    FVesk->FCpCompte = qMax(highest, HighestNumberInData());
    SetIdCompte(FVesk->FIdCompte);
}

void TListCompte::SaveToFile(bool aAllCompte, bool aEraseFile)
{
    TIniFile ini = aEraseFile ? TIniFile() : TIniFile(TVesk::FileName());
    ini.SetFileName(TVesk::FileName());
    FVesk->FNbCompte = NbCompte();
    FVesk->SaveToIni(ini);
    if (aAllCompte)
        for (int i = 0; i < NbCompte(); ++i) {
            ini.WriteInteger(kSecData, QStringLiteral("Numero") + QString::number(i), Compte(i)->InternalNumber());
            Compte(i)->SaveToFile();
        }
    QString error;
    if (!ini.UpdateFile(&error))
        throw EVeskError(error);
}
