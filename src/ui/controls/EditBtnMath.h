#pragma once
// Amount edit in two currencies. The button shows the symbol of the currency
// the value is shown in; clicking it converts between the local currency and
// the euro with a fixed ratio, keeping the unrounded value.
#include "controls/EditBtn.h"

class TEditBtnCurrency : public TEditBtn {
    Q_OBJECT
    Q_PROPERTY(QString PrimaryMoney READ PrimaryMoney WRITE SetPrimaryMoney)
    Q_PROPERTY(QString SecondaryMoney READ SecondaryMoney WRITE SetSecondaryMoney)
    Q_PROPERTY(double ValExact READ ValExact WRITE SetValExact)
    Q_PROPERTY(bool LocalMoney READ LocalMoney WRITE SetLocalMoney)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(double PrimaryValue READ PrimaryValue)
    Q_PROPERTY(double SecondaryValue READ SecondaryValue)

public:
    explicit TEditBtnCurrency(QWidget* parent = nullptr);

    // Value in the local currency.
    double PrimaryValue() const;
    double GetPrimaryValue() const { return PrimaryValue(); }
    // Value in euros: what the data keeps.
    double SecondaryValue() const;
    double GetSecondaryValue() const { return SecondaryValue(); }
    // Exact value in the currency shown.
    double ValExact() const { return double(FValExact); }
    double GetValExact() const { return ValExact(); }
    void SetValExact(double value);
    // The shown value follows the held one.
    void SetValFloat(double value) override { SetValExact(value); }

    bool LocalMoney() const { return FLocale; }
    void SetLocalMoney(bool local);
    QString PrimaryMoney() const { return FPrimary; }
    void SetPrimaryMoney(const QString& symbol);
    QString SecondaryMoney() const { return FSecondary; }
    void SetSecondaryMoney(const QString& symbol);
    double Ratio() const { return FChange; }
    void SetRatio(double ratio) { FChange = ratio; }

protected:
    void ButtonClick() override;
    void EditChange() override;

private:
    void Convert();

    QString FPrimary;
    QString FSecondary = QStringLiteral("€");
    long double FValExact = 0;
    bool FLocale = true;
    double FChange = 6.55957;
};
