#include "unLectVesk.h"

#include "MyClientDataSet.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

bool LoadLecture(TMyClientDataSet& table, const QString& fileName, QString* error)
{
    auto fail = [&](const QString& text) {
        if (table.Active())
            table.Close();
        if (error)
            *error = text;
        return false;
    };
    const QString shown = QFileInfo(fileName).fileName();
    if (!QFileInfo(fileName).isFile())
        return fail(QStringLiteral("Le fichier <%1> n'existe pas.").arg(fileName));
    // The table engine repairs an unreadable file from its ".bak"; here the
    // file is read through a copy, so a wrong choice changes nothing.
    QTemporaryDir dir;
    const QString copy = dir.path() + QStringLiteral("/lecture.cds");
    if (!dir.isValid() || !QFile::copy(fileName, copy))
        return fail(QStringLiteral("Impossible de lire le fichier <%1>.").arg(fileName));
    try {
        table.LoadFromFile(true, copy);
    } catch (const EDataSetError&) {
        return fail(QStringLiteral("Le fichier <%1> n'est pas un fichier de données du programme (ou il est endommagé).\n"
                                   "Il n'a pas été modifié.")
                        .arg(shown));
    }
    table.FileName = fileName;
    return true;
}

bool SaveLecture(TMyClientDataSet& table, const QString& fileName, QString* error)
{
    if (!table.Active()) {
        if (error)
            *error = QStringLiteral("Aucun fichier n'est ouvert.");
        return false;
    }
    try {
        table.CheckBrowseMode();
        // The table only writes what changed: mark it so that "Sauver"
        // always writes (also under another name).
        if (!table.DataChanged()) {
            if (table.IsEmpty()) {
                table.EmptyDataSet();
            } else {
                table.Edit();
                table.Post();
            }
        }
        table.SaveToFile(fileName, true);
    } catch (const EDataSetError& e) {
        if (error)
            *error = e.Message();
        return false;
    }
    table.FileName = fileName;
    return true;
}
