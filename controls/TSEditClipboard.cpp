// TSEdit: the system clipboard and files dropped on the control. Text
// crosses into and out of the control through the CP932 codec.

#include "TSEdit.h"

#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>

// With annotations in the text, the selection travels as inline notation,
// so pasting it (here or in another item) brings its annotations along.
bool TSEdit::CopyToClipboard() {
    if (!editor_.HasSelectedText())
        return false;
    QApplication::clipboard()->setText(platform::toUnicode(
        annotations_.GetRubyCount() > 0 ? selectionNotation() : editor_.GetSelText()));
    OffSel();
    return true;
}

// The selected text goes to the clipboard and is then deleted; the
// character after the caret is never touched.
bool TSEdit::CutToClipboard() {
    if (!editor_.HasSelectedText())
        return false;
    QApplication::clipboard()->setText(platform::toUnicode(
        annotations_.GetRubyCount() > 0 ? selectionNotation() : editor_.GetSelText()));
    return ClearSelection(true) > 0;
}

bool TSEdit::CanPaste() const {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText() && !readOnly_;
}

bool TSEdit::PasteFromClipboard() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return false;
    const QString text = data->text();
    busy_ = true;
    const std::string bytes = toCp932Told(text);
    const int r = bytes.empty() ? -1 : PasteNotation(bytes);
    busy_ = false;
    return r > 0;
}

bool TSEdit::DropFiles(const QStringList& paths) {
    if (paths.size() >= 2) {
        platform::tell(this, QStringLiteral("複数ドロップはできません."));
        return false;
    }
    if (paths.isEmpty())
        return false;
    const QString& path = paths.front();
    const QString suffix = QFileInfo(path).suffix();
    if (suffix != QLatin1String("txt") && suffix != QLatin1String("TXT")) {
        platform::tell(this, QStringLiteral("テキストファイルではありません."));
        return false;
    }
    QFile file(path);
    busy_ = true;
    if (!file.open(QIODevice::ReadOnly)) {
        busy_ = false;
        platform::tell(
            this, QStringLiteral("ファイルを読み込めません.\n") + path + "\n" + file.errorString(),
            platform::Severity::Warning);
        return false;
    }
    const QByteArray bytes = file.readAll();
    const bool readOk = file.error() == QFileDevice::NoError;
    busy_ = false;
    if (!readOk) {
        platform::tell(
            this, QStringLiteral("ファイルを読み込めません.\n") + path + "\n" + file.errorString(),
            platform::Severity::Warning);
        return false;
    }
    std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const bool mended = mendOutsideText(text);
    const bool pasted = PasteNotation(text) > 0;
    if (mended)
        tellMended();
    return pasted;
}

void TSEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (!readOnly_ && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TSEdit::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths << url.toLocalFile();
    event->acceptProposedAction();
    DropFiles(paths);
}
