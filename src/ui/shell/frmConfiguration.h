#pragma once
// "Configuration du logiciel": start-up behaviour, update check and proxy,
// the background colour and font of each kind of operation row (written
// into the settings at once, previewed on the samples), and the browser.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TVesk;
class TdtmVesk;
struct TFont;
using TColor = qint32;

class TFormConfiguration : public QDialog {
    Q_OBJECT
public:
    // `vesk` receives colours and fonts as they are chosen; `store` serves
    // the direct table viewer (Ctrl+Alt+D on the tray-icon check box).
    TFormConfiguration(TVesk& vesk, TdtmVesk* store, QWidget* parent = nullptr);

    // The check boxes, browser choice and proxy from the settings, and back.
    void ReadSettings();
    void WriteSettings() const;

    static constexpr int NbLigne = 7;
    // Colour and font of the row kind `tag` (0 P, 1 C, 2 M, 3 D, 4 U, 5 income, 6 comment).
    TColor& LigneColor(int tag) const;
    TFont& LigneFont(int tag) const;

    void FormCreate();
    void B_SelectClick(int tag);
    void B_FontClick(int tag);

    QCheckBox* CB_TrayIcon = nullptr;
    QCheckBox* CB_AutoRun = nullptr;
    QCheckBox* CB_Minimize = nullptr;
    QCheckBox* CB_AutoOpen = nullptr;
    QCheckBox* CB_CheckVersion = nullptr;
    QLineEdit* edProxyName = nullptr;
    QLineEdit* edProxyPort = nullptr;
    QRadioButton* RBNavDefaut = nullptr;
    QRadioButton* RBNavInterne = nullptr;
    QPushButton* bFermer = nullptr;
    QLabel* lLigne[NbLigne] = {};
    QPushButton* B_Select[NbLigne] = {};
    QPushButton* B_Font[NbLigne] = {};

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowLignes();
    TVesk& FVesk;
    TdtmVesk* FStore;
    bool FCtrlAltD = false; // D went down with Ctrl+Alt on the tray-icon box
};
