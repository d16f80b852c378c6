#pragma once
// The question asked before a document is closed (New, Open, Import, Quit)
// while it has unsaved changes, with the window's dialogs passed in so that
// the decision itself runs without a window.

#include "core/DocumentState.h"

#include <QString>
#include <functional>

namespace core {

enum class CloseAnswer { Yes, No, Cancel };

struct CloseQuestionHooks {
    /// Asks the question with Yes, No and Cancel.
    std::function<CloseAnswer(const QString& question)> ask;
    /// Saves the document (Save, or Save As while it is untitled); true only
    /// when the whole set was written.
    std::function<bool()> save;
    /// Shows the discard report.
    std::function<void(const QString& report)> showReport;
};

/// The question for an operation word such as "新規作成" or "終了".
QString closeQuestionText(const QString& word);

/// CloseQuestion: true when the caller may close the document. Yes saves and
/// goes on only when the save succeeded; No shows the discard report (when it
/// lists anything) and moves the parked texts of the saved titles back; Cancel
/// stops. A document without changes is closed without asking.
bool CloseQuestion(const DocumentState& doc, const QString& word, const CloseQuestionHooks& hooks);

} // namespace core
