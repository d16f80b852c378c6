#pragma once
// The undo and redo journal: every change to the text is one record in a
// file, none is kept in memory.
//
// A record is laid out as (all integers signed 32-bit little-endian):
//   N, N bytes of text, UndoDataStruct (Kind, LineIndex, LineOffset,
//   ParIndex, ParOffset), N again
// so it is N + 28 bytes long; the leading N lets the journal be read
// forwards, the trailing N backwards.
//
// UFileReadPos is the end of the last applied record (where the next one
// is written and from where undo reads backwards); RFileReadPos is the end
// of the next record redo applies, and equals UFileReadPos when nothing is
// left to redo. So undo then redo (or redo then undo) gives back the same
// four numbers. Each record is written or read with its own open, seek and
// close, so the owner may delete or switch journal files by name at any time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The fixed part of a journal record.
struct UndoDataStruct {
    std::int32_t Kind = 0;
    std::int32_t LineIndex = 0;
    std::int32_t LineOffset = 0;
    std::int32_t ParIndex = 0;
    std::int32_t ParOffset = 0;
};

/// The four numbers that place a journal: the owner saves them when it
/// switches away from a journal and gives them back when it switches to it.
struct JournalState {
    std::int32_t UndoCount = 0;
    std::int32_t RedoCount = 0;
    std::int32_t UFileReadPos = 0;
    std::int32_t RFileReadPos = 0;

    friend bool operator==(const JournalState&, const JournalState&) = default;
};

/// One record read back from the journal.
struct UndoRecord {
    UndoDataStruct Data;
    std::string Text;
    std::int32_t NextEnd = 0; ///< for redo: end of the record after this one
};

namespace undokind {
inline constexpr int AddInput = 1;
inline constexpr int AddParagraph = 2;
inline constexpr int DeleteChar = 3;
inline constexpr int DeleteEmptyParagraph = 4;
inline constexpr int DeleteJoin = 5;
inline constexpr int BackChar = 6;
inline constexpr int BackJoin = 7;
inline constexpr int ClearSelection = 8;
inline constexpr int Paste = 9;
inline constexpr int RubyOn = 10;
inline constexpr int RubyOff = 11;
inline constexpr int RubyMove = 12;
inline constexpr int RubyOnPaste = 13;
inline constexpr int RubyOffDelete = 14;
/// Replacing ranges of text by one text (find and replace): ParIndex and
/// ParOffset place the first range's start, LineOffset is the replacement's
/// length. The text part is the replacement, then per range the unchanged
/// bytes before it (counted from the previous range's end, paragraphs
/// joined by CR LF) and its old length, both unsigned 32-bit little-endian,
/// then its old text. So a replace-all writes its hits, not its whole span.
inline constexpr int Replace = 15;
/// Records of these kinds follow a step's first record.
inline constexpr int FirstChained = 12;
inline constexpr int LastChained = 14;
constexpr bool isChained(int kind) {
    return kind >= FirstChained && kind <= LastChained;
}
constexpr bool isAnnotation(int kind) {
    return kind >= RubyOn && kind <= RubyOffDelete;
}
} // namespace undokind

class UndoJournal {
public:
    /// Size of a record without its text.
    static constexpr int kRecordOverhead = 28;

    /// Switches to another journal file ('/' path). Neither file is touched;
    /// the caller gives the numbers back with SetURState.
    void SetURFile(std::string path);
    const std::string& GetURFile() const { return path_; }

    JournalState GetURState() const { return state_; }
    /// Takes the four numbers of a journal. Negative values, or counts
    /// without positions to go with them, leave an empty history. The redo
    /// part is kept only when the journal file (SetURFile first) holds a
    /// sound record from UFileReadPos to RFileReadPos that begins a step
    /// (or starts the history); otherwise RedoCount becomes 0. With
    /// RedoCount 0, RFileReadPos is taken as UFileReadPos.
    void SetURState(const JournalState& state);

    int GetUndoCount() const { return state_.UndoCount; }
    int GetRedoCount() const { return state_.RedoCount; }

    /// Appends a record at UFileReadPos. On success both positions move past
    /// it, UndoCount grows by one and RedoCount becomes 0. When the record
    /// cannot be written completely, the history is dropped (counts 0):
    /// older records no longer match the text, so undoing them would damage
    /// it. Returns whether the record was written.
    bool Append(const UndoDataStruct& data, std::string_view text);
    /// Appends one record like Append whose text of a known length is given
    /// in pieces, written through a small buffer, so a long text (a
    /// replace-all's span) is never held whole. Finish ends the record; a
    /// writer left unfinished, or whose pieces do not add up to the length,
    /// loses its record as a failed Append does.
    class Writer {
    public:
        Writer(UndoJournal& journal, const UndoDataStruct& data, std::size_t n);
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;
        void Put(std::string_view piece) {
            given_ += piece.size();
            if (buf_.size() + piece.size() <= kChunk)
                buf_.append(piece);
            else
                spill(piece);
        }
        /// Writes the fixed part and moves the journal on; false (history
        /// dropped) when anything could not be written.
        bool Finish();

    private:
        static constexpr std::size_t kChunk = 64 * 1024;
        void write(const char* p, std::size_t size);
        void spill(std::string_view piece);

        UndoJournal& journal_;
        UndoDataStruct data_;
        std::size_t n_;
        std::size_t given_ = 0;
        std::int64_t at_ = 0;
        int fd_ = -1;
        bool ok_ = false;
        bool finished_ = false;
        std::string buf_;
    };

    /// Reads the record undo would reverse (the one ending at UFileReadPos).
    /// False when there is none or the journal cannot be read or does not
    /// hold a sound record there; nothing changes either way.
    bool PeekUndo(UndoRecord& out) const;
    /// Moves past the record PeekUndo read: RFileReadPos = UFileReadPos,
    /// UFileReadPos drops by its length, the counts move by one.
    void StepUndo(const UndoRecord& rec);

    /// Reads the record redo would apply again (the one ending at
    /// RFileReadPos) and, when more redo records remain, the kind of the one
    /// after it (0 otherwise). False as PeekUndo.
    bool PeekRedo(UndoRecord& out, int& nextKind) const;
    /// Moves past the record PeekRedo read. After the last redo record,
    /// RFileReadPos becomes UFileReadPos, as after Append.
    void StepRedo(const UndoRecord& rec);

    /// What reading a whole step found.
    enum class StepRead {
        Nothing, ///< nothing to undo or redo, or the journal cannot be opened
        Read,    ///< every record of the step is in out
        Damaged, ///< a record of the step is not sound; out is empty
    };
    /// Reads every record of the step Undo takes back, in the order undo
    /// applies them: the last record written first, back to the step's
    /// first record (a kind below FirstChained) or to the start of the
    /// history. Nothing moves; StepUndo each record to move past them.
    StepRead ReadUndoStep(std::vector<UndoRecord>& out) const;
    /// Reads every record of the step Redo makes again, in writing order:
    /// the next record and those after it of kind FirstChained or above.
    /// StepRedo each record to move past them.
    StepRead ReadRedoStep(std::vector<UndoRecord>& out) const;

    /// Deletes the journal file if it exists and empties the history.
    /// False when an existing file could not be deleted.
    bool ClearUndo();
    /// Deletes a named journal file if it exists; changes nothing else.
    static bool ClearUndo(const std::string& path);

    /// Encodes one record exactly as it is stored.
    static std::string Encode(const UndoDataStruct& data, std::string_view text);

private:
    bool readRecordEndingAt(int fd, std::int64_t end, std::int64_t fileSize, UndoRecord& out) const;
    /// Whether the file holds the redo part state_ names (see SetURState).
    bool redoPartFits() const;

    std::string path_;
    JournalState state_;
};
