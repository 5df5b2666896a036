/*
 * Gives engine code a fixed set of message, question, input and chooser calls. Each one packs its
 * arguments into a TPromptRequest and goes through the one virtual Ask, which an installed prompt
 * implements. A process-wide pointer holds that prompt; until SetPrompt installs one, or after it
 * is given null, the silent prompt answers. Each public call reads Ask's QVariant by the request's
 * kind, treating an invalid or out-of-range answer as a refusal.
 */
#include "TPrompt.h"

namespace {
// Used only before anything installs a real prompt: answers every question
// with its negative choice so nothing is done on the user's behalf.
class TSilentPrompt final : public TPrompt {
protected:
    // Gives the refusing answer of each kind: false for yes/no and ok/cancel, Cancel for three-way
    // questions, and an invalid QVariant otherwise. The inputs read that as cancelled and the
    // choosers as an empty path.
    QVariant Ask(const TPromptRequest& r) override
    {
        switch (r.kind) {
        case TPromptRequest::YesNo:
        case TPromptRequest::OkCancel:
            return false;
        case TPromptRequest::YesNoCancel:
            return int(Cancel);
        default:
            return {};
        }
    }
};

TSilentPrompt gSilent;
TPrompt* gPrompt = &gSilent;
}

TPrompt& Prompt() { return *gPrompt; }
// The pointer is stored as given and is never deleted here, so an installed prompt must stay alive
// until it is replaced; null puts the silent prompt back.
void SetPrompt(TPrompt* prompt) { gPrompt = prompt ? prompt : &gSilent; }

static TPromptRequest Req(TPromptRequest::Kind k, const QString& caption, const QString& text)
{
    TPromptRequest r;
    r.kind = k;
    r.caption = caption;
    r.text = text;
    return r;
}

void TPrompt::Information(const QString& text, const QString& caption) { Ask(Req(TPromptRequest::Information, caption, text)); }
void TPrompt::Warning(const QString& text, const QString& caption) { Ask(Req(TPromptRequest::Warning, caption, text)); }
void TPrompt::Error(const QString& text, const QString& caption) { Ask(Req(TPromptRequest::Error, caption, text)); }
bool TPrompt::YesNo(const QString& text, const QString& caption) { return Ask(Req(TPromptRequest::YesNo, caption, text)).toBool(); }
bool TPrompt::OkCancel(const QString& text, const QString& caption) { return Ask(Req(TPromptRequest::OkCancel, caption, text)).toBool(); }

TPrompt::Answer TPrompt::YesNoCancel(const QString& text, const QString& caption)
{
    const QVariant v = Ask(Req(TPromptRequest::YesNoCancel, caption, text));
    // An invalid answer counts as Cancel; a valid one is cast to Answer as it is.
    return v.isValid() ? Answer(v.toInt()) : Cancel;
}

bool TPrompt::InputText(const QString& caption, const QString& prompt, QString& value)
{
    TPromptRequest r = Req(TPromptRequest::InputText, caption, prompt);
    r.value = value;
    const QVariant v = Ask(r);
    if (!v.isValid())
        return false;
    value = v.toString();
    return true;
}

bool TPrompt::InputDate(const QString& caption, const QString& prompt, QDate& value)
{
    TPromptRequest r = Req(TPromptRequest::InputDate, caption, prompt);
    r.value = value;
    const QVariant v = Ask(r);
    // value is left untouched unless the answer holds a valid date.
    if (!v.isValid() || !v.toDate().isValid())
        return false;
    value = v.toDate();
    return true;
}

QString TPrompt::OpenFile(const QString& caption, const QString& initial, const QString& filter)
{
    TPromptRequest r = Req(TPromptRequest::OpenFile, caption, {});
    r.value = initial;
    r.filter = filter;
    return Ask(r).toString();
}

QString TPrompt::SaveFile(const QString& caption, const QString& initial, const QString& filter)
{
    TPromptRequest r = Req(TPromptRequest::SaveFile, caption, {});
    r.value = initial;
    r.filter = filter;
    return Ask(r).toString();
}

QString TPrompt::ChooseFolder(const QString& caption, const QString& initial)
{
    TPromptRequest r = Req(TPromptRequest::ChooseFolder, caption, {});
    r.value = initial;
    return Ask(r).toString();
}

bool TPrompt::InputChoice(const QString& caption, const QString& prompt, const QStringList& items, int& index)
{
    TPromptRequest r = Req(TPromptRequest::InputChoice, caption, prompt);
    r.items = items;
    r.value = index;
    const QVariant v = Ask(r);
    // An answer outside 0 to items.size()-1 is a refusal, so index only ever changes to a real
    // item.
    if (!v.isValid() || v.toInt() < 0 || v.toInt() >= items.size())
        return false;
    index = v.toInt();
    return true;
}
