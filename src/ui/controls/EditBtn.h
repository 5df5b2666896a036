#pragma once
// A numeric edit with a small button on its right, in one bordered panel.
// The panel forwards the edit's properties and events.
#include "controls/MathEdit.h"

#include <QFrame>

class QToolButton;

class TEditBtn : public QFrame {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(bool BeepOnError READ BeepOnError WRITE SetBeepOnError)
    Q_PROPERTY(bool ClickOnEnter READ ClickOnEnter WRITE SetClickOnEnter)
    Q_PROPERTY(QColor ColorOnEdit READ ColorOnEdit WRITE SetColorOnEdit)
    Q_PROPERTY(QColor ColorOnVisu READ ColorOnVisu WRITE SetColorOnVisu)
    Q_PROPERTY(QColor FontColorEdit READ FontColorEdit WRITE SetFontColorEdit)
    Q_PROPERTY(QColor FontColorVisu READ FontColorVisu WRITE SetFontColorVisu)
    Q_PROPERTY(bool ButtonAutoSize READ ButtonAutoSize WRITE SetButtonAutoSize)
    Q_PROPERTY(QString ButtonCaption READ ButtonCaption WRITE SetButtonCaption)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(VeskControls::TEditTypes EditType READ EditType WRITE SetEditType)
    Q_PROPERTY(int EditPrecision READ EditPrecision WRITE SetEditPrecision)
    Q_PROPERTY(double ValFloat READ ValFloat WRITE SetValFloat)
    Q_PROPERTY(int ValInt READ ValInt WRITE SetValInt)

public:
    explicit TEditBtn(QWidget* parent = nullptr);

    TMathEdit* Edit() const { return FEdit; }
    QToolButton* Button() const { return FButton; }

    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment a);
    bool AutoSelect() const { return FEdit->AutoSelect(); }
    void SetAutoSelect(bool on) { FEdit->SetAutoSelect(on); }
    bool BeepOnError() const { return FEdit->BeepOnError(); }
    void SetBeepOnError(bool on) { FEdit->SetBeepOnError(on); }
    bool ClickOnEnter() const { return FClickOnEnter; }
    void SetClickOnEnter(bool on) { FClickOnEnter = on; }
    QColor ColorOnEdit() const { return FEdit->ColorOnEdit(); }
    void SetColorOnEdit(const QColor& c) { FEdit->SetColorOnEdit(c); }
    QColor ColorOnVisu() const { return FEdit->ColorOnVisu(); }
    void SetColorOnVisu(const QColor& c) { FEdit->SetColorOnVisu(c); }
    QColor FontColorEdit() const { return FEdit->FontColorEdit(); }
    void SetFontColorEdit(const QColor& c) { FEdit->SetFontColorEdit(c); }
    QColor FontColorVisu() const { return FEdit->FontColorVisu(); }
    void SetFontColorVisu(const QColor& c) { FEdit->SetFontColorVisu(c); }
    bool ButtonAutoSize() const { return FButtonAutoSize; }
    void SetButtonAutoSize(bool on);
    QString ButtonCaption() const;
    void SetButtonCaption(const QString& caption);
    // A picture whose width is fewer than 5 times its height holds that many
    // states side by side (normal, disabled, ...); otherwise it is one.
    void SetButtonGlyph(const QPixmap& picture);

    QString Text() const { return FEdit->text(); }
    void SetText(const QString& text) { FEdit->setText(text); }
    TEditTypes EditType() const { return FEdit->EditType(); }
    void SetEditType(TEditTypes type) { FEdit->SetEditType(type); }
    int EditPrecision() const { return FEdit->EditPrecision(); }
    void SetEditPrecision(int precision) { FEdit->SetEditPrecision(precision); }
    double ValFloat() const { return FEdit->ValFloat(); }
    virtual void SetValFloat(double value) { FEdit->SetValFloat(value); }
    int ValInt() const { return FEdit->ValInt(); }
    void SetValInt(int value) { SetValFloat(value); }

    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SelectAll();

    QSize sizeHint() const override;

signals:
    void OnButtonClick();
    void OnClick();
    void OnChange();
    // Raised with the inner edit as sender.
    void OnKeyPress(QWidget* sender, QChar& key);

protected:
    // The edit speaks for the panel to a screen reader: its name is the
    // panel's, else its label's, else its tooltip.
    void showEvent(QShowEvent* event) override;
    // Clicking the button: the event, then the edit re-formatted.
    virtual void ButtonClick();
    // Every change of the inner edit's text by the user or the program.
    virtual void EditChange();
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void UpdateButtonWidth();

    TMathEdit* FEdit;
    QToolButton* FButton;
    bool FButtonAutoSize = false;
    bool FClickOnEnter = false;

private:
    void EditKeyPress(QWidget* sender, QChar& key);
};
