#pragma once
// "Connexion Internet : <institution>": a small browser window on the
// institution's web site, with back, forward, stop, refresh and an address
// box. Only http and https addresses are opened.
#include "unConnexion.h"

#include <QMainWindow>

class QComboBox;
class QLabel;
class QToolButton;
class QWebEngineView;

class TFormConnexion : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormConnexion(QWidget* parent = nullptr);
    // The window of "Connexion Internet": created, shown without waiting,
    // on its way to `address`; it deletes itself when closed.
    static TFormConnexion* ShowConnexion(QWidget* parent, const QString& title, const QString& address,
                                         const QString& logo);

    // The logo shown in the address band (a file that cannot be read is ignored).
    void SetLogo(const QString& fileName);
    // Shows the window centred on the screen and goes to the address box's text.
    void ShowAndNavigate();
    // Enter in the address box, a choice in its list, "Rafraichir".
    void Navigate();
    // Called before every navigation of the main frame; false refuses it.
    bool BeforeNavigate(const QUrl& url);

    TConnexionHistory History;
    bool UpdateCombo = false;

    QToolButton* B_Precedente = nullptr;
    QToolButton* B_Suivante = nullptr;
    QToolButton* B_Stop = nullptr;
    QToolButton* B_Rafraichir = nullptr;
    QComboBox* URLs = nullptr;
    QLabel* imLogo = nullptr;
    QWebEngineView* WebBrowser1 = nullptr;

private:
    void GoTo(int historyIndex);
    void UpdateButtons();
    void SetLoading(bool loading);
};
