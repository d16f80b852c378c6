/*
 * Keeps undo and redo records in one file, each framed as a 4-byte little-endian text length, the
 * text, then a 24-byte tail of five numbers and the length again. UFileReadPos is the end of the
 * applied records and RFileReadPos the end of the first record redo would apply; UndoCount and
 * RedoCount count the records on each side. Append or a Writer puts a new record at UFileReadPos
 * and drops the redo side. Undo walks back through trailing lengths and redo walks forward through
 * leading lengths: callers read with Peek or Read first, then move the positions with StepUndo or
 * StepRedo.
 */
#include "UndoJournal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes the least significant byte first, so the file layout does not depend on the host's byte
// order.
void put32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Builds the value unsigned so that shifting into the top byte never touches a signed sign bit.
std::int32_t get32(const unsigned char* p) {
    const std::uint32_t u = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                            std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    return static_cast<std::int32_t>(u);
}

// Reads exactly size bytes at pos.
bool readAt(int fd, std::int64_t pos, void* buf, std::size_t size) {
    auto* p = static_cast<char*>(buf);
    while (size > 0) {
        const ssize_t got = ::pread(fd, p, size, static_cast<off_t>(pos));
        if (got < 0 && errno == EINTR)
            continue;
        // A zero return means end of file before size bytes arrived, so a truncated record reads
        // as a failure rather than looping.
        if (got <= 0)
            return false;
        p += got;
        pos += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Short writes continue from where they stopped, and EINTR retries, as in readAt.
bool writeAt(int fd, std::int64_t pos, const char* p, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, p, size, static_cast<off_t>(pos));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        p += put;
        pos += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Owns a descriptor for one scope; close() lets a writer see errors that only show when the file
// is closed.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    /// Closes now; false when the close reported an error.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The -1 on failure makes readRecordEndingAt reject every end, since end must lie within the size.
std::int64_t fileSize(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    return st.st_size;
}

} // namespace

void UndoJournal::SetURFile(std::string path) {
    path_ = std::move(path);
}

void UndoJournal::SetURState(const JournalState& s) {
    // A side with records must have room for at least one record before its position; anything
    // else restores the empty state.
    const bool sound = s.UndoCount >= 0 && s.RedoCount >= 0 && s.UFileReadPos >= 0 &&
                       s.RFileReadPos >= 0 &&
                       (s.UndoCount == 0 || s.UFileReadPos >= kRecordOverhead) &&
                       (s.RedoCount == 0 || s.RFileReadPos >= s.UFileReadPos + kRecordOverhead);
    state_ = sound ? s : JournalState{};
    // A redo part that does not match the file is dropped while the undo part is kept.
    if (state_.RedoCount > 0 && !redoPartFits())
        state_.RedoCount = 0;
    // With no redo, RFileReadPos equals UFileReadPos, the same rule Append and StepRedo keep.
    if (state_.RedoCount == 0)
        state_.RFileReadPos = state_.UFileReadPos;
}

// Undo sets RFileReadPos to the end of the record it reverses, and redo
// finds the end of the record after it from that record's leading length.
// So the numbers only come back through undo and redo when the record
// ending at RFileReadPos is sound and starts at UFileReadPos. It must also
// begin a step: redo takes the chained records after a step's first one
// with it, and undo goes back over chained records to the first one before
// them, so a chained record here would join the steps on either side.
bool UndoJournal::redoPartFits() const {
    if (path_.empty())
        return false;
    Fd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    UndoRecord rec;
    if (fd.get() < 0 || !readRecordEndingAt(fd.get(), state_.RFileReadPos, fileSize(fd.get()), rec))
        return false;
    // For example, with UFileReadPos 100 and a 10-byte record text, RFileReadPos must be 100 + 10
    // + kRecordOverhead.
    return std::int64_t(state_.RFileReadPos) - std::int64_t(rec.Text.size()) - kRecordOverhead ==
               state_.UFileReadPos &&
           (state_.UndoCount == 0 || !undokind::isChained(rec.Data.Kind));
}

namespace {

// Texts up to 64 KiB are copied into one buffer for a single write; longer ones go out in three
// writes.
constexpr std::size_t kCopiedTextBytes = 64 * 1024;

// The fixed part after a record's text: the five numbers and the length again.
std::string recordTail(const UndoDataStruct& d, std::int32_t n) {
    std::string tail;
    tail.reserve(24);
    put32(tail, d.Kind);
    put32(tail, d.LineIndex);
    put32(tail, d.LineOffset);
    put32(tail, d.ParIndex);
    put32(tail, d.ParOffset);
    put32(tail, n);
    return tail;
}

} // namespace

std::string UndoJournal::Encode(const UndoDataStruct& d, std::string_view text) {
    std::string rec;
    rec.reserve(text.size() + kRecordOverhead);
    const auto n = static_cast<std::int32_t>(text.size());
    put32(rec, n);
    rec.append(text);
    rec += recordTail(d, n);
    return rec;
}

bool UndoJournal::Append(const UndoDataStruct& data, std::string_view text) {
    // Computed in 64 bits so that the INT32_MAX check happens before the position is narrowed.
    const std::int64_t end =
        std::int64_t(state_.UFileReadPos) + std::int64_t(text.size()) + kRecordOverhead;
    // Without a path, or past INT32_MAX, the file is left untouched and the state is reset below.
    bool ok = !path_.empty() && end <= INT32_MAX;
    if (ok) {
        // Writing at UFileReadPos overwrites undone records; the file is never truncated, so bytes
        // left after the new end lie outside every count.
        Fd fd(::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        const std::int64_t at = state_.UFileReadPos;
        if (text.size() <= kCopiedTextBytes) {
            // A keystroke's record: one write.
            const std::string rec = Encode(data, text);
            ok = fd.get() >= 0 && writeAt(fd.get(), at, rec.data(), rec.size());
        } else {
            // A long text (a replace-all's span) is written where it lies,
            // between its length and the fixed part, not copied once more.
            const auto n = static_cast<std::int32_t>(text.size());
            std::string head;
            put32(head, n);
            const std::string tail = recordTail(data, n);
            ok = fd.get() >= 0 && writeAt(fd.get(), at, head.data(), head.size()) &&
                 writeAt(fd.get(), at + 4, text.data(), text.size()) &&
                 writeAt(fd.get(), at + 4 + n, tail.data(), tail.size());
        }
        // Close errors fail the append even when every write succeeded.
        ok = fd.get() >= 0 && fd.close() && ok;
    }
    if (!ok) {
        // A partly written record may now sit at UFileReadPos, so the journal forgets every step
        // instead of trusting the file.
        state_ = JournalState{};
        return false;
    }
    // The new record becomes the last applied one, and redo is gone.
    state_.UFileReadPos = state_.RFileReadPos = static_cast<std::int32_t>(end);
    ++state_.UndoCount;
    state_.RedoCount = 0;
    return true;
}

// Streams one record whose text length n is known up front; the leading length goes into the
// buffer first, and Finish fails unless exactly n bytes were given.
UndoJournal::Writer::Writer(UndoJournal& journal, const UndoDataStruct& data, std::size_t n)
    : journal_(journal), data_(data), n_(n), at_(journal.state_.UFileReadPos) {
    ok_ = !journal_.path_.empty() &&
          at_ + std::int64_t(n_) + kRecordOverhead <= std::int64_t(INT32_MAX);
    if (ok_)
        fd_ = ::open(journal_.path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ok_ = ok_ && fd_ >= 0;
    buf_.reserve(kChunk);
    put32(buf_, static_cast<std::int32_t>(n_));
}

UndoJournal::Writer::~Writer() {
    if (!finished_)
        Finish();
}

// After the first failure no further write is tried, but at_ still advances, so later offsets stay
// consistent.
void UndoJournal::Writer::write(const char* p, std::size_t size) {
    ok_ = ok_ && writeAt(fd_, at_, p, size);
    at_ += static_cast<std::int64_t>(size);
}

// Flushes the buffer, then keeps a short piece buffered or writes a chunk-sized one straight
// through.
void UndoJournal::Writer::spill(std::string_view piece) {
    write(buf_.data(), buf_.size());
    buf_.clear();
    if (piece.size() < kChunk)
        buf_.append(piece);
    else
        write(piece.data(), piece.size());
}

// Repeated calls, including the one from the destructor, return the first result without writing
// again.
bool UndoJournal::Writer::Finish() {
    if (finished_)
        return ok_;
    finished_ = true;
    ok_ = ok_ && given_ == n_;
    // The tail joins whatever text is still buffered, so the record ends in one final write.
    buf_ += recordTail(data_, static_cast<std::int32_t>(n_));
    write(buf_.data(), buf_.size());
    if (fd_ >= 0 && ::close(fd_) != 0)
        ok_ = false;
    fd_ = -1;
    JournalState& state = journal_.state_;
    // Any failure resets the journal, as Append does.
    if (!ok_) {
        state = JournalState{};
        return false;
    }
    state.UFileReadPos = state.RFileReadPos = static_cast<std::int32_t>(
        std::int64_t(state.UFileReadPos) + std::int64_t(n_) + kRecordOverhead);
    ++state.UndoCount;
    state.RedoCount = 0;
    return true;
}

// A record ending at `end` is sound when both its lengths agree, it lies
// wholly inside the file and before `end`, and its kind is known.
bool UndoJournal::readRecordEndingAt(int fd, std::int64_t end, std::int64_t size,
                                     UndoRecord& out) const {
    // The tail must fit inside [0, end) and end must lie inside the file.
    if (end < kRecordOverhead || end > size)
        return false;
    unsigned char tail[24];
    if (!readAt(fd, end - 24, tail, sizeof tail))
        return false;
    // The trailing length is the last four bytes of the tail.
    const std::int32_t n = get32(tail + 20);
    // Bounding n keeps the record's start at zero or above.
    if (n < 0 || n > end - kRecordOverhead)
        return false;
    const std::int64_t start = end - kRecordOverhead - n;
    unsigned char lead[4];
    // A leading length that disagrees means end was not a record boundary.
    if (!readAt(fd, start, lead, sizeof lead) || get32(lead) != n)
        return false;
    UndoRecord rec;
    rec.Data.Kind = get32(tail);
    rec.Data.LineIndex = get32(tail + 4);
    rec.Data.LineOffset = get32(tail + 8);
    rec.Data.ParIndex = get32(tail + 12);
    rec.Data.ParOffset = get32(tail + 16);
    // Kinds run from 1 to undokind::Replace; anything else is treated as damage.
    if (rec.Data.Kind < 1 || rec.Data.Kind > undokind::Replace)
        return false;
    rec.Text.resize(static_cast<std::size_t>(n));
    if (n > 0 && !readAt(fd, start + 4, rec.Text.data(), rec.Text.size()))
        return false;
    out = std::move(rec);
    return true;
}

// Reads the last applied record without moving anything; StepUndo commits the move.
bool UndoJournal::PeekUndo(UndoRecord& out) const {
    if (state_.UndoCount <= 0 || path_.empty())
        return false;
    Fd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    return readRecordEndingAt(fd.get(), state_.UFileReadPos, fileSize(fd.get()), out);
}

// The undone record becomes the first redo record, so its end becomes RFileReadPos. For example,
// with UFileReadPos 150 and 10 bytes of text, the new UFileReadPos is 150 - 10 - kRecordOverhead.
void UndoJournal::StepUndo(const UndoRecord& rec) {
    state_.RFileReadPos = state_.UFileReadPos;
    state_.UFileReadPos -= static_cast<std::int32_t>(rec.Text.size()) + kRecordOverhead;
    --state_.UndoCount;
    ++state_.RedoCount;
}

// Also looks one record further, so StepRedo can use NextEnd without reading the file; nextKind
// stays 0 when no further redo record exists.
bool UndoJournal::PeekRedo(UndoRecord& out, int& nextKind) const {
    nextKind = 0;
    if (state_.RedoCount <= 0 || path_.empty())
        return false;
    Fd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    const std::int64_t size = fileSize(fd.get());
    UndoRecord rec;
    if (!readRecordEndingAt(fd.get(), state_.RFileReadPos, size, rec))
        return false;
    // The record must start where the applied part ends.
    if (state_.RFileReadPos - std::int64_t(rec.Text.size()) - kRecordOverhead !=
        state_.UFileReadPos)
        return false;
    rec.NextEnd = 0;
    // The record after this one is read from its leading length at RFileReadPos.
    if (state_.RedoCount > 1) {
        unsigned char lead[4];
        if (!readAt(fd.get(), state_.RFileReadPos, lead, sizeof lead))
            return false;
        const std::int64_t nextEnd =
            state_.RFileReadPos + std::int64_t(get32(lead)) + kRecordOverhead;
        UndoRecord next;
        if (get32(lead) < 0 || nextEnd > INT32_MAX ||
            !readRecordEndingAt(fd.get(), nextEnd, size, next))
            return false;
        rec.NextEnd = static_cast<std::int32_t>(nextEnd);
        nextKind = next.Data.Kind;
    }
    out = std::move(rec);
    return true;
}

// Collects one step, newest record first, walking backward while records are chained. The first
// unchained record is included and ends the step; running out of UndoCount also ends it.
UndoJournal::StepRead UndoJournal::ReadUndoStep(std::vector<UndoRecord>& out) const {
    out.clear();
    if (state_.UndoCount <= 0 || path_.empty())
        return StepRead::Nothing;
    Fd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return StepRead::Nothing;
    const std::int64_t size = fileSize(fd.get());
    std::int64_t end = state_.UFileReadPos;
    for (std::int32_t left = state_.UndoCount; left > 0; --left) {
        UndoRecord rec;
        if (!readRecordEndingAt(fd.get(), end, size, rec)) {
            out.clear();
            return StepRead::Damaged;
        }
        end -= std::int64_t(rec.Text.size()) + kRecordOverhead;
        const int kind = rec.Data.Kind;
        out.push_back(std::move(rec));
        // A chained record belongs to a step that began earlier, so reading goes on.
        if (!undokind::isChained(kind))
            break;
    }
    return StepRead::Read;
}

// Collects one step forward: the first redo record plus the chained records after it, each
// required to start where the previous one ended.
UndoJournal::StepRead UndoJournal::ReadRedoStep(std::vector<UndoRecord>& out) const {
    out.clear();
    if (state_.RedoCount <= 0 || path_.empty())
        return StepRead::Nothing;
    Fd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return StepRead::Nothing;
    const std::int64_t size = fileSize(fd.get());
    std::int64_t start = state_.UFileReadPos;
    std::int64_t end = state_.RFileReadPos;
    auto damaged = [&out] {
        out.clear();
        return StepRead::Damaged;
    };
    UndoRecord rec;
    if (!readRecordEndingAt(fd.get(), end, size, rec))
        return damaged();
    for (std::int32_t left = state_.RedoCount; left > 0; --left) {
        // The record must start where the applied part ends.
        if (end - std::int64_t(rec.Text.size()) - kRecordOverhead != start)
            return damaged();
        rec.NextEnd = 0;
        UndoRecord next;
        if (left > 1) {
            unsigned char lead[4];
            if (!readAt(fd.get(), end, lead, sizeof lead) || get32(lead) < 0)
                return damaged();
            const std::int64_t nextEnd = end + std::int64_t(get32(lead)) + kRecordOverhead;
            if (nextEnd > INT32_MAX || !readRecordEndingAt(fd.get(), nextEnd, size, next))
                return damaged();
            rec.NextEnd = static_cast<std::int32_t>(nextEnd);
        }
        out.push_back(std::move(rec));
        // An unchained next record begins another step, so it is left for the next redo.
        if (left == 1 || !undokind::isChained(next.Data.Kind))
            break;
        // The record just taken becomes the applied boundary for checking the next record.
        start = end;
        end = out.back().NextEnd;
        rec = std::move(next);
    }
    return StepRead::Read;
}

// Relies on NextEnd, which only PeekRedo or ReadRedoStep fill in; with no redo left, RFileReadPos
// falls back to UFileReadPos.
void UndoJournal::StepRedo(const UndoRecord& rec) {
    state_.UFileReadPos = state_.RFileReadPos;
    ++state_.UndoCount;
    --state_.RedoCount;
    state_.RFileReadPos = state_.RedoCount > 0 ? rec.NextEnd : state_.UFileReadPos;
}

// Deletes the file and empties the state; the state is emptied even when the delete fails.
bool UndoJournal::ClearUndo() {
    const bool ok = ClearUndo(path_);
    state_ = JournalState{};
    return ok;
}

bool UndoJournal::ClearUndo(const std::string& path) {
    if (path.empty())
        return true;
    // A file that does not exist already counts as cleared.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}
