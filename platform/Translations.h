#pragma once
// The programs speak Japanese, so the toolkit's own texts (the buttons of
// message boxes, the file dialogs) are loaded in Japanese too.

class QCoreApplication;

namespace platform {

/// Loads Qt's Japanese translations when they are installed; false when not.
bool installJapaneseTranslations(QCoreApplication& app);

} // namespace platform
