#pragma once
// The one way engine code talks to the user: messages, questions, inputs and
// file choosers. The program installs a window-based implementation; tests
// install a scripted one.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

struct TPromptRequest {
    enum Kind {
        Information,
        Warning,
        Error,
        YesNo,        // answer: bool
        OkCancel,     // answer: bool
        YesNoCancel,  // answer: int (TPrompt::Yes / No / Cancel)
        InputText,    // answer: QString, or an invalid QVariant when cancelled
        InputDate,    // answer: QDate, or an invalid QVariant when cancelled
        OpenFile,     // answer: QString path, empty when cancelled
        SaveFile,     // answer: QString path, empty when cancelled
        ChooseFolder, // answer: QString path, empty when cancelled
        InputChoice   // answer: int index in items, or an invalid QVariant when cancelled
    };
    Kind kind = Information;
    QString caption;
    QString text;      // the message or the input's prompt
    QVariant value;    // preset of an input, default folder or file of a chooser
    QString filter;    // file chooser filter ("Sauvegarde (*.bck)")
    QStringList items; // the choices of an InputChoice
};

class TPrompt {
public:
    enum Answer { Yes, No, Cancel };

    virtual ~TPrompt() = default;

    void Information(const QString& text, const QString& caption = {});
    void Warning(const QString& text, const QString& caption = {});
    void Error(const QString& text, const QString& caption = {});
    bool YesNo(const QString& text, const QString& caption = {});
    bool OkCancel(const QString& text, const QString& caption = {});
    Answer YesNoCancel(const QString& text, const QString& caption = {});
    bool InputText(const QString& caption, const QString& prompt, QString& value);
    bool InputDate(const QString& caption, const QString& prompt, QDate& value);
    QString OpenFile(const QString& caption, const QString& initial, const QString& filter);
    QString SaveFile(const QString& caption, const QString& initial, const QString& filter);
    QString ChooseFolder(const QString& caption, const QString& initial);
    // One of the items (index from 0); false when cancelled.
    bool InputChoice(const QString& caption, const QString& prompt, const QStringList& items, int& index);

protected:
    // Shows the request and returns the answer described by its kind.
    virtual QVariant Ask(const TPromptRequest& request) = 0;
};

// The prompt installed for the whole process (never null once the program
// or a test has started; a silent default refuses every question).
TPrompt& Prompt();
void SetPrompt(TPrompt* prompt);
