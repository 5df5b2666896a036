#pragma once
// The session of the main window a test has opened, as the windows see it.
#include "shell/frmVesk.h"
#include "unVeskSession.h"

#include "unDefinition.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

inline TVeskSession& ProgramSession()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TFormVesk*>(w))
            return form->Session();
    qFatal("aucune fenêtre principale ouverte");
}

// Accounts of these names added to the program's list, as a first start
// would find them.
inline void MakeAccounts(const QStringList& names)
{
    TListCompte list;
    list.LoadFromFile();
    for (const QString& name : names)
        list.Add(list.Vesk().FCpCompte + 1, name);
    list.SaveToFile(true, true);
}

// Shows the main window and waits for its first-paint work.
inline void ShowAndSettle(TFormVesk& form)
{
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(!form.First);
}
