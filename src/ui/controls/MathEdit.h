#pragma once
// One-line edit for a number of a given kind: it lets through only the keys
// of its kind, keeps the parsed value beside the text, shows the raw value
// while focused and the formatted value once left.
#include "Parser.h"
#include "unMoney.h"

#include <QColor>
#include <QLineEdit>
#include <functional>

class TMathEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(VeskControls::TEditTypes EditType READ EditType WRITE SetEditType)
    Q_PROPERTY(int EditKeyByTab READ EditKeyByTab WRITE SetEditKeyByTab)
    Q_PROPERTY(int EditDigit READ EditDigit WRITE SetEditDigit)
    Q_PROPERTY(int EditPrecision READ EditPrecision WRITE SetEditPrecision)
    Q_PROPERTY(VeskControls::TFloatFormat EditFormat READ EditFormat WRITE SetEditFormat)
    Q_PROPERTY(double ValFloat READ ValFloat WRITE SetValFloat)
    Q_PROPERTY(int ValInt READ ValInt WRITE SetValInt)
    Q_PROPERTY(int WidthEdit READ WidthEdit WRITE SetWidthEdit)
    Q_PROPERTY(bool IsInteger READ IsInteger)
    Q_PROPERTY(QColor ColorOnEdit READ ColorOnEdit WRITE SetColorOnEdit)
    Q_PROPERTY(QColor ColorOnVisu READ ColorOnVisu WRITE SetColorOnVisu)
    Q_PROPERTY(QColor FontColorEdit READ FontColorEdit WRITE SetFontColorEdit)
    Q_PROPERTY(QColor FontColorVisu READ FontColorVisu WRITE SetFontColorVisu)
    Q_PROPERTY(bool BeepOnError READ BeepOnError WRITE SetBeepOnError)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)

public:
    explicit TMathEdit(QWidget* parent = nullptr);

    TEditTypes EditType() const { return fTypeOfEdit; }
    void SetEditType(TEditTypes type);
    // Character that moves the focus on (13: Enter); 0 for none.
    int EditKeyByTab() const { return fKeyTab; }
    void SetEditKeyByTab(int key) { fKeyTab = key; }
    int EditDigit() const { return fDigit; }
    void SetEditDigit(int digits);
    int EditPrecision() const { return fPrecision; }
    void SetEditPrecision(int precision);
    TFloatFormat EditFormat() const { return fformat; }
    void SetEditFormat(TFloatFormat format);
    double ValFloat() const { return fValFloat; }
    void SetValFloat(double value);
    int ValInt() const { return fValInteger; }
    void SetValInt(int value) { SetValFloat(value); }
    int WidthEdit() const { return fEditWidth; }
    void SetWidthEdit(int width) { fEditWidth = width; }
    bool IsInteger() const { return fIsInteger; }

    QColor ColorOnEdit() const { return fEditColor; }
    void SetColorOnEdit(const QColor& c);
    QColor ColorOnVisu() const { return fVisuColor; }
    void SetColorOnVisu(const QColor& c);
    QColor FontColorEdit() const { return fEditFontColor; }
    void SetFontColorEdit(const QColor& c);
    QColor FontColorVisu() const { return fVisuFontColor; }
    void SetFontColorVisu(const QColor& c);
    bool BeepOnError() const { return fBeepOnError; }
    void SetBeepOnError(bool beep) { fBeepOnError = beep; }
    bool AutoSelect() const { return fAutoSelect; }
    void SetAutoSelect(bool on) { fAutoSelect = on; }

    // Text set by the program: parsed like any change; a text that is not a
    // number keeps the previous one and its error is shown.
    void setText(const QString& text);
    // Re-formats the text from the value (the display once left).
    void FormatOnExit();

    // The largest amount, either way, the field takes (zero: no limit).
    void SetLimit(TMoney limit) { fLimit = limit; }
    TMoney Limit() const { return fLimit; }
    // A key was just refused: the frame is red and the tooltip says why,
    // until the next accepted change or the focus leaves.
    bool Refused() const { return fRefused; }

    // Sound of a rejected key; tests replace it. Returns the previous one.
    static std::function<void()> SetBeeper(std::function<void()> beeper);

signals:
    // The text changed by the user or the program (not by the control's own
    // redisplays); the value is already parsed.
    void OnChange();
    // A key the filter let through (Enter included): the handler may change
    // it or set it to 0 to drop it.
    void OnKeyPress(QWidget* sender, QChar& key);
    void OnClick();
    void RefusedChanged(bool refused);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum TKeyVerdict { kvPass, kvReject, kvEnter };
    TKeyVerdict FilterKey(QChar& key) const;
    void HandleKey(QKeyEvent* event);
    void PassKey(QKeyEvent* event);
    void EditTextChanged(const QString& text);
    void ParseText(const QString& text);
    void RestoreOldText();
    void Accept(const QString& text);
    void SetTextSelf(const QString& text);
    void ApplyColors(bool editing);
    void Reject(const QString& why = QString());
    void SetRefused(const QString& why);
    void ReportPending();
    bool IsNumeric() const { return fTypeOfEdit == etInteger || fTypeOfEdit == etFloat || fTypeOfEdit == etCurrency; }

    TEditTypes fTypeOfEdit = etFloat;
    int fKeyTab = 13;
    int fDigit = 0;
    qint32 fValInteger = 0;
    double fValFloat = 0.0;
    int fPrecision = 15;
    TFloatFormat fformat = ffGeneral;
    bool fIsInteger = true;
    int fMemoWidth = -1;
    int fEditWidth = 0;
    QString fTextAtEnter = QStringLiteral("0");
    bool fUpdateVal = false;
    bool fTextByKey = false;
    bool fBeepOnError = false;
    bool fAutoSelect = true;
    bool fEditing = false;
    bool fSelectOnRelease = false;
    TMoney fLimit;
    bool fRefused = false;
    QString fToolTip; // the tooltip of the field, given back after a refusal
    QColor fEditColor, fVisuColor;
    QColor fEditFontColor = Qt::red;
    QColor fVisuFontColor = Qt::black;

    // Last accepted text and its value: what a rejected change returns to.
    QString fOldText = QStringLiteral("0");
    double fOldValFloat = 0.0;
    qint32 fOldValInteger = 0;
    bool fOldIsInteger = true;

    int fScope = 0;           // inside a key press or a program-set text
    bool fCaretToEnd = false; // a rejected change asks for the caret at the end
    QString fPendingError;    // shown once the change is complete
    int fSavedMinWidth = 0, fSavedMaxWidth = 0;
};
