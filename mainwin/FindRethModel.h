#pragma once
// The state and steps of the find and replace dialog, without widgets: the
// target it searches (one text, or the texts of several items searched one
// by one), the hit table, stepping forward and back, replacing, the two
// histories and the status line. The dialog draws this state and forwards
// its controls' events; tests drive it directly.
//
// Positions are 1-based byte positions in the joined target (the pieces
// put together with nothing between them). A hit never spans two pieces.

#include "regex/BRegexp.h"

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mainwin {

/// The answers of the replace-all confirmation.
enum class ReplaceAnswer { Yes, No, Cancel, All };

/// "FindReth.ini": the dialog's place, its two options and both histories.
struct FindHistory {
    static constexpr int kMaxEntries = 5;
    static constexpr std::size_t kMaxEntryBytes = 1024;
    int Left = 100;
    int Top = 200;
    bool List = false;
    bool BregExp = false;
    std::vector<std::string> Find; ///< newest first, CP932
    std::vector<std::string> Rple;

    /// A text not in the list goes to the top and a sixth entry drops out;
    /// a text already in it moves to the top.
    static void update(std::vector<std::string>& list, const std::string& text);

    /// Reads the file; missing keys keep their defaults. Whatever the file
    /// holds, at most five entries of bounded size come back.
    static FindHistory read(const QString& path);
    /// The file's text: CP932, CR LF.
    std::string text() const;
    /// Writes beside the file and renames into place; false when it could
    /// not (the old file stays).
    bool write(const QString& path) const;
    /// "FindReth.ini" in the program folder.
    static QString defaultPath();
};

class FindRethModel {
public:
    FindRethModel();

    // --- set by the owner before the dialog is shown --------------------------------
    void SetTarget(std::string target);
    /// Several texts searched one by one (find across all data).
    void SetTargets(std::vector<std::string> pieces);
    void SetExternalSearch(bool on);
    void SetReplaceMode(bool on);
    /// The editor's selection start (0-based): the first step forward finds
    /// a hit starting there, the first step back the one before it.
    void SetCurPos(int zeroBased);

    /// Select the hit at GotoPos with GetHitLength() in the editor.
    std::function<void(FindRethModel&)> OnGoto;
    /// Replace the editor's selection (the hit at GotoPos) by ReplaceText.
    std::function<void(FindRethModel&)> OnReplace;
    /// Replace the given hits (positions in the target, ascending) by
    /// ReplaceText all at once, as one undo step per changed item; the
    /// second list gives each hit's piece. When not
    /// set, each hit is shown and replaced with OnGoto and OnReplace.
    std::function<void(FindRethModel&, const std::vector<regex::Hit>&, const std::vector<int>&)>
        OnReplaceHits;
    /// External search: set HitCount for FindText.
    std::function<void(FindRethModel&)> OnCount;
    /// External search: show hit number HitNumber.
    std::function<void(FindRethModel&)> OnGotoNumber;
    /// The replace-all question "X で置換しますか？" for the hit at GotoPos.
    std::function<ReplaceAnswer(FindRethModel&)> Confirm;

    // --- the controls' texts and options --------------------------------------------
    /// The text of the find box changed (the user typed): an old hit table goes.
    void SetFindInput(const std::string& text);
    const std::string& FindInput() const { return findInput_; }
    void SetReplaceInput(const std::string& text) { replaceInput_ = text; }
    const std::string& ReplaceInput() const { return replaceInput_; }
    void SetRegex(bool on);
    bool Regex() const { return regex_; }
    bool ListShown() const { return listShown_; }
    void SetListShown(bool on) { listShown_ = on; }

    // --- steps ----------------------------------------------------------------------
    /// Computes the hit table for the find box's text; nothing while it is valid.
    void SetFindPosArray();
    void FindForward();
    void FindBack();
    /// ButtonFind, ButtonFindDown, ButtonFindUp: the table first when needed.
    void ButtonFind();
    void ButtonFindDown();
    void ButtonFindUp();
    /// Shows hit k (1-based) from the track bar or the result list.
    void ShowHit(int k);
    void ButtonReplace();
    void ButtonReplaceAll();
    void ButtonClear();

    // --- read by the dialog and the owner ------------------------------------------
    const std::string& GetFindText() const { return findText_; }
    const std::string& GetReplaceText() const { return replaceText_; }
    int GetHitLength() const;
    int GotoPos() const { return gotoPos_; }
    /// The piece the hit at GotoPos was found in.
    int GotoPiece() const { return gotoPiece_; }
    int HitNumber() const { return hitNumber_; }
    void SetHitCount(int n) { hitCount_ = n; } ///< OnCount's answer
    int HitCount() const { return hitCount_; }
    const std::vector<regex::Hit>& Hits() const { return hits_; }
    bool PosValid() const { return posValid_; }
    bool Forward() const { return forward_; }
    bool ReplaceMode() const { return replaceMode_; }
    bool ExternalSearch() const { return external_; }
    const std::string& Target() const { return target_; }
    /// The piece (item) of a 1-based target position, and its 0-based
    /// offset in that piece.
    int PieceOf(int position, int* offset) const;
    /// The piece hit i (0-based) was found in.
    int HitPiece(int i) const { return hitPieces_[static_cast<std::size_t>(i)]; }
    int PieceCount() const { return static_cast<int>(pieceStarts_.size()); }
    /// Start of piece k in the joined target (0-based).
    int PieceStart(int k) const { return pieceStarts_[static_cast<std::size_t>(k)]; }

    const QString& Status() const { return status_; }
    int StatusNumber() const { return statusNumber_; }
    bool ReplaceEnabled() const { return replaceEnabled_; }
    bool ClearEnabled() const { return clearEnabled_; }
    bool TrackEnabled() const { return trackEnabled_; }
    int TrackMax() const { return std::max(1, hitCount_); }
    int TrackPos() const { return trackPos_; }
    /// Line k (0-based) of the result list: the target from hit k's start,
    /// hit length + 40 bytes, cut back to a character boundary and to its
    /// piece; line breaks and tabs show as spaces.
    std::string ResultLine(int k) const;

    FindHistory History;

    /// Told after every change the dialog must draw.
    std::function<void()> Changed;

private:
    void setStatus(const QString& text, int number);
    void changed();
    void searchPlain();
    int searchRegex(std::string* message);
    void gotoHit(int index);
    /// One step forward or back (FindForward, FindBack).
    void step(bool forward);
    /// Replaces hits (ascending, with their pieces) in the target by
    /// ReplaceText, building the new target once.
    void patchTarget(const std::vector<regex::Hit>& hits, const std::vector<int>& pieces);
    void dropTable();
    /// Makes sure a hit table exists; false when the search ended early
    /// (its message stands).
    bool ensureHits();

    std::string target_;
    std::vector<int> pieceStarts_{0}; // 0-based start of each piece in target_
    std::string findText_;
    std::string replaceText_;
    std::string findInput_;
    std::string replaceInput_;
    bool replaceMode_ = false;
    bool posValid_ = false;
    bool forward_ = true;
    bool external_ = false;
    bool regex_ = false;
    bool listShown_ = false;
    bool fromCaret_ = false;
    std::vector<regex::Hit> hits_;
    std::vector<int> hitPieces_;
    int hitCount_ = 0;
    int curPos_ = 1;
    int gotoPos_ = 0;
    int gotoLength_ = 0;
    int gotoPiece_ = 0;
    int hitNumber_ = 0;
    QString status_;
    int statusNumber_ = 0;
    bool replaceEnabled_ = false;
    bool clearEnabled_ = false;
    bool trackEnabled_ = false;
    int trackPos_ = 1;
};

/// Plain search by whole characters: every non-overlapping occurrence of
/// word in text that starts on a character boundary (1-based positions plus
/// base).
void FindPlain(std::string_view text, std::string_view word, std::vector<regex::Hit>& hits,
               int base = 0);

/// Whether pos is a character boundary of text, looking only backwards
/// from pos over the run of lead-byte values before it.
bool AtCharStart(std::string_view text, std::size_t pos);

} // namespace mainwin
