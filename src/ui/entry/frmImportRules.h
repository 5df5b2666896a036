#pragma once
// "Règles d'importation": the account's rules that fill a bank line's
// category, label and kind ("le libellé contient / commence par /
// expression"), one per row, tried from the top.
#include "unImportRules.h"

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTableWidget;

class TFormImportRules : public QDialog {
    Q_OBJECT
public:
    TFormImportRules(const QList<TImportRule>& rules, const QStringList& rubriques, const QStringList& transactions,
                     QWidget* parent = nullptr);

    QList<TImportRule> Rules() const;

    QTableWidget* GridRegles = nullptr;
    QPushButton* ButtonAjouter = nullptr;
    QPushButton* ButtonSupprimer = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonAnnuler = nullptr;

    void accept() override; // refuses, with the reason, a rule that cannot be used

private:
    QStringList FRubriques, FTransactions;
    void AddRow(const TImportRule& rule);
};

// Edits and saves the rules of account nCompte; true when saved.
bool EditImportRules(int nCompte, const QStringList& rubriques, const QStringList& transactions, QWidget* parent);
