/*
 * Builds a modal dialog with two word-wrapped rich-text labels, one for the operation searched and
 * one for the candidate found, and three answer buttons. Check fills the labels, runs the dialog
 * and returns the answer. Each button stores its own answer in FAnswer before calling accept(), so
 * the returned answer never depends on the dialog's accepted or rejected result.
 */
#include "frmCheckOperation.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormCheckOperation::TFormCheckOperation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCheckOperation"));
    setWindowTitle(QStringLiteral("Confirmation du pointage d'une opération"));
    auto* lay = new QVBoxLayout(this);
    // Each call adds one group box holding one label. The label pointer is taken by reference, so
    // this is where lSearch and lFound get set.
    const auto box = [&](const QString& title, QLabel*& label, const char* name) {
        auto* g = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(g);
        label = new QLabel(g);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        label->setMinimumWidth(420);
        l->addWidget(label);
        lay->addWidget(g);
    };
    box(QStringLiteral("Opération recherchée : "), lSearch, "lSearch");
    box(QStringLiteral("Opération trouvée : "), lFound, "lFound");
    auto* buttons = new QHBoxLayout;
    // All three buttons close through accept(), even Terminer; only FAnswer tells them apart.
    const auto button = [&](const QString& text, const char* name, TCheckAnswer answer) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, answer] {
            FAnswer = answer;
            accept();
        });
        buttons->addWidget(b);
        return b;
    };
    ButtonAccepter = button(QStringLiteral("&Accepter"), "ButtonAccepter", TCheckAnswer::Accepter);
    ButtonRejeter = button(QStringLiteral("&Rejeter"), "ButtonRejeter", TCheckAnswer::Rejeter);
    ButtonCancel = button(QStringLiteral("&Terminer"), "ButtonCancel", TCheckAnswer::Terminer);
    ButtonAccepter->setDefault(true);
    lay->addLayout(buttons);
}

TCheckAnswer TFormCheckOperation::Check(const TOperation& searched, const TOperation& found, bool dejaPointe)
{
    // Plain text of the statement must not be read as markup.
    lSearch->setText(TexteRecherche(searched).toHtmlEscaped());
    // TexteTrouve's result goes in unescaped, so the rich-text label renders it as markup.
    lFound->setText(TexteTrouve(found, dejaPointe));
    FAnswer = TCheckAnswer::Terminer; // the title bar's close button
    // Focus returns to Accepter on every call, whatever a previous run left focused.
    ButtonAccepter->setFocus();
    exec();
    return FAnswer;
}
