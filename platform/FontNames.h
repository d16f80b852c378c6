#pragma once
// Font face names. Documents and settings keep the face names they were
// written with (for example "ＭＳ 明朝"); at draw time those names resolve
// to faces installed here through QFont substitutions.

#include <QFont>
#include <QString>

namespace platform {

/// Registers the substitutions once per process: "ＭＳ 明朝" -> IPA Mincho,
/// "ＭＳ Ｐ明朝" -> IPA P Mincho, "ＭＳ ゴシック" -> IPA Gothic,
/// "ＭＳ Ｐゴシック" -> IPA P Gothic, and the same for the "@" vertical names.
void installFontSubstitutions();

/// A font for a stored face name and point size. A leading "@" (the vertical
/// variant of a face) is dropped: vertical forms come from the font's own tables.
QFont fontForFace(const QString& storedFace, int pointSize = 10);

/// The face a stored name draws with (after substitution), for display.
QString resolvedFace(const QString& storedFace);

/// The font of menus, dialogs and the status bar.
QFont uiFont();

/// The default faces the programs start with.
inline const QString kDefaultMincho = QStringLiteral("ＭＳ 明朝");
inline const QString kDefaultGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kDefaultPGothic = QStringLiteral("ＭＳ Ｐゴシック");

} // namespace platform
