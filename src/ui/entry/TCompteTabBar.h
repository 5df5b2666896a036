#pragma once
// Tabs drawn by the program: the caption bold and centred, red on the
// selected tab and blue on the others.
#include <QTabBar>

class TCompteTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TCompteTabBar(QWidget* parent = nullptr);
    QStringList TabNames() const;
    // With no account shown (after a deletion, before the first choice) no
    // tab is drawn as the selected one: the highlight never points at a
    // hidden page.
    void SetShowSelection(bool show);
    bool ShowSelection() const { return FShowSelection; }

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool FShowSelection = true;
};
