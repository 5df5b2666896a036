#pragma once
// A folder shown in a field that cannot be typed into, chosen with the
// button beside it (through the program's folder chooser).
#include <QWidget>

class QLineEdit;
class QToolButton;

class TDirectoryEdit : public QWidget {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget* parent = nullptr);

    QString Directory() const;
    void SetDirectory(const QString& dir);
    QLineEdit* Edit() const { return FEdit; }
    QToolButton* Button() const { return FButton; }
    void SetDialogCaption(const QString& caption) { FCaption = caption; }

signals:
    void Changed();

private:
    void ButtonClick();

    QLineEdit* FEdit;
    QToolButton* FButton;
    QString FCaption = QStringLiteral("Choisir un dossier");
};
