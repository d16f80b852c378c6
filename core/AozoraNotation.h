#pragma once
// Ruby and emphasis dots in hierarchical text files: the program's inline
// notation (marker 1, base, marker 2, annotation, marker 3, the markers made
// from the RubyDiv template) and the Aozora Bunko notation of Japanese
// e-texts (｜base《reading》, base《reading》 and q［＃「q」に傍点］).
//
// Only whole, well-formed forms convert; everything else is plain text and
// passes byte for byte, so an Aozora text read in and written out again
// comes back unchanged (a ｜ that the text did not need aside). Scanning goes
// by whole CP932 characters, so a trail byte never reads as a marker.

#include <string>
#include <string_view>

namespace core {

/// The notations a hierarchical text file can carry.
enum NotationType {
    kNotationNone = 0,    ///< export only: annotations dropped, base texts kept
    kNotationProgram = 1, ///< the program's own inline notation, as is
    kNotationAozora = 2,  ///< Aozora Bunko notation
};

/// The three inline markers of a RubyDiv template: its bytes but the last
/// two, followed by "1>", "2>" and "3>"; three bytes or fewer mean the
/// default template <r"0>.
struct InlineMarkers {
    std::string open, middle, close;
    explicit InlineMarkers(std::string_view rubyDiv);
};

/// Converts text from one notation to another. Aozora to program, program
/// to Aozora and program to none change the text; any other pair returns it
/// unchanged.
std::string ConvertNotation(int from, int to, std::string_view text, std::string_view rubyDiv);

/// Aozora Bunko to program notation:
/// - ｜base《reading》 on one line, base and reading non-empty, neither
///   holding ｜ 《 》, the reading at most 31 bytes;
/// - base《reading》 where base is the run of kanji (CJK ideographs and
///   々 〆 ヶ 〇 仝) just before 《, under the same rules for the reading;
/// - q［＃「q」に傍点］ (also 丸傍点, 白丸傍点, 二重丸傍点) where the bytes
///   just before the note are q from a character boundary; the note runs
///   to the 」 that closes its 「, so q may hold 「」 and other notes.
/// A reading that would itself read as emphasis dots stays plain text.
std::string AozoraToProgram(std::string_view text, const InlineMarkers& m);
/// The same, appended to out.
void appendAozoraToProgram(std::string& out, std::string_view text, const InlineMarkers& m);

/// Program to Aozora Bunko notation: emphasis dots as q［＃「q」に…傍点］,
/// other annotations as base《text》 when the base is a kanji run that does
/// not follow another kanji, else as ｜base《text》.
std::string ProgramToAozora(std::string_view text, const InlineMarkers& m);

/// Drops the annotations of well-formed triples, keeping their base texts.
std::string StripNotation(std::string_view text, const InlineMarkers& m);

/// True when the character at pos counts as kanji for an unmarked ruby base.
bool isRubyBaseKanji(std::string_view text, std::size_t pos);

} // namespace core
