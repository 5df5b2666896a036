#pragma once
// Summary of one account on the main window: name, balances (or "***"),
// card balances, institution logo, and the "RIB" and "Ouvrir" buttons.
#include "unDefinitionCompte.h"

#include <QFrame>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

class TFrameCompte : public QFrame {
    Q_OBJECT
public:
    static constexpr int FrameWidth = 600;
    static constexpr int FrameHeight = 105;
    // A maximised window widens the frames up to this.
    static constexpr int MaxFrameWidth = 980;

    TFrameCompte(TCompte* aCompte, QWidget* parent = nullptr);

    // Fills the frame from the account at list index aId.
    void Initialise(int aId);
    // Focus on "Ouvrir" and the name in red (skipped when it cannot take the focus).
    void SetFocusCompte();
    void SetBlackColor();
    TCompte* Compte() const { return FCompte; }
    // Width given by the window (bounded by the design and maximum widths).
    void SetFrameWidth(int aWidth);
    // The width that shows the name and the balances uncut.
    int NeededWidth() const;

    int FId = -1;
    QLabel* I_Banque = nullptr;
    QLabel* lNomCompte = nullptr;
    QLabel* lSolde = nullptr;
    QLabel* lSoldeCarte = nullptr;
    QPushButton* ButtonPrintRib = nullptr;
    QPushButton* ButtonOpenCompte = nullptr;
    QComboBox* ComboBoxCarte = nullptr;

    // The markup shown by lSolde for an account, and the lines of its card list.
    static QString SoldeMarkup(const TCompte& aCompte);
    static QStringList CarteLines(const TCompte& aCompte);

    // What the buttons ask of the main window.
    std::function<void(int aId)> OnOpenCompte;
    std::function<void(TCompte* aCompte)> OnPrintRib;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ButtonOpenCompteClick();
    void ButtonPrintRibClick();
    void SetNameColor(const QColor& color);

    TCompte* FCompte;
};
