#pragma once
// The table schemas of the program, as factories returning configured
// tables (fields, persistent index, events, properties). The operations
// store and the migration build their tables through them.
#include "MyClientDataSet.h"

// The sixteen fields of an operation record.
void DefineMoisFields(TMyClientDataSet& t);
// Schedule fields; without "Nombre" (nor "Decalage") for the schema of the
// oldest files.
void DefineEcheanceFields(TMyClientDataSet& t, bool withNombre = true);

// "Crédit" / "Débit" from "Montant" and "RD".
void TableCalcFields(TMyClientDataSet& t);
// Indexes added on opening: "IX" + field on every stored string, integer or
// float field after the first (then "Date" for a schedule, "Date;IdData"
// otherwise), and "IXCreditDebit" on taMois unless a schedule was opened.
void TableAfterOpen(TMyClientDataSet& t, TMyClientDataSet* taMois, bool isEcheance);

// Tables of the operations store. Each returned table is owned by `owner`.
TMyClientDataSet* CreateTaMois(QObject* owner);
TMyClientDataSet* CreateTaEcheance(QObject* owner, TMyClientDataSet* taMois);
// Ta_Compil, Ta_Search, Ta_Tableau: filled from taMois (its visible records) on Open().
TMyClientDataSet* CreateTaSnapshot(QObject* owner, const QString& name, TMyClientDataSet* taMois);
TMyClientDataSet* CreateTaRib(QObject* owner);
TMyClientDataSet* CreateTaLecture(QObject* owner);

// Tables of the migration module.
TMyClientDataSet* CreateTransfertMois(QObject* owner);
TMyClientDataSet* CreateTransfertEcheance(QObject* owner);    // before "Nombre"
TMyClientDataSet* CreateTransfertEcheanceNew(QObject* owner); // current schema
TMyClientDataSet* CreateTransfertCdsNew(QObject* owner);
