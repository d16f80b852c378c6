#pragma once
// Replies to the main window's input boxes, file dialogs and message boxes
// in place of a person, from queues a test fills, and records every message
// shown. Also makes main windows with their folders in a test's home.

#include "mainwin/TFormMain.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

struct ScriptedDialogs {
    std::deque<QString> inputs;           ///< answers to input boxes; none left cancels
    std::deque<QString> fileNames;        ///< answers to file dialogs; none left cancels
    std::deque<platform::Answer> answers; ///< answers to message boxes; none left is OK
    QStringList messages;                 ///< every message shown

    void install() {
        inputs.clear();
        fileNames.clear();
        answers.clear();
        messages.clear();
        platform::setInputAnswerer([this](const QString&, const QString&, QString* text) {
            if (inputs.empty())
                return false;
            *text = inputs.front();
            inputs.pop_front();
            return true;
        });
        platform::setFileAnswerer([this](platform::FileDialogKind, const QString&, const QString&) {
            if (fileNames.empty())
                return QString();
            QString n = fileNames.front();
            fileNames.pop_front();
            return n;
        });
        platform::setAnswerer([this](const platform::Message& m) {
            messages << m.text;
            if (answers.empty())
                return platform::Answer::Ok;
            platform::Answer a = answers.front();
            answers.pop_front();
            return a;
        });
    }

    static void uninstall() {
        platform::setAnswerer({});
        platform::setInputAnswerer({});
        platform::setFileAnswerer({});
    }
};

/// A main window whose working, hand-off and autosave folders are named
/// after `name` inside home.
inline std::unique_ptr<mainwin::TFormMain> makeTestForm(const QString& home, const QString& name) {
    mainwin::StartOptions o;
    o.workDir = home + "/" + name + "-work/";
    o.handOffDir = home + "/" + name + "-Temp/";
    o.autoSaveDir = home + "/" + name + "-AutoSave/";
    o.started = QDateTime::currentDateTime();
    return std::make_unique<mainwin::TFormMain>(o);
}
