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

double TEditBtnCurrency::PrimaryValue() const { return double(FLocale ? FValExact : FValExact * FChange); }

double TEditBtnCurrency::SecondaryValue() const { return double(FLocale ? FValExact / FChange : FValExact); }

void TEditBtnCurrency::SetValExact(double value)
{
    FValExact = value;
    FEdit->SetValFloat(value);
}

void TEditBtnCurrency::Convert()
{
    if (FLocale) {
        FValExact = FValExact / FChange;
        SetButtonCaption(FSecondary);
    } else {
        FValExact = FValExact * FChange;
        SetButtonCaption(FPrimary);
    }
    FLocale = !FLocale;
    FEdit->SetValFloat(double(FValExact));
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
    FValExact = FEdit->ValFloat();
    TEditBtn::EditChange();
}
