/*
 * Records every request and returns nothing for plain messages. Questions take their answers from
 * the queue in order, and a question with no queued answer fails the test.
 */
#include "TScriptedPrompt.h"

#include <QTest>

QStringList TScriptedPrompt::Texts() const
{
    QStringList r;
    for (const auto& q : Requests)
        r << q.text;
    return r;
}

QVariant TScriptedPrompt::Ask(const TPromptRequest& request)
{
    Requests << request;
    if (request.kind == TPromptRequest::Information || request.kind == TPromptRequest::Warning
        || request.kind == TPromptRequest::Error)
        return {};
    if (FAnswers.isEmpty()) {
        const QByteArray msg = "Question inattendue : " + request.caption.toUtf8() + " / " + request.text.toUtf8();
        QTest::qFail(msg.constData(), __FILE__, __LINE__);
        // A three-way question with no answer is treated as cancelled, so the code under test can
        // go on.
        return request.kind == TPromptRequest::YesNoCancel ? QVariant(int(Cancel)) : QVariant();
    }
    return FAnswers.dequeue();
}
