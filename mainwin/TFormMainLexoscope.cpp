// The analyzer hand-off: the text shown in the editor goes to Lexoscope.
#include "TFormMain.h"

#include "analyzer/LexoscopeHandOff.h"
#include "controls/TSEdit.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"

namespace mainwin {

void TFormMain::LexoscopeExecute() {
    // The paragraphs shown, unsaved edits included, each followed by CR LF;
    // annotations are not part of them.
    QString message;
    if (!analyzer::startAnalyzer(
            platform::ProgramFolder::siblingProgram(QStringLiteral("Lexoscope.exe")),
            m_textMain->GetText(), &message))
        platform::tell(this, message, platform::Severity::Error);
}

} // namespace mainwin
