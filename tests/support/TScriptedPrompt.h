#pragma once
// A prompt for tests: records every request and answers questions from a
// queue. A question with no queued answer fails the running test.
#include "TPrompt.h"

#include <QList>
#include <QQueue>

class TScriptedPrompt final : public TPrompt {
public:
    QList<TPromptRequest> Requests; // everything asked or shown, in order

    // Queues the answer to the next question (bool, int Answer, QString,
    // QDate, or QVariant() for a cancelled input).
    void Answer(const QVariant& answer) { FAnswers.enqueue(answer); }
    int Pending() const { return int(FAnswers.size()); }

    // Texts of every request, in order.
    QStringList Texts() const;
    QString LastText() const { return Requests.isEmpty() ? QString() : Requests.last().text; }
    void Reset()
    {
        Requests.clear();
        FAnswers.clear();
    }

protected:
    QVariant Ask(const TPromptRequest& request) override;

private:
    QQueue<QVariant> FAnswers;
};
