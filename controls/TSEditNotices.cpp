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
    if (notices_.inputDepth > 0 || notices_.open)
        queueNotices();
    else
        showNotices();
}

void TSEdit::noteSubstituted(const platform::EncodeResult& r) {
    if (r.unmappable <= 0)
        return;
    if (notices_.substituted == 0)
        notices_.firstSubstituted = r.firstUnmappable;
    notices_.substituted += r.unmappable;
    if (notices_.inputDepth > 0 || notices_.open)
        queueNotices();
    else
        showNotices();
}

void TSEdit::queueNotices() {
    if (notices_.queued)
        return;
    notices_.queued = true;
    QTimer::singleShot(0, this, [this] {
        notices_.queued = false;
        if (notices_.inputDepth > 0 || notices_.open)
            queueNotices(); // still inside an event (a nested event loop)
        else
            showNotices();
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
