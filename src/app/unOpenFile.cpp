/*
 * Opens a file passed on the command line ("Open with") in the main window. FileOpening chooses
 * the action from the extension. OpenFileWith checks that the file exists, passes its absolute
 * path to the form's import or archive opening, and reports other files in French. FileArgument
 * picks the file out of the arguments.
 */
#include "unOpenFile.h"

#include "shell/frmVesk.h"
#include "TPrompt.h"

#include <QFileInfo>
#include <QStringList>

TFileOpening FileOpening(const QString& path)
{
    // The suffix after the last dot, lowercased, so "RELEVE.OFX" counts as a statement. CSV files
    // are not listed, so they are Unknown.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ofx") || suffix == QLatin1String("qfx") || suffix == QLatin1String("qif"))
        return TFileOpening::Statement;
    if (suffix == QLatin1String("bck"))
        return TFileOpening::Archive;
    return TFileOpening::Unknown;
}

void OpenFileWith(TFormVesk& form, const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        Prompt().Error(QStringLiteral("Le fichier « %1 » est introuvable.").arg(path));
        return;
    }
    const QString file = info.absoluteFilePath();
    switch (FileOpening(file)) {
    case TFileOpening::Statement:
        form.OpenImport(file);
        return;
    case TFileOpening::Archive:
        form.OpenArchive(file);
        return;
    case TFileOpening::Unknown:
        break;
    }
    Prompt().Error(QStringLiteral("Vesk ne sait pas ouvrir le fichier « %1 » : il ouvre les relevés (OFX, QFX, QIF) "
                                  "et les sauvegardes de compte (.bck).")
                       .arg(info.fileName()));
}

// Index 0, the program, is skipped. Every argument starting with "-" is passed over, so "vesk -x
// releve.ofx" gives "releve.ofx".
QString FileArgument(const QStringList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i)
        if (!arguments.at(i).startsWith(QLatin1Char('-')))
            return arguments.at(i);
    return QString();
}
