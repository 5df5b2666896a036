#pragma once
// Tabs drawn by the program: the caption bold and centred, red on the
// selected tab and blue on the others.
#include <QTabBar>

class TCompteTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TCompteTabBar(QWidget* parent = nullptr);
    QStringList TabNames() const;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
};
