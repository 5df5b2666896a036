#pragma once
// "Téléchargement du programme en cours": the progress of the installer
// download with its cancel button. Closing the window cancels too.
#include "dmVersion.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TFormUpdateFTP : public QDialog, public TDownloadProgress {
    Q_OBJECT
public:
    explicit TFormUpdateFTP(QWidget* parent = nullptr);

    // TDownloadProgress
    void SetFileSize(qint64 size) override;
    void Progress(qint64 received) override;
    bool Aborted() const override { return FAborted; }
    void Exec() override;
    void Finish() override;

    QLabel* Label1 = nullptr;
    QProgressBar* Gauge = nullptr;
    QPushButton* ButtonAnnuler = nullptr;
    bool FAborted = false;

protected:
    void done(int r) override;

private:
    bool FFinishing = false;
    qint64 FFileSize = 0;
};
