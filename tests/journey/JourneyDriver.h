#pragma once
// The program as a person uses it over the year: started and closed, its
// menus clicked, its windows filled by click, Tab and keys. Every modal
// window is answered from inside the action that opens it.
#include "../ui/entry/SaisieScreen.h"

#include "JourneyPlan.h"

#include <functional>

class QCheckBox;
class QDialog;
class TFrameEcheancier;

class TJourney {
public:
    explicit TJourney(const TJourneyPlan& plan);
    ~TJourney();

    const TJourneyPlan& Plan;
    TTestEnv Env;
    TVeskSession Session{DirAppli};
    TdtmVesk& Store = Session.Store();
    std::unique_ptr<TFormVesk> Form;

    // The program started at `now` (first paint and its catch-up done), or
    // closed as the person closes it.
    void Start(const QDateTime& now);
    void Stop();

    // A command of the menu bar: a click on its menu, then on the command.
    void ClickMenu(QAction* action);
    // The same for a command that opens a modal window, handed to `answer`.
    void ClickMenuModal(QAction* action, const std::function<void(QWidget*)>& answer);

    // Accounts editor, from the welcome panel: both accounts, their cards,
    // chequebook, balances and the password of the savings account.
    void CreateAccounts();
    // Opens an account from its summary frame ("Ouvrir").
    TFrameSaisie* OpenCompte(int index);
    // The reference-code editor filled with these codes.
    void DefineCodes(QDialog* d, const QList<TPlanCode>& codes);
    // The standing transfer from the current account to the savings account.
    void DefineVirement();
    // The two monthly schedules, carried out in the current month.
    void DefineEcheances();

    // The month's operations typed on the entry screen (in the month that
    // comes from the bank's file, only those the file does not hold).
    void TypeMonth(int mois);
    // The month whose card, transfer and debit lines are imported from a
    // bank CSV file instead of typed.
    static int ImportedMonth() { return 2; }
    // Lines whose category and label were typed in an earlier month (the
    // others are typed as usual).
    bool FromFile(const TPlanOp& op, int mois) const;
    // That file written, imported through the review grid, its suggestions
    // (what the first month typed by hand teaches) checked.
    void ImportMonth(int mois);
    // One operation: category chosen, date and amount typed, Enter.
    void TypeOperation(const TPlanOp& op, TMoney montant);

    // The OFX statement of the month reconciled, then the window closed.
    void Reconcile(int mois);

    // The end of the year (JourneyYearEnd.cpp).
    void CheckLivret();
    void Statistics();
    void PrintMonthList(const QString& pdf);
    void PrintRib(const QString& pdf);
    void ExportAll(int mois);
    void BackupRestore(const QString& archive);
    void TableViewer(int records);
    void Credit();

    TFrameSaisie* Saisie() const { return Form ? Form->FrameSaisie : nullptr; }

    // The modal window currently shown (failing when none).
    static QWidget* Modal();
};

template <class T>
T* Child(QObject* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("contrôle introuvable : %s", qPrintable(name));
    return c;
}

// Runs `action`, which shows modal windows, and hands each new one to
// `answer` with its rank. A window shown while an answer runs (a file
// dialog opened from a preview) belongs to that answer, not to this call.
// At most `most` windows are answered; false when fewer than `least` came.
bool AnswerModals(const std::function<void()>& action, const std::function<void(QWidget*, int)>& answer, int least,
                  int most = 1000);
bool AnswerModal(const std::function<void()>& action, const std::function<void(QWidget*)>& answer);

// Closes a modal window left open by a failed check, so that the test ends.
struct TCloseOnFailure {
    explicit TCloseOnFailure(QWidget* w) : W(w) {}
    ~TCloseOnFailure();
    QWidget* W;
};

// A click on a button.
void Click(QWidget* button);
// A click on a check box, its tab page brought to the front first.
void ClickBox(QCheckBox* box);
// A click on a field (its focus proxy), then the text typed over what it held.
void ClickType(QWidget* field, const QString& text);
