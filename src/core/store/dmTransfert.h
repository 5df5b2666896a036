#pragma once
// TdtmTransfert, the migration of data folders written by older versions:
// the transaction kind "Commentaire" (up to 4.51), the schedule count
// "Nombre" (before 4.7) and field names whose accented letter was stored as
// "?" or U+FFFD (before 5). Run once at start by the main window.
#include <QObject>
#include <QString>

class TListCompte;
class TMyClientDataSet;

class TdtmTransfert : public QObject {
    Q_OBJECT
public:
    explicit TdtmTransfert(QObject* owner = nullptr);

    TMyClientDataSet* Ta_Mois = nullptr;
    TMyClientDataSet* Ta_Echeance = nullptr;     // schedules without "Nombre"
    TMyClientDataSet* Ta_Echeance_New = nullptr; // the current schedule schema
    TMyClientDataSet* cdsNew = nullptr;          // rebuilt for every file rewritten

    // The data root; DirData() is that + "Data/".
    void SetDirAppli(const QString& value);
    const QString& DirAppli() const { return FDirAppli; }
    const QString& DirData() const { return FDirData; }
    // First field copied by the record copy (0: all).
    int FFirstField = 0;

    // Converts the data folder when its version is older than "5.0"; true
    // when it did and the version of aComptes is now "5.0" (the caller saves
    // the account list). Messages go through the prompt.
    bool CheckVersion(TListCompte& aComptes);
    void AddCommentaire(int aIdCompte);
    void UpdateEcheanceNombre(int aIdCompte);
    // Rewrites one table file with repaired field names, keeping the
    // identifiers (gaps included). Raises on a failure.
    void ReFormatField(const QString& aName);
    void ReFormatAll();

    // Field name with "?" and U+FFFD read as "é".
    static QString RepairFieldName(const QString& name);

private:
    void CopyRecords(TMyClientDataSet& from);

    QString FDirAppli;
    QString FDirData;
};

// Created on first use, lives until the program ends.
TdtmTransfert& dtmTransfert();
