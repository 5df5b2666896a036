// A scheduled operation made from an operation, and the institution's own
// date and label and the comment of an operation.
#include "unSaisie.h"

#include "TPrompt.h"
#include "unDefinition.h"
#include "dmDataBase.h"

namespace {
// Window title shared by the bank date and bank label questions.
const QString KBanqueCaption = QStringLiteral("Données de la banque");
} // namespace

// Copies the current month record into a new schedule row of the open account, then saves the
// schedule table. Returns false when there is no current operation, the schedule table is closed
// or the period is refused.
bool TSaisie::CreateEcheance()
{
    TMyClientDataSet* mois = FStore.Ta_Mois;
    TMyClientDataSet* echeance = FStore.Ta_Echeance;
    TCurrentOp op;
    if (!ReadCurrent(op) || !echeance->Active())
        return false;
    QString text = QStringLiteral("1");
    if (!Prompt().InputText(QStringLiteral("Création d'une échéance"), QStringLiteral("Entrer la périodicité :"), text))
        return false;
    bool ok = false;
    // The text is trimmed before parsing, so " 3 " gives 3. A text that is not an integer is
    // refused, and so are 0 and negative values.
    const int periode = text.trimmed().toInt(&ok);
    if (!ok) {
        Prompt().Error(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text));
        return false;
    }
    if (periode <= 0) {
        Prompt().Information(QStringLiteral("La périodicité doit être supérieure ou égale à 1"));
        return false;
    }
    TStoreEdit edit(FStore, QStringLiteral("la création d'une échéance depuis ") + Caption(op));
    echeance->DisableControls();
    try {
        echeance->Append();
        echeance->FieldByName(QStringLiteral("IdCompte"))->SetAsInteger(FCompte.InternalNumber());
        // Values are read from Ta_Mois's current record by field name, so both tables must carry
        // each of these names.
        for (const char* name : {"Date", "Rubrique", "Libellé", "Transaction", "Montant", "RD", "Comment"}) {
            const QString field = QString::fromUtf8(name);
            echeance->FieldByName(field)->SetValue(mois->FieldByName(field)->Value());
        }
        echeance->FieldByName(QStringLiteral("Periode"))->SetAsInteger(periode);
        echeance->FieldByName(QStringLiteral("Nombre"))->SetAsInteger(0);
        echeance->Post();
    } catch (...) {
        echeance->Cancel();
        echeance->EnableControls();
        throw;
    }
    echeance->EnableControls();
    edit.Commit();
    // The schedule table is saved only once the undo step is committed.
    FStore.SaveDataEcheance();
    return true;
}

bool TSaisie::EditBanqueDate()
{
    TCurrentOp op;
    if (!ReadCurrent(op))
        return false;
    // The question starts from the bank's date when one was set, else from the operation's own
    // date.
    QDate d = op.Op.BanqueDate.isValid() ? op.Op.BanqueDate : op.Date;
    if (!Prompt().InputDate(KBanqueCaption, QStringLiteral("Nouvelle date"), d))
        return false;
    return Rewrite(op, QStringLiteral("la date de la banque de "), [&](TOperationMois& changed) { changed.BanqueDate = d; });
}

bool TSaisie::EditBanqueLibelle()
{
    TCurrentOp op;
    if (!ReadCurrent(op))
        return false;
    QString text = op.Op.BanqueLibelle;
    if (!Prompt().InputText(KBanqueCaption, QStringLiteral("Nouveau libellé"), text))
        return false;
    // A null text is stored as an empty, non-null string.
    return Rewrite(op, QStringLiteral("le libellé de la banque de "), [&](TOperationMois& changed) { changed.BanqueLibelle = text.isNull() ? QStringLiteral("") : text; });
}

bool TSaisie::EditComment(const QString& text)
{
    TCurrentOp op;
    if (!ReadCurrent(op))
        return false;
    return Rewrite(op, QStringLiteral("le commentaire de "), [&](TOperationMois& changed) { changed.Comment = text; });
}

// Applies change to a copy of the stored operation and writes it back as one step. No balance
// moves here, and the result is always true.
bool TSaisie::Rewrite(const TCurrentOp& op, const QString& what, const std::function<void(TOperationMois&)>& change)
{
    TStoreEdit edit(FStore, what + Caption(op));
    TOperationMois changed = op.Op;
    change(changed);
    FStore.WriteOperation(changed);
    edit.Commit();
    return true;
}
