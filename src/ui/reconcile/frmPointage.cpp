/*
 * A modal window for ticking the open account's operations against a bank statement, either by
 * hand (an expense or income amount) or by analysing a statement file. The constructor only builds
 * the widgets. Initialise then creates the TPointage and plugs three callbacks into it: the
 * per-operation check dialog, the CSV column mapping dialog and the category selection dialog.
 * Initialise must run before any button or ShowTotals, which dereference FPointage. Each action
 * first copies the typed statement balance into TPointage, calls it, then refreshes the totals.
 * done() checks the balance gap, closes the pointing once and saves the window settings once.
 */
#include "frmPointage.h"
#include "controls/DateEdit.h"
#include "frmCheckOperation.h"
#include "frmCsvMapping.h"

#include "controls/EditBtnMath.h"
#include "controls/MathEdit.h"
#include "controls/WindowPlacement.h"
#include "entry/fraLibelle.h"
#include "entry/frmSelectRubrique.h"
#include "services/frmAide.h"
#include "dmDataBase.h"
#include "unDefinitionCompte.h"
#include "unListLibelle.h"
#include "unRoutine.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include "TPrompt.h"
#include "unGlobals.h"

namespace {

// Keys in the INI file named by DisplayFileName(). The constructor reads the window geometry and
// the confirmation box from them, and done() writes them back.
const QString KGeometry = QStringLiteral("Pointage/Geometry");
const QString KConfirmation = QStringLiteral("Pointage/Confirmation");

// The statement-operation dialog: date and category of an operation to add.
bool SelectRubrique(QWidget* parent, TdtmVesk& store, TCompte& compte, const TOperation& s, QDate& date, QString& rubrique,
                    QString& libelle, QString& transaction)
{
    // If the dialog is cancelled, false is returned and the out-parameters keep whatever the
    // caller passed in. If it is accepted, the date, category, label and transaction are copied
    // from the dialog.
    TFormSelectRubrique d(compte, store.ListRefLib(), store.ListTransaction(), parent);
    d.SetOperation(s);
    if (d.exec() != QDialog::Accepted)
        return false;
    date = d.MaskEditDate->date();
    rubrique = d.SelectLibelle->Rubrique();
    libelle = d.SelectLibelle->Libelle();
    transaction = d.SelectLibelle->Trans();
    return true;
}

} // namespace

// FPointage and FCsvMappings stay null here; only Initialise creates them.
TFormPointage::TFormPointage(TdtmVesk& store, TCompte& compte, QWidget* parent)
    : QDialog(parent), FStore(store), FCompte(compte)
{
    setObjectName(QStringLiteral("FormPointage"));
    setWindowTitle(QStringLiteral("Pointage des relevés"));
    auto* lay = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    I_Banque = new QLabel(this);
    I_Banque->setObjectName(QStringLiteral("I_Banque"));
    // The account's bank image is resolved against the application directory. If the path is empty
    // or the image does not load, the window icon is shown at 48 px instead; otherwise the image
    // is scaled to fit 64×64 with its proportions kept.
    const QString image = TildeFileIfExists(QCoreApplication::applicationDirPath(), compte.RIB.Image);
    QPixmap logo(image);
    I_Banque->setPixmap(!image.isEmpty() && !logo.isNull() ? logo.scaled(64, 64, Qt::KeepAspectRatio) : windowIcon().pixmap(48));
    top->addWidget(I_Banque);
    PanelDate = new QLabel(this);
    PanelDate->setObjectName(QStringLiteral("PanelDate"));
    QFont f = PanelDate->font();
    f.setBold(true);
    f.setItalic(true);
    // The date banner is scaled to 1.6 times the default size, for example 9 pt becomes 14.4 pt.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    PanelDate->setFont(f);
    top->addWidget(PanelDate, 1);
    auto* soldes = new QVBoxLayout;
    LabelSolde = new QLabel(this);
    LabelSolde->setObjectName(QStringLiteral("LabelSolde"));
    LabelDateSolde = new QLabel(this);
    LabelDateSolde->setObjectName(QStringLiteral("LabelDateSolde"));
    soldes->addWidget(LabelSolde);
    soldes->addWidget(LabelDateSolde);
    top->addLayout(soldes);
    lay->addLayout(top);

    // Every amount edit shows the account's currency symbol and exchange rate, and works in local
    // money when the account is not in euros. The filter on its inner edit lets Enter trigger
    // manual pointing through eventFilter.
    const auto amount = [&](const char* name) {
        auto* e = new TEditBtnCurrency(this);
        e->setObjectName(QLatin1String(name));
        e->SetPrimaryMoney(compte.Symbole);
        e->SetRatio(compte.Change);
        e->SetLocalMoney(!compte.Euro);
        e->Edit()->installEventFilter(this);
        return e;
    };
    auto* form = new QFormLayout;
    EditNSoldeNew = amount("EditNSoldeNew");
    // The statement balance starts from the account's SoldeR until the user types another.
    EditNSoldeNew->SetValue(compte.SoldeR);
    form->addRow(QStringLiteral("Solde relevé"), EditNSoldeNew);

    auto* manuel = new QGroupBox(QStringLiteral("Pointage manuel "), this);
    auto* ml = new QFormLayout(manuel);
    EditNDepense = amount("EditNDepense");
    EditNRecette = amount("EditNRecette");
    ml->addRow(QStringLiteral("Dépense :"), EditNDepense);
    ml->addRow(QStringLiteral("Recette :"), EditNRecette);
    edDateVesk = new TDateEdit(this);
    edDateVesk->setObjectName(QStringLiteral("edDateVesk"));
    edDateVesk->setToolTip(QStringLiteral("Par défaut la date utilisée sera la date de l'opération trouvée"));
    ml->addRow(QStringLiteral("Date banque"), edDateVesk);
    edLibelleVesk = new QLineEdit(this);
    edLibelleVesk->setObjectName(QStringLiteral("edLibelleVesk"));
    edLibelleVesk->setToolTip(QStringLiteral("Par défaut ce champ reste vide"));
    ml->addRow(QStringLiteral("Libellé banque"), edLibelleVesk);
    ButtonPointe = new QPushButton(QStringLiteral("&Pointer"), this);
    ButtonPointe->setObjectName(QStringLiteral("ButtonPointe"));
    // Like the other buttons, it is not auto-default, so Enter in an amount field is handled only
    // by eventFilter and never presses a button.
    ButtonPointe->setAutoDefault(false);
    ml->addRow(ButtonPointe);
    lay->addLayout(form);
    lay->addWidget(manuel);

    auto* autoBox = new QGroupBox(QStringLiteral("Pointage automatique "), this);
    auto* al = new QVBoxLayout(autoBox);
    auto* fileRow = new QHBoxLayout;
    edReleve = new QLineEdit(this);
    edReleve->setObjectName(QStringLiteral("edReleve"));
    edReleve->setPlaceholderText(QStringLiteral("Fichier relevé (OFX, QIF, CSV)"));
    ButtonReleve = new QPushButton(QStringLiteral("..."), this);
    ButtonReleve->setObjectName(QStringLiteral("ButtonReleve"));
    ButtonReleve->setAutoDefault(false);
    fileRow->addWidget(edReleve, 1);
    fileRow->addWidget(ButtonReleve);
    al->addLayout(fileRow);
    rbCompteCarte = new QRadioButton(QStringLiteral("Pointer toutes les opérations"), this);
    rbCompteCarte->setObjectName(QStringLiteral("rbCompteCarte"));
    rbCompteCarte->setChecked(true);
    rbCompte = new QRadioButton(QStringLiteral("Pointer les opérations hors carte"), this);
    rbCompte->setObjectName(QStringLiteral("rbCompte"));
    rbCarte = new QRadioButton(QStringLiteral("Pointer que les opérations cartes"), this);
    rbCarte->setObjectName(QStringLiteral("rbCarte"));
    // The card-only mode can only be chosen when the account has at least one card.
    rbCarte->setEnabled(compte.NbCarte() > 0);
    al->addWidget(rbCompteCarte);
    al->addWidget(rbCompte);
    al->addWidget(rbCarte);
    cbConfirmation = new QCheckBox(QStringLiteral("Confirmation pour chaque opération"), this);
    cbConfirmation->setObjectName(QStringLiteral("cbConfirmation"));
    al->addWidget(cbConfirmation);
    ButtonAnalyse = new QPushButton(QStringLiteral("&Analyser le fichier"), this);
    ButtonAnalyse->setObjectName(QStringLiteral("ButtonAnalyse"));
    ButtonAnalyse->setAutoDefault(false);
    al->addWidget(ButtonAnalyse);
    lay->addWidget(autoBox);

    lSoldePointage = new QLabel(this);
    lSoldePointage->setObjectName(QStringLiteral("lSoldePointage"));
    QFont bf = lSoldePointage->font();
    bf.setBold(true);
    lSoldePointage->setFont(bf);
    lay->addWidget(lSoldePointage);
    lSoldeFichier = new QLabel(this);
    lSoldeFichier->setObjectName(QStringLiteral("lSoldeFichier"));
    lSoldeFichier->setWordWrap(true);
    lSoldeFichier->setStyleSheet(QStringLiteral("color: #b00000"));
    lay->addWidget(lSoldeFichier);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonAide = new QPushButton(QStringLiteral("&Aide"), this);
    ButtonAide->setObjectName(QStringLiteral("ButtonAide"));
    ButtonAide->setAutoDefault(false);
    ButtonQuitter = new QPushButton(QStringLiteral("&Fermer"), this);
    ButtonQuitter->setObjectName(QStringLiteral("ButtonQuitter"));
    ButtonQuitter->setAutoDefault(false);
    buttons->addWidget(ButtonAide);
    buttons->addWidget(ButtonQuitter);
    lay->addLayout(buttons);

    connect(ButtonPointe, &QPushButton::clicked, this, &TFormPointage::ButtonPointeClick);
    connect(ButtonAnalyse, &QPushButton::clicked, this, &TFormPointage::ButtonAnalyseClick);
    connect(ButtonReleve, &QPushButton::clicked, this, &TFormPointage::ButtonReleveClick);
    // Closing goes through accept() and therefore through done(), which may refuse to close.
    connect(ButtonQuitter, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAide, &QPushButton::clicked, this, [this] { TFormAide::ShowFor(this, QStringLiteral("pointage")); });
    EditNDepense->Edit()->setFocus();

    QSettings settings(DisplayFileName(), QSettings::IniFormat);
    restoreGeometry(settings.value(KGeometry).toByteArray());
    cbConfirmation->setChecked(settings.value(KConfirmation, false).toBool());
}

TFormPointage::~TFormPointage() = default;

// Must be called once, right after construction and before exec(). ShowPointage passes the month
// and year that PremierMois found.
void TFormPointage::Initialise(const QDate& aDate, const QString& aNomCompte, int aMoisLu, int aAnneeLu)
{
    FDateReleve = aDate;
    LabelSolde->setText(QStringLiteral("Solde réel : ") + FormatMontant(FCompte.Euro, true, FCompte.Symbole, FCompte.Change, FCompte.Solde));
    FPointage = std::make_unique<TPointage>(FStore, FCompte, aDate, aMoisLu, aAnneeLu);
    // The balance is read from the edit with SecondaryValue. ShowTotals writes it back with
    // SetValue, converting it with ToLocal at the account rate when a non-euro account's edit
    // shows local money.
    FPointage->SoldeReleve = EditNSoldeNew->SecondaryValue();
    // The check dialog's answer is returned to TPointage as it is. The totals are refreshed first
    // so the user sees them while deciding.
    FPointage->OnCheck = [this](const TOperation& s, const TOperation& found, bool dejaPointe) {
        ShowTotals(); // the running totals stay in view while the user decides
        TFormCheckOperation dialog(this);
        return dialog.Check(s, found, dejaPointe);
    };
    // One mapping file per account, derived from the data directory and the account's internal
    // number. The form owns it; TPointage and SetReleveFile's checker only get a raw pointer.
    FCsvMappings = std::make_unique<TCsvMappings>(TCsvMappings::FileNameFor(FStore.DirData(), FCompte.InternalNumber()));
    FPointage->CsvMappings = FCsvMappings.get();
    FPointage->OnCsvMapping = [this](const TCsvFile& file, TCsvLayout& layout) {
        return TFormCsvMapping::Ask(this, file, layout);
    };
    FPointage->OnSelectRubrique = [this](const TOperation& s, QDate& date, QString& rubrique, QString& libelle, QString& transaction) {
        return SelectRubrique(this, FStore, FCompte, s, date, rubrique, libelle, transaction);
    };
    PanelDate->setText(QStringLiteral("Relevé du ") + QLocale().toString(aDate, QLocale::ShortFormat));
    LabelDateSolde->setText(QStringLiteral("Dernier relevé : ") + QLocale().toString(FCompte.DatePointage, QLocale::ShortFormat));
    // The bank date starts at the statement date. ButtonPointeClick sends an empty date while it
    // is still unchanged, which matches the tooltip's default of the found operation's date.
    edDateVesk->setDate(aDate);
    setWindowTitle(windowTitle() + QStringLiteral(" : ") + aNomCompte);
    ShowTotals();
}

void TFormPointage::ShowTotals()
{
    EditNSoldeNew->SetValue(FCompte.Euro || !EditNSoldeNew->LocalMoney() ? FPointage->SoldeReleve
                                                                         : FPointage->SoldeReleve.ToLocal(FCompte.Change));
    lSoldePointage->setText(FPointage->TextePointage());
    lSoldeFichier->setText(FPointage->EcartSolde());
}

void TFormPointage::ResetManual()
{
    // Called only after a successful manual pointing. It readies the form for the next amount:
    // both amounts are zeroed, the expense field gets focus and selection, the date goes back to
    // the statement date and the label is cleared.
    EditNDepense->SetValue(TMoney());
    EditNRecette->SetValue(TMoney());
    EditNDepense->Edit()->setFocus();
    EditNDepense->Edit()->selectAll();
    edDateVesk->setDate(FDateReleve);
    edLibelleVesk->clear();
}

void TFormPointage::ButtonPointeClick()
{
    const TMoney recette = EditNRecette->SecondaryValue();
    const TMoney depense = EditNDepense->SecondaryValue();
    // With both amounts at zero there is nothing to point, and the totals are not refreshed
    // either.
    if (recette.IsZero() && depense.IsZero())
        return;
    // Income wins when both amounts are filled. For example, Recette 50 and Dépense 20 point a
    // credit of 50, and the 20 is ignored.
    const bool credit = !recette.IsZero();
    // The statement balance the user may have typed is where pointing starts.
    FPointage->SoldeReleve = EditNSoldeNew->SecondaryValue();
    const QDate dateBanque = edDateVesk->date() != FDateReleve ? edDateVesk->date() : QDate();
    // On failure the fields are kept so the user can correct them; only success clears them.
    const bool done = FPointage->PointeManuel(credit, credit ? recette : depense, edLibelleVesk->text(), dateBanque);
    ShowTotals();
    if (done)
        ResetManual();
}

void TFormPointage::ButtonAnalyseClick()
{
    FPointage->SoldeReleve = EditNSoldeNew->SecondaryValue();
    FPointage->Confirmation = cbConfirmation->isChecked();
    // The mode comes from the radio buttons: "hors carte" gives Compte, "cartes" gives Carte, and
    // anything else, the default choice, gives CompteCarte.
    const TPointageMode mode = rbCompte->isChecked() ? TPointageMode::Compte
                               : rbCarte->isChecked() ? TPointageMode::Carte
                                                      : TPointageMode::CompteCarte;
    // The path is passed exactly as typed in edReleve, even if it is empty.
    FPointage->AnalyseFichier(edReleve->text(), mode);
    ShowTotals();
}

void TFormPointage::ButtonReleveClick()
{
    // The file dialog starts at the typed path, or else at the account's usual statement location.
    const QString start = edReleve->text().isEmpty() ? FCompte.Releve : edReleve->text();
    const QString file = Prompt().OpenFile(
        QStringLiteral("Relevé"), start,
        QStringLiteral("Relevés (*.ofx *.qfx *.qif *.csv *.txt *.OFX *.QFX *.QIF *.CSV *.TXT);;Tous les fichiers (*)"));
    if (!file.isEmpty())
        SetReleveFile(file);
}

void TFormPointage::SetReleveFile(const QString& file)
{
    edReleve->setText(file);
    // The statement's own end (its period, else its last operation), not
    // when the file was downloaded. A first quiet look: the analysis says
    // what is wrong with the file, if anything.
    TdtmPointage releve;
    // Quiet mode makes a bad file return here without any message; the later analysis is what
    // reports the problem.
    releve.SetQuiet(true);
    releve.SetCsvMappings(FCsvMappings.get());
    if (!releve.CheckReleveFile(file))
        return;
    QDate fin;
    // fin is the latest valid end date across all statements in the file. For example, statements
    // ending 31/01 and 28/02 give 28/02. With no valid end date there is no warning.
    for (const TStatement& st : releve.Statements().Statements)
        if (st.EndDate().isValid() && (!fin.isValid() || st.EndDate() > fin))
            fin = st.EndDate();
    if (fin.isValid() && fin > FDateReleve)
        Prompt().Warning(QStringLiteral("Attention, le relevé choisi va jusqu'au %1, après la date choisie pour effectuer "
                                        "le pointage (%2). Il serait préférable de relancer le pointage avec la date du relevé.")
                             .arg(QLocale().toString(fin, QLocale::ShortFormat), QLocale().toString(FDateReleve, QLocale::ShortFormat)));
}

// Installed only on the three amount edits. In them, Enter or Return points manually and the key
// is consumed, so the dialog never sees it.
bool TFormPointage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ButtonPointeClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPointage::done(int r)
{
    // FPointage is null if Initialise never ran. FClosed makes Fermer run at most once even if
    // done() is reached again. Answering No to the gap question returns without closing.
    if (!FClosed && FPointage) {
        // The file's balance differs from the ticked one: said before the window closes.
        FPointage->SoldeReleve = EditNSoldeNew->SecondaryValue();
        const QString ecart = FPointage->EcartSolde();
        if (!ecart.isEmpty() && !Prompt().YesNo(ecart + QStringLiteral("\nFermer quand même ?")))
            return;
        FClosed = true;
        FPointage->SoldeReleve = EditNSoldeNew->SecondaryValue();
        FPointage->Fermer();
    }
    // The geometry and confirmation choice are saved once, whatever the result of closing.
    if (!FPlacementSaved) {
        FPlacementSaved = true;
        QSettings settings(DisplayFileName(), QSettings::IniFormat);
        settings.setValue(KGeometry, saveGeometry());
        settings.setValue(KConfirmation, cbConfirmation->isChecked());
    }
    QDialog::done(r);
}

void ShowPointage(TdtmVesk& store, TCompte& compte, const QDate& dateReleve, QWidget* parent, const QString& releve)
{
    int mois = 0, annee = 0;
    // When no month needs reconciling, PremierMois fails and no window is shown.
    if (!TPointage::PremierMois(store, compte, dateReleve, mois, annee))
        return;
    TFormPointage form(store, compte, parent);
    form.Initialise(dateReleve, compte.Nom(), mois, annee);
    // Checked once the window shows, so that what it says has the window behind it.
    if (!releve.isEmpty())
        QTimer::singleShot(0, &form, [&form, releve] { form.SetReleveFile(releve); });
    form.exec();
}
