/*
 * Holds one account's standing transfers in memory and mirrors them to section "Virement" of its
 * ini file. The file stores "Total" plus keys numbered from 1, such as RubriqueD1 and LibelleD1.
 * FChange tracks unsaved edits: Add and Delete set it, LoadFromFile clears it, and SaveToFile
 * writes only when it is set.
 */
#include "unDefinitionVirement.h"

#include "IniFile.h"
#include "unException.h"
#include "unGlobals.h"

namespace {
const QString kSecVirement = QStringLiteral("Virement");
}

int TListVirement::Add()
{
    FVirement.push_back(std::make_unique<TVirement>());
    FChange = true;
    return int(FVirement.size()) - 1;
}

void TListVirement::Delete(int index)
{
    if (index < 0 || index >= int(FVirement.size()))
        throw EVeskError(QStringLiteral("Numéro de Virement introuvable"));
    FVirement.erase(FVirement.begin() + index);
    FChange = true;
}

// Going through Delete marks the list changed; LoadFromFile resets that flag after reading.
void TListVirement::Clear()
{
    while (!FVirement.empty())
        Delete(0);
}

QString TListVirement::FileName() const { return FDirData + FNomCompte + QStringLiteral(".ini"); }

void TListVirement::LoadFromFile()
{
    Clear();
    const TIniFile ini(FileName());
    // A missing or zero Total gives an empty list. Missing keys give empty strings, and -1 for
    // CompteA.
    const int total = ini.ReadInteger(kSecVirement, QStringLiteral("Total"), 0);
    for (int i = 1; i <= total; ++i) {
        const QString n = QString::number(i);
        TVirement* v = Virement(Add());
        v->RubriqueD = ini.ReadString(kSecVirement, QStringLiteral("RubriqueD") + n, QString());
        v->LibelleD = ini.ReadString(kSecVirement, QStringLiteral("LibelleD") + n, QString());
        v->CompteA = ini.ReadInteger(kSecVirement, QStringLiteral("CompteA") + n, -1);
        v->RubriqueA = ini.ReadString(kSecVirement, QStringLiteral("RubriqueA") + n, QString());
        v->LibelleA = ini.ReadString(kSecVirement, QStringLiteral("LibelleA") + n, QString());
    }
    FChange = false;
}

void TListVirement::SaveToFile()
{
    if (!FChange)
        return;
    TIniFile ini(FileName());
    ini.WriteInteger(kSecVirement, QStringLiteral("Total"), NbVirement());
    // Keys are numbered from 1 while list positions start at 0. Keys left beyond a smaller new
    // Total are not removed here, and LoadFromFile ignores them because it stops at Total.
    for (int i = 1; i <= NbVirement(); ++i) {
        const QString n = QString::number(i);
        const TVirement* v = Virement(i - 1);
        ini.WriteString(kSecVirement, QStringLiteral("RubriqueD") + n, v->RubriqueD);
        ini.WriteString(kSecVirement, QStringLiteral("LibelleD") + n, v->LibelleD);
        ini.WriteInteger(kSecVirement, QStringLiteral("CompteA") + n, v->CompteA);
        ini.WriteString(kSecVirement, QStringLiteral("RubriqueA") + n, v->RubriqueA);
        ini.WriteString(kSecVirement, QStringLiteral("LibelleA") + n, v->LibelleA);
    }
    // FChange is cleared only after a successful write.
    QString error;
    if (!ini.UpdateFile(&error))
        throw EVeskError(error);
    FChange = false;
}
