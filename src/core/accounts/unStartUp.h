#pragma once
// Where the program keeps its files: taking over what an older installation
// left in the virtual store, resolving DirProgram / DirAppli / DirData and
// creating the user folder's sub-folders. Base folders are parameters so the
// same code runs on temporary folders.
#include <QString>
#include <QStringList>

// Sub-folder names of the user folder.
QString DirNameData();    // "Data"
QString DirNameBackup();  // "Backup"
QString DirNameReleves(); // "Relevés"
QString DirNameExport();  // "Export"

// Files (not folders) of one folder matching one of the ";"-separated masks
// ("*.ini;*.cds"), sorted by name; sub-folders are never searched.
QStringList FindFiles(const QString& folder, const QString& masks);

// Folder of the running executable, usable before the application object
// exists (argv0 is the fallback).
QString ExecutableFolder(const QString& argv0);

// The virtual-store folder and the user folder under a local application
// data folder.
QString VirtualStoreFolder(const QString& localAppData);
QString UserFolder(const QString& localAppData);

// Moves the account files an older installation left in the virtual store
// into the user folder and removes the rest. Never fails: a file that cannot
// be moved is deleted with its folder's leftovers.
void TakeOverVirtualStore(const QString& localAppData);

struct TDataFolders {
    QString Program; // ends with '/'
    QString Appli;   // ends with '/'
    QString Data;    // Appli + "Data/"
};

// Decides the folders for a program in programDir. Creates the user folder
// and its Data sub-folder when they are used and missing; false with a French
// message in *error when that fails.
bool ResolveDataFolders(const QString& programDir, const QString& localAppData, TDataFolders& folders,
                        QString* error = nullptr);
// Same, then sets DirProgram, DirAppli and DirData.
bool InitDataFolders(const QString& programDir, const QString& localAppData, QString* error = nullptr);

// Creates DirData and the Backup, Relevés and Export sub-folders of DirAppli
// when missing; false with a French message in *error when one cannot be made.
bool CreateUserFolders(QString* error = nullptr);
