#pragma once
// Modal message boxes with the programs' fixed Japanese texts. Every box
// goes through one function, so tests install an answerer that replies in
// place of a person and records what was asked.

#include <QString>
#include <functional>

class QWidget;

namespace platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, YesNoCancelAll };
enum class Answer { Ok, Cancel, Yes, No, Retry, All };
enum class Severity { Information, Warning, Error, Question };

struct Message {
    QString text;
    QString caption;
    Buttons buttons = Buttons::Ok;
    Severity severity = Severity::Information;
    /// Where the box's top-left goes (screen pixels); negative: centred.
    int left = -1;
    int top = -1;
};

using Answerer = std::function<Answer(const Message&)>;

/// Shows a modal box (or asks the installed answerer) and returns the answer.
Answer ask(QWidget* parent, const Message& message);

/// A box with only OK.
void tell(QWidget* parent, const QString& text, Severity severity = Severity::Information);

/// Question with Yes and No; true for Yes.
bool confirm(QWidget* parent, const QString& text);

/// An internal failure: "エラー" followed by the name of the operation.
void reportError(QWidget* parent, const QString& operation);

/// Installs an answerer in place of real boxes; an empty one restores them.
void setAnswerer(Answerer answerer);

/// A one-line input box. Returns false when cancelled; *text holds the
/// proposal on entry and the answer on return.
bool inputBox(QWidget* parent, const QString& caption, const QString& prompt, QString* text);

/// Replies to input boxes in place of a person: returns false to cancel.
using InputAnswerer =
    std::function<bool(const QString& caption, const QString& prompt, QString* text)>;
void setInputAnswerer(InputAnswerer answerer);

} // namespace platform
