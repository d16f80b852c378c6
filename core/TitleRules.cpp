/*
 * Checks title text against the rules in a fixed order: empty, forbidden characters, control
 * characters, bytes CP932 does not define, edge blanks, then UTF-8 length. The first rule broken
 * is the one reported. checkTitleInput encodes typed Unicode to CP932 and runs the same checks.
 * titleProblemMessage turns each result into its warning.
 */
#include "TitleRules.h"

#include "platform/Cp932.h"

namespace core {
namespace {

// A tab or other blank-like control is caught earlier as ControlChar.
bool isBlank(char32_t c) {
    return c == U' ' || c == U'\u3000';
}

} // namespace

bool IsValidTitleChars(std::string_view title) {
    // nextChar steps from character to character, and only one-byte characters are compared. A
    // two-byte character whose trail byte equals a forbidden ASCII byte such as the backslash is
    // therefore not refused.
    for (std::size_t p = 0; p < title.size(); p = platform::nextChar(title, p))
        if (platform::charLength(title, p) == 1 &&
            kForbiddenTitleChars.find(title[p]) != std::string_view::npos)
            return false;
    return true;
}

TitleProblem checkTitleText(std::string_view title) {
    if (title.empty())
        return TitleProblem::Empty;
    if (!IsValidTitleChars(title))
        return TitleProblem::ForbiddenChar;
    char32_t first = 0, last = 0;
    for (std::size_t p = 0; p < title.size(); p = platform::nextChar(title, p)) {
        const char32_t c = platform::decodeChar(title, p);
        if (c < 0x20 || c == 0x7F)
            return TitleProblem::ControlChar;
        if (c == 0xFFFD) // a byte CP932 does not define
            return TitleProblem::NotCp932;
        // p is 0 only on the first pass, so first holds the opening character and last ends as the
        // closing one.
        if (p == 0)
            first = c;
        last = c;
    }
    if (isBlank(first) || isBlank(last))
        return TitleProblem::EdgeBlank;
    // The limit is in UTF-8, where a two-byte CP932 kanji takes three bytes. 70 kanji are 140
    // CP932 bytes but 210 UTF-8 bytes, which is over 200.
    if (platform::toUnicode(title).toUtf8().size() > kMaxTitleUtf8Bytes)
        return TitleProblem::TooLong;
    return TitleProblem::None;
}

TitleProblem checkTitleInput(const QString& input, std::string* sjis) {
    if (input.isEmpty())
        return TitleProblem::Empty;
    platform::EncodeResult r = platform::fromUnicode(input, platform::Unmappable::Refuse);
    if (!r.ok) {
        // Control characters and blanks are named before the encoding problem.
        std::string substituted = platform::toCp932(input);
        TitleProblem p = checkTitleText(substituted);
        return p != TitleProblem::None ? p : TitleProblem::NotCp932;
    }
    TitleProblem p = checkTitleText(r.bytes);
    // *sjis is written only on success; on any problem it keeps its old content.
    if (p == TitleProblem::None && sjis)
        *sjis = std::move(r.bytes);
    return p;
}

QString titleProblemMessage(TitleProblem problem) {
    switch (problem) {
    case TitleProblem::None:
        return {};
    case TitleProblem::Empty:
        return QStringLiteral("空欄は指定できません.やりなおしますか?");
    case TitleProblem::ForbiddenChar:
        return QString::fromLatin1(kForbiddenTitleChars.data(),
                                   static_cast<qsizetype>(kForbiddenTitleChars.size())) +
               QStringLiteral("の文字は使えません.やりなおしますか?");
    case TitleProblem::ControlChar:
        return QStringLiteral("タブや改行などの制御文字は使えません.やりなおしますか?");
    case TitleProblem::EdgeBlank:
        return QStringLiteral("タイトルの先頭と末尾には空白を使えません.やりなおしますか?");
    case TitleProblem::NotCp932:
        return QStringLiteral("Shift-JISで表せない文字は使えません.やりなおしますか?");
    case TitleProblem::TooLong:
        return QStringLiteral("タイトルが長すぎます.やりなおしますか?");
    case TitleProblem::Duplicate:
        return QStringLiteral("同じタイトルが存在します.やりなおしますか?");
    }
    return {};
}

} // namespace core
