/*
 * Decides whether a document may be closed: an unmodified one passes at once, otherwise the ask
 * hook's answer picks saving, discarding with reports, or staying open.
 */
#include "CloseQuestion.h"

#include "core/Parking.h"

namespace core {

QString closeQuestionText(const QString& word) {
    return QStringLiteral("現在の変更を保存して") + word + QStringLiteral("しますか？");
}

bool CloseQuestion(const DocumentState& doc, const QString& word, const CloseQuestionHooks& hooks) {
    if (!doc.Modified)
        return true;
    switch (hooks.ask(closeQuestionText(word))) {
    case CloseAnswer::Yes:
        // A failed save keeps the document open: closing would lose the work.
        return hooks.save();
    case CloseAnswer::No: {
        // Discarding shows the plan's report, restores the parked texts it lists, and reports each
        // refusal on its own CR LF line.
        const DiscardPlan plan = PlanDiscard(doc);
        if (!plan.report.isEmpty())
            hooks.showReport(plan.report);
        const RestoreResult restored = RestoreParked(doc, plan.restore);
        if (!restored.refused.isEmpty())
            hooks.showReport(restored.refused.join(QStringLiteral("\r\n")));
        return true;
    }
    case CloseAnswer::Cancel:
        break;
    }
    return false;
}

} // namespace core
