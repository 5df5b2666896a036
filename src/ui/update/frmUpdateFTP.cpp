/*
 * Shows a modal progress bar for the installer download and reports a cancel through
 * TDownloadProgress. The caller sets the size, runs Exec, feeds byte counts to Progress and ends
 * with Finish, then reads Aborted. FFinishing lets done() tell the accept from Finish apart from
 * any other close, which sets FAborted.
 */
#include "frmUpdateFTP.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The gauge counts in KiB beyond what an int holds.
int GaugeValue(qint64 bytes, qint64 total) { return total > 0x7fffffff ? int(bytes / 1024) : int(bytes); }
} // namespace

TFormUpdateFTP::TFormUpdateFTP(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormUpdateFTP"));
    setWindowTitle(QStringLiteral("Téléchargement du programme en cours"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Avancement : "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    Gauge->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid gray; text-align: center; }"
                                        "QProgressBar::chunk { background-color: navy; }"));
    ButtonAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    ButtonAnnuler->setObjectName(QStringLiteral("ButtonAnnuler"));
    connect(ButtonAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    auto* gauge = new QHBoxLayout;
    gauge->addWidget(Label1);
    gauge->addWidget(Gauge, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonAnnuler);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(gauge);
    layout->addLayout(buttons);
    setFixedSize(422, 113);
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}

void TFormUpdateFTP::SetFileSize(qint64 size)
{
    // Each new download starts as not cancelled.
    FAborted = false;
    FFileSize = size;
    // Both arguments are the size, so the maximum and later values share one scale. 3 GiB
    // (3221225472 bytes, above 0x7fffffff) gives a maximum of 3145728 KiB, while 10 MB stays in
    // bytes.
    Gauge->setRange(0, GaugeValue(size, size));
    Gauge->setValue(0);
}

void TFormUpdateFTP::Progress(qint64 received)
{
    // FFileSize picks the same scale as the range. The clamp keeps the bar full when more arrives
    // than announced; a value past the maximum would be ignored by the bar.
    Gauge->setValue(qMin(GaugeValue(received, FFileSize), Gauge->maximum()));
}

void TFormUpdateFTP::Exec()
{
    // Cleared before the modal loop, so only a Finish during this run counts as a normal end.
    FFinishing = false;
    exec();
}

void TFormUpdateFTP::Finish()
{
    FFinishing = true;
    accept();
}

void TFormUpdateFTP::done(int r)
{
    // Any way of closing but the end of the transfer cancels it.
    if (!FFinishing)
        FAborted = true;
    QDialog::done(r);
}
