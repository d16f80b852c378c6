// TSEdit: messages to the user. A box raised while an input-method, key or
// focus-out event is handled waits until the event is over: its own event
// loop would otherwise run inside the event, where the input method may
// deliver the text it holds once more (and again for the next box). The
// boxes of one burst of events are shown together afterwards, and the
// characters substituted in that burst are told in one message.

#include "TSEdit.h"

#include <QTimer>

void TSEdit::tellUser(const QString& text, platform::Severity severity) {
    notices_.pending.emplace_back(text, severity);
    showOrQueueNotices();
}

void TSEdit::noteSubstituted(const platform::EncodeResult& r) {
    if (r.unmappable <= 0)
        return;
    if (notices_.substituted == 0)
        notices_.firstSubstituted = r.firstUnmappable;
    notices_.substituted += r.unmappable;
    showOrQueueNotices();
}

void TSEdit::showOrQueueNotices(bool retry) {
    if (notices_.inputDepth > 0 || notices_.open)
        queueNotices(retry); // inside an input event, or a box is open already
    else
        showNotices();
}

void TSEdit::queueNotices(bool retry) {
    if (notices_.queued)
        return;
    notices_.queued = true;
    // Right after the event; a little later while a box is still open or
    // when the timer ran in an event loop nested inside an event, so that
    // the wait does not keep the processor busy.
    QTimer::singleShot(retry || notices_.open ? 50 : 0, this, [this] {
        notices_.queued = false;
        showOrQueueNotices(true);
    });
}

void TSEdit::showNotices() {
    std::vector<std::pair<QString, platform::Severity>> boxes;
    if (notices_.substituted > 0) {
        boxes.emplace_back(QStringLiteral("シフトJISで表せない文字「%1」ほか計%2文字を「〓」に"
                                          "置き換えました.")
                               .arg(notices_.firstSubstituted)
                               .arg(notices_.substituted),
                           platform::Severity::Warning);
        notices_.substituted = 0;
        notices_.firstSubstituted.clear();
    }
    for (auto& b : notices_.pending)
        boxes.push_back(std::move(b));
    notices_.pending.clear();
    notices_.open = true;
    for (const auto& [text, severity] : boxes)
        platform::tell(this, text, severity);
    notices_.open = false;
}
