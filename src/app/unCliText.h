#pragma once
// What the command-line modes print: lines on standard output, French
// refusals on standard error, JSON strings.
#include "TPrompt.h"

#include <QString>
#include <QStringList>

void Out(const QString& line);
// "vesk : message" on standard error; returns `code` (the exit status).
int Fail(int code, const QString& message);
// A JSON string literal, control characters escaped.
QString Json(const QString& s);
QString JsonOrNull(const QString& s);

// The prompt of a command-line mode: messages are kept to be printed on
// standard error, a question is answered no (or cancel).
class TStderrPrompt final : public TPrompt {
public:
    QStringList Messages;

protected:
    QVariant Ask(const TPromptRequest& r) override
    {
        if (r.kind == TPromptRequest::Information || r.kind == TPromptRequest::Warning || r.kind == TPromptRequest::Error)
            Messages << r.text;
        return r.kind == TPromptRequest::YesNoCancel ? QVariant(int(Cancel)) : QVariant();
    }
};
