#pragma once
// Amount edit in two currencies. The button shows the symbol of the currency
// the value is shown in; clicking it converts between the local currency and
// the euro with a fixed ratio, to the ten-thousandth.
#include "controls/EditBtn.h"

class TEditBtnCurrency : public TEditBtn {
    Q_OBJECT
    Q_PROPERTY(QString PrimaryMoney READ PrimaryMoney WRITE SetPrimaryMoney)
    Q_PROPERTY(QString SecondaryMoney READ SecondaryMoney WRITE SetSecondaryMoney)
    Q_PROPERTY(bool LocalMoney READ LocalMoney WRITE SetLocalMoney)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)

public:
    explicit TEditBtnCurrency(QWidget* parent = nullptr);

    // Value in the currency shown.
    TMoney Value() const;
    void SetValue(TMoney value);
    // Value in the local currency.
    TMoney PrimaryValue() const;
    // Value in euros: what the data keeps.
    TMoney SecondaryValue() const;
    // Shows an amount of the data (in euros) in the currency shown.
    void SetSecondaryValue(TMoney euros);
    // The value as typed or set and whether that was in the local currency:
    // what to keep so that it comes back unchanged.
    TMoney OriginValue() const { return FOrigin; }
    bool OriginLocal() const { return FOriginLocal; }
    void SetOriginValue(TMoney value, bool local);
    // The shown value follows the held one.
    void SetValFloat(double value) override { SetValue(TMoney::FromDouble(value)); }

    bool LocalMoney() const { return FLocale; }
    void SetLocalMoney(bool local);
    QString PrimaryMoney() const { return FPrimary; }
    void SetPrimaryMoney(const QString& symbol);
    QString SecondaryMoney() const { return FSecondary; }
    void SetSecondaryMoney(const QString& symbol);
    double Ratio() const { return FChange; }
    // A value shown in the local currency keeps its amount in euros.
    void SetRatio(double ratio);

protected:
    void ButtonClick() override;
    void EditChange() override;

private:
    void Convert();
    void Show();

    QString FPrimary;
    QString FSecondary = QStringLiteral("€");
    // The value as typed or set, in the currency it was given in: going back
    // to that currency gives it back unchanged.
    TMoney FOrigin;
    bool FOriginLocal = true;
    bool FLocale = true;
    double FChange = CTauxFranc;
};
