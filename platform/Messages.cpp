/*
 * Shows message boxes and text prompts, or hands the request to an installed test answerer without
 * showing a dialog. tell, confirm and reportError build Message values and all go through ask, so
 * an answerer sees every one of them. Helper functions map the enums to QMessageBox buttons and
 * icons, and the clicked button back to an Answer.
 */
#include "Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {
namespace {

Answerer& answerer() {
    static Answerer a;
    return a;
}

InputAnswerer& inputAnswerer() {
    static InputAnswerer a;
    return a;
}

QMessageBox::StandardButtons toButtons(Buttons b) {
    switch (b) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::YesNoCancelAll:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::YesToAll;
    }
    // Reached only by a value outside the enum's listed cases.
    return QMessageBox::Ok;
}

QMessageBox::Icon toIcon(Severity s) {
    switch (s) {
    case Severity::Information:
        return QMessageBox::Information;
    case Severity::Warning:
        return QMessageBox::Warning;
    case Severity::Error:
        return QMessageBox::Critical;
    case Severity::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

Answer fromButton(int b) {
    switch (b) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::YesToAll:
        return Answer::All;
    // Any other code, Cancel included, counts as Cancel.
    default:
        return Answer::Cancel;
    }
}

} // namespace

Answer ask(QWidget* parent, const Message& message) {
    if (answerer())
        return answerer()(message);
    QString caption = message.caption;
    // An empty caption takes the application name.
    if (caption.isEmpty())
        caption = QApplication::applicationName();
    QMessageBox box(toIcon(message.severity), caption, message.text, toButtons(message.buttons),
                    parent);
    // The YesToAll button is relabelled so the choice reads as "all".
    if (message.buttons == Buttons::YesNoCancelAll)
        box.button(QMessageBox::YesToAll)->setText(QStringLiteral("すべて"));
    // The box moves only when both coordinates are non-negative; otherwise Qt places it.
    if (message.left >= 0 && message.top >= 0)
        box.move(message.left, message.top);
    return fromButton(box.exec());
}

void tell(QWidget* parent, const QString& text, Severity severity) {
    ask(parent, {text, QString(), Buttons::Ok, severity});
}

bool confirm(QWidget* parent, const QString& text) {
    return ask(parent, {text, QString(), Buttons::YesNo, Severity::Question}) == Answer::Yes;
}

void reportError(QWidget* parent, const QString& operation) {
    // The operation text follows the prefix with no separator.
    tell(parent, QStringLiteral("エラー") + operation, Severity::Error);
}

void setAnswerer(Answerer a) {
    answerer() = std::move(a);
}

bool inputBox(QWidget* parent, const QString& caption, const QString& prompt, QString* text) {
    if (inputAnswerer())
        return inputAnswerer()(caption, prompt, text);
    bool ok = false;
    // *text supplies the initial value, so text must not be null; on cancel it is left unchanged.
    QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, *text, &ok);
    if (ok)
        *text = answer;
    return ok;
}

void setInputAnswerer(InputAnswerer a) {
    inputAnswerer() = std::move(a);
}

} // namespace platform
