#pragma once
// Choosing in a pick-only list by typing the beginning of a name: the
// letters typed add up ("Alim" finds "Alimentation", "Lo" then "Loi" tells
// "Logement" from "Loisirs"), Backspace shortens them, Esc gives the choice
// back. Case and accents do not count. The list tells its owner when the
// choice is made: as soon as the letters name one item alone (the focus
// stays, so the rest of the name typed is not lost), on Enter or Tab, when
// the focus leaves, and when the whole name was typed (then it moves on).
#include <QObject>
#include <QString>

class QComboBox;

class TPrefixSearch : public QObject {
    Q_OBJECT
public:
    explicit TPrefixSearch(QComboBox* combo);

    QString Prefix() const { return FPrefix; }
    // Whether a key is being handled (the owner then moves no focus itself).
    bool Typing() const { return FTyping; }
    void Clear();

    // A name without case or accents, as the search compares them.
    static QString Folded(const QString& text);

signals:
    // The item shown was chosen by the letters; `complete` when they are
    // its whole name (the owner moves on).
    void Chosen(bool complete);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Type(const QString& text);
    void Choose(bool complete);
    void Match();
    void GiveBack();
    // The typed prefix ends: the choice it made stands, said once.
    void Settle();
    void ShowPrefix();

    QComboBox* FCombo;
    QString FPrefix;
    int FIndexAtStart = -1;
    int FChosenIndex = -1; // the item last told to the owner
    bool FTold = false;    // the owner was told of a choice since the first letter
    bool FTyping = false;
};
