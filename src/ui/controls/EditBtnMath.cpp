#include "EditBtnMath.h"

#include <QLocale>

TEditBtnCurrency::TEditBtnCurrency(QWidget* parent)
    : TEditBtn(parent)
    , FPrimary(QLocale().currencySymbol())
{
    FEdit->SetEditType(etCurrency);
    // No amount of the program goes beyond 999 999 999,99.
    FEdit->SetLimit(TMoney::FromCents(99999999999LL));
    SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetButtonAutoSize(true);
    SetButtonCaption(FPrimary);
}

TMoney TEditBtnCurrency::PrimaryValue() const { return FOriginLocal ? FOrigin : FOrigin.ToLocal(FChange); }

TMoney TEditBtnCurrency::SecondaryValue() const { return FOriginLocal ? FOrigin.FromLocal(FChange) : FOrigin; }

TMoney TEditBtnCurrency::Value() const { return FLocale ? PrimaryValue() : SecondaryValue(); }

void TEditBtnCurrency::Show() { FEdit->SetValFloat(Value().ToDouble()); }

void TEditBtnCurrency::SetValue(TMoney value)
{
    FOrigin = value;
    FOriginLocal = FLocale;
    Show();
}

void TEditBtnCurrency::SetSecondaryValue(TMoney euros) { SetOriginValue(euros, false); }

void TEditBtnCurrency::SetOriginValue(TMoney value, bool local)
{
    FOrigin = value;
    FOriginLocal = local;
    Show();
}

void TEditBtnCurrency::SetRatio(double ratio)
{
    if (ratio == FChange)
        return;
    if (FOriginLocal) { // the amount keeps its value in euros
        FOrigin = SecondaryValue();
        FOriginLocal = false;
    }
    FChange = ratio;
    if (FLocale)
        Show();
}

void TEditBtnCurrency::Convert()
{
    FLocale = !FLocale;
    SetButtonCaption(FLocale ? FPrimary : FSecondary);
    Show();
}

void TEditBtnCurrency::ButtonClick()
{
    Convert();
    TEditBtn::ButtonClick();
}

void TEditBtnCurrency::SetLocalMoney(bool local)
{
    if (local == FLocale)
        return;
    Convert();
    FEdit->FormatOnExit();
}

void TEditBtnCurrency::SetPrimaryMoney(const QString& symbol)
{
    FPrimary = symbol;
    if (FLocale)
        SetButtonCaption(symbol);
}

void TEditBtnCurrency::SetSecondaryMoney(const QString& symbol)
{
    FSecondary = symbol;
    if (!FLocale)
        SetButtonCaption(symbol);
}

void TEditBtnCurrency::EditChange()
{
    FOrigin = TMoney::FromDouble(FEdit->ValFloat());
    FOriginLocal = FLocale;
    TEditBtn::EditChange();
}
