#pragma once
// The small modal input dialogs shared by the whole program. Their messages
// go through Prompt().
#include <QDate>
#include <QString>
#include <QStringList>

// Editable drop-down list. On "OK": true, the box's text in `text` and the
// chosen index in `index` (-1 when the typed text is not one of the choices).
bool InputCombo(const QString& caption, const QString& prompt, const QStringList& choices, int& index,
                QString& text);
// Date field with a drop-down calendar, preset with `date`.
bool InputDate(const QString& caption, const QString& prompt, QDate& date);
// Two masked fields preset with `password`; asked again until both agree.
bool InputNewPassWord(const QString& caption, const QString& prompt1, const QString& prompt2, QString& password);
// Three attempts to type the password behind `stored` (see CheckPassWord).
bool InputPassWord(const QString& caption, const QString& prompt, const QString& stored);
