// Main window: the notification-area icon and hiding into it.
#include "frmVesk.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindowStateChangeEvent>

void TFormVesk::CreateTrayIcon()
{
    TrayIcon = new QSystemTrayIcon(ApplicationIcon(), this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(QStringLiteral("Vesk"));
    TrayIcon->setContextMenu(PopupMenuTray);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            TrayIconClick();
    });
}

void TFormVesk::ShowTrayIcon(bool aShow)
{
    // Where the desktop has no notification area, the window never hides
    // into one (it could not be brought back).
    FTrayShown = aShow && QSystemTrayIcon::isSystemTrayAvailable();
    TrayIcon->setVisible(FTrayShown);
    // Without the icon a hidden window would be out of reach.
    if (!FTrayShown && FHiddenInTray) {
        FHiddenInTray = false;
        showNormal();
    }
}

void TFormVesk::TrayIconClick()
{
    if (isVisible() && !isMinimized()) {
        showMinimized(); // hides into the icon (changeEvent)
        return;
    }
    FHiddenInTray = false;
    showNormal();
    raise();
    activateWindow();
}

void TFormVesk::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Minimized while the icon is shown: the window goes into the icon.
    if (e->type() == QEvent::WindowStateChange && FTrayShown && isMinimized())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized() && FTrayShown) {
                FHiddenInTray = true;
                hide();
            }
        });
}
