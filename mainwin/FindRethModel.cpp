/*
 * Searches a target text made of one or more pieces laid end to end in target_, with pieceStarts_
 * holding each piece's byte offset. It keeps a table of hits, as 1-based positions and lengths
 * plus the piece of each. SetFindPosArray builds the table from the find box, plainly or through
 * BRegexp, and ensureHits rebuilds it when the box differs from the text last searched. step,
 * ShowHit and the buttons walk the table and report through OnGoto, OnGotoNumber, OnReplace and
 * Changed. Replacements patch target_ and shift the piece starts, then drop the table. FindHistory
 * reads and writes the boxes' recent entries and the dialog's place as an INI-style file.
 */
#include "FindRethModel.h"

#include "core/SettingsIo.h"
#include "platform/Cp932.h"
#include "platform/ProgramFolder.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace mainwin {

namespace {

QString sjisText(std::string_view s) {
    return platform::toUnicode(s);
}

QString number(int n) {
    return QString::number(n);
}

} // namespace

// --- plain search ---------------------------------------------------------------------

bool AtCharStart(std::string_view text, std::size_t pos) {
    // Position 0 and the end of the text count as character starts; anything past the end does
    // not.
    if (pos == 0 || pos >= text.size())
        return pos <= text.size();
    // The bytes with lead-byte values just before pos pair up from the
    // last byte that cannot lead (which always ends a character); an odd
    // one left over is a lead byte whose character holds the byte at pos,
    // unless that byte cannot follow a lead byte.
    std::size_t run = 0;
    // For example, for the bytes 'A', L, L, where both L take lead values, and pos 3, the run is
    // 2. The two L then form one character, and pos 3 starts a new one.
    while (run < pos && platform::isLeadByte(static_cast<unsigned char>(text[pos - 1 - run])))
        ++run;
    if (run % 2 == 0)
        return true;
    return !platform::isTrailByte(static_cast<unsigned char>(text[pos]));
}

void FindPlain(std::string_view text, std::string_view word, std::vector<regex::Hit>& hits,
               int base) {
    // An empty word gives no hits, rather than a match at every byte.
    if (word.empty())
        return;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t at = text.find(word, from);
        if (at == std::string_view::npos)
            return;
        // A match starting on a trail byte is not a real hit. The search retries one byte on, so a
        // real hit overlapping it is still found.
        if (!AtCharStart(text, at)) {
            from = at + 1;
            continue;
        }
        // Positions are 1-based and offset by base, the piece's start in the whole target, so hits
        // from every piece share one numbering.
        hits.push_back({base + static_cast<int>(at) + 1, static_cast<int>(word.size())});
        // Hits never overlap, because the next search starts after this hit's last byte. For
        // example, "aa" in "aaaa" hits at 1 and 3.
        from = at + word.size();
    }
}

// --- history file ---------------------------------------------------------------------

void FindHistory::update(std::vector<std::string>& list, const std::string& text) {
    // An entry already present moves to the front instead of appearing twice. The list is then cut
    // to kMaxEntries, dropping the oldest entries.
    const auto it = std::find(list.begin(), list.end(), text);
    if (it != list.end())
        list.erase(it);
    list.insert(list.begin(), text);
    if (list.size() > static_cast<std::size_t>(kMaxEntries))
        list.resize(static_cast<std::size_t>(kMaxEntries));
}

QString FindHistory::defaultPath() {
    return platform::ProgramFolder::root() + QStringLiteral("FindReth.ini");
}

namespace {

// Passed to readWholeFile as the limit on the bytes to read.
constexpr qint64 kMaxFileBytes = 64 * 1024;

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // Also drops the '\r' of CRLF lines, as text() writes them.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return std::string(s);
}

bool toInt(const std::string& s, int* out) {
    int v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    // The whole string must be a number. For example, "12x" or "" leaves *out untouched.
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e)
        return false;
    *out = v;
    return true;
}

// Names match regardless of ASCII case, so NUM and num are the same key.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void readList(const std::vector<std::pair<std::string, std::string>>& keys,
              std::vector<std::string>& out) {
    int num = 0;
    // If Num appears twice, the later one wins. An unreadable Num leaves 0, which yields an empty
    // list.
    for (const auto& [k, v] : keys)
        if (sameName(k, "Num"))
            toInt(v, &num);
    // Num cannot ask for a negative count or for more than kMaxEntries entries.
    num = std::clamp(num, 0, FindHistory::kMaxEntries);
    out.clear();
    for (int i = 0; i < num; ++i) {
        // Keys run str0 to str(Num-1). A missing key leaves value empty, and it is skipped below.
        const std::string key = "str" + std::to_string(i);
        std::string value;
        for (const auto& [k, v] : keys)
            if (sameName(k, key))
                value = v;
        // Bounded, whole characters, no control characters: a box entry.
        if (value.size() > FindHistory::kMaxEntryBytes)
            value.resize(platform::floorBoundary(value, FindHistory::kMaxEntryBytes));
        if (value.empty() || std::any_of(value.begin(), value.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20;
            }))
            continue;
        // Each duplicate is kept once, at its first place, so out may hold fewer than num entries.
        if (std::find(out.begin(), out.end(), value) == out.end())
            out.push_back(value);
    }
}

} // namespace

FindHistory FindHistory::read(const QString& path) {
    FindHistory h;
    // A file that cannot be read gives the default history.
    const auto bytes = core::readWholeFile(path, kMaxFileBytes);
    if (!bytes)
        return h;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections;
    std::string section;
    std::string_view rest = *bytes;
    while (!rest.empty()) {
        // Lines end at '\n'. trimmed drops a '\r' before it, so CRLF and LF files read alike.
        const std::size_t nl = rest.find('\n');
        const std::string line = trimmed(rest.substr(0, nl));
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // Section names are folded to lower case, so the lookups below find "form", "option",
            // "find" and "rple" whatever their case in the file.
            section = line.substr(1, line.size() - 2);
            std::transform(section.begin(), section.end(), section.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            continue;
        }
        const std::size_t eq = line.find('=');
        // Lines without '=' are ignored.
        if (eq == std::string::npos)
            continue;
        // The key is trimmed, but the value keeps any spaces right after '='. Lines before any
        // header fall under the empty section name, which nothing reads.
        sections[section].emplace_back(trimmed(line.substr(0, eq)), line.substr(eq + 1));
    }
    // sections[sec] creates a missing section empty, so an absent key leaves *out at its prior
    // value.
    auto value = [&](const char* sec, const char* key, int* out) {
        for (const auto& [k, v] : sections[sec])
            if (sameName(k, key))
                toInt(v, out);
    };
    value("form", "Left", &h.Left);
    value("form", "Top", &h.Top);
    int list = 0, bregexp = 0;
    value("option", "List", &list);
    value("option", "BregExp", &bregexp);
    // Any non-zero number counts as on.
    h.List = list != 0;
    h.BregExp = bregexp != 0;
    // A place far outside any screen is put back on it by the dialog; keep
    // the numbers within a sane range here.
    h.Left = std::clamp(h.Left, -10000, 10000);
    h.Top = std::clamp(h.Top, -10000, 10000);
    readList(sections["find"], h.Find);
    readList(sections["rple"], h.Rple);
    return h;
}

std::string FindHistory::text() const {
    std::string out;
    // Every line ends with CRLF.
    auto line = [&out](const std::string& s) { out += s + "\r\n"; };
    line("[Form]");
    line("Left=" + std::to_string(Left));
    line("Top=" + std::to_string(Top));
    line("[Option]");
    line(std::string("List=") + (List ? "1" : "0"));
    line(std::string("BregExp=") + (BregExp ? "1" : "0"));
    auto list = [&](const char* name, const std::vector<std::string>& entries) {
        line(std::string("[") + name + "]");
        // No more than kMaxEntries entries are written, matching what read accepts.
        const auto n = std::min<std::size_t>(entries.size(), kMaxEntries);
        line("Num=" + std::to_string(n));
        for (std::size_t i = 0; i < n; ++i)
            line("str" + std::to_string(i) + "=" + entries[i]);
    };
    list("Find", Find);
    list("Rple", Rple);
    return out;
}

bool FindHistory::write(const QString& path) const {
    // Only the Written result counts as success; any other result gives false.
    return core::writeFileReplacing(path, text()) == core::WriteResult::Written;
}

// --- the model ------------------------------------------------------------------------

FindRethModel::FindRethModel() {
    // Until the owner says where the caret is, it stands at the start.
    curPos_ = 0;
    fromCaret_ = true;
}

void FindRethModel::changed() {
    // Changed is optional; state changes that the dialog must redraw go through here.
    if (Changed)
        Changed();
}

void FindRethModel::setStatus(const QString& text, int number) {
    status_ = text;
    statusNumber_ = number;
}

void FindRethModel::SetTarget(std::string target) {
    target_ = std::move(target);
    // A single piece starting at 0. The old hits pointed into the old text, so the table is
    // dropped.
    pieceStarts_.assign(1, 0);
    dropTable();
}

void FindRethModel::SetTargets(std::vector<std::string> pieces) {
    std::size_t total = 0;
    for (const std::string& p : pieces)
        total += p.size();
    target_.clear();
    target_.reserve(total);
    pieceStarts_.clear();
    for (const std::string& p : pieces) {
        // Each start is the total length before the piece. For example, pieces of 3, 0 and 5 bytes
        // start at 0, 3 and 3.
        pieceStarts_.push_back(static_cast<int>(target_.size()));
        target_ += p;
    }
    // Even with no pieces, one start at 0 remains, so PieceOf always has a piece to return.
    if (pieceStarts_.empty())
        pieceStarts_.push_back(0);
    dropTable();
}

void FindRethModel::SetExternalSearch(bool on) {
    external_ = on;
    // Hits found by the owner cannot be patched here, so replacing is switched off.
    if (on)
        SetReplaceMode(false);
}

void FindRethModel::SetReplaceMode(bool on) {
    // Replace mode cannot turn on during external search.
    if (external_ && on)
        return;
    replaceMode_ = on;
    // After any mode change, a new step or ShowHit must run before Replace acts.
    replaceEnabled_ = false;
    changed();
}

void FindRethModel::SetCurPos(int zeroBased) {
    // A negative offset becomes 0. fromCaret_ lets the next forward step accept a hit that starts
    // right at the caret.
    curPos_ = std::max(0, zeroBased);
    fromCaret_ = true;
}

void FindRethModel::dropTable() {
    posValid_ = false;
    hits_.clear();
    hitPieces_.clear();
    hitCount_ = 0;
    trackEnabled_ = false;
    // trackPos_ is 1-based, so 1 is the first hit.
    trackPos_ = 1;
}

void FindRethModel::SetFindInput(const std::string& text) {
    // Same text: the table still answers the box.
    if (text == findInput_)
        return;
    findInput_ = text;
    // Without a table there is nothing to drop or reset.
    if (!posValid_)
        return;
    dropTable();
    findText_.clear();
    // gotoPos_ is 1-based, so the caret returns to the start of the hit shown, and the next search
    // starts from there.
    if (gotoPos_ > 0)
        SetCurPos(gotoPos_ - 1);
    hitNumber_ = gotoPos_ = 0;
    replaceEnabled_ = false;
    changed();
}

void FindRethModel::SetRegex(bool on) {
    if (on == regex_)
        return;
    regex_ = on;
    // The table was computed the other way: it no longer answers the box.
    if (posValid_) {
        dropTable();
        findText_.clear();
        hitNumber_ = 0;
        replaceEnabled_ = false;
        changed();
    }
}

int FindRethModel::PieceOf(int position, int* offset) const {
    // Positions are 1-based. upper_bound finds the first piece starting after the byte, and the
    // piece before it holds the byte. For example, with starts 0, 3, 3 and position 4, at is 3 and
    // k is 2 with offset 0, so the empty piece 1 is passed over.
    const int at = position - 1;
    auto it = std::upper_bound(pieceStarts_.begin(), pieceStarts_.end(), at);
    // max keeps k at 0 for a position of 0 or less.
    const int k = std::max(0, static_cast<int>(it - pieceStarts_.begin()) - 1);
    if (offset)
        *offset = at - pieceStarts_[static_cast<std::size_t>(k)];
    return k;
}

int FindRethModel::GetHitLength() const {
    return gotoLength_;
}

void FindRethModel::searchPlain() {
    for (std::size_t k = 0; k < pieceStarts_.size(); ++k) {
        const int start = pieceStarts_[k];
        // The last piece ends at the end of the target.
        const int end =
            k + 1 < pieceStarts_.size() ? pieceStarts_[k + 1] : static_cast<int>(target_.size());
        const std::size_t before = hits_.size();
        // Each piece is searched on its own, so no hit spans two pieces. start turns the piece's
        // positions into the target's.
        FindPlain(std::string_view(target_).substr(static_cast<std::size_t>(start),
                                                   static_cast<std::size_t>(end - start)),
                  findText_, hits_, start);
        // The hits just added all belong to piece k, and resize tags only those.
        hitPieces_.resize(hits_.size(), static_cast<int>(k));
        (void)before;
    }
}

int FindRethModel::searchRegex(std::string* message) {
    regex::BRegexp re;
    // A pattern that does not compile gives kInvalid, with the message filled in.
    if (!re.compile(findText_, message))
        return regex::kInvalid;
    // One budget is shared by all pieces, so it bounds the whole search rather than each piece.
    regex::SearchBudget budget;
    for (std::size_t k = 0; k < pieceStarts_.size(); ++k) {
        const int start = pieceStarts_[k];
        const int end =
            k + 1 < pieceStarts_.size() ? pieceStarts_[k + 1] : static_cast<int>(target_.size());
        const int r =
            regex::FindAll(re,
                           std::string_view(target_).substr(static_cast<std::size_t>(start),
                                                            static_cast<std::size_t>(end - start)),
                           &hits_, budget, message, start);
        // Hits added before a failure are still tagged, so hitPieces_ stays as long as hits_.
        hitPieces_.resize(hits_.size(), static_cast<int>(k));
        if (r < 0)
            return r;
    }
    return static_cast<int>(hits_.size());
}

void FindRethModel::SetFindPosArray() {
    // An existing table is kept; callers drop it first to force a new search.
    if (posValid_)
        return;
    findText_ = findInput_;
    if (findText_.empty()) {
        setStatus(QStringLiteral("空文字を検索しようとしました."), 0);
        changed();
        return;
    }
    // The searched text goes to the front of the find history even if nothing matches.
    FindHistory::update(History.Find, findText_);
    hits_.clear();
    hitPieces_.clear();
    clearEnabled_ = true;
    // The owner counts hits in OnCount. hits_ stays empty, and step's external branch uses only
    // hitNumber_ and hitCount_.
    if (external_) {
        hitCount_ = 0;
        if (OnCount)
            OnCount(*this);
    } else if (regex_) {
        std::string message;
        const int r = searchRegex(&message);
        // On failure the partial hits are discarded and posValid_ stays false, so the next button
        // press searches again.
        if (r < 0) {
            hits_.clear();
            hitPieces_.clear();
            hitCount_ = 0;
            const QString why = r == regex::kInvalid
                                    ? QStringLiteral("正規表現が正しくありません(%1)")
                                          .arg(QString::fromStdString(message))
                                    : QStringLiteral("検索が長すぎるため中止しました(%1)")
                                          .arg(QString::fromStdString(message));
            setStatus(QStringLiteral("エラー発生.") + why, 0);
            changed();
            return;
        }
        // With no match the table is not marked valid, so every press searches again.
        if (r == 0) {
            hitCount_ = 0;
            setStatus(QStringLiteral("検索文字がありませんでした."), 0);
            changed();
            return;
        }
        hitCount_ = r;
    } else {
        searchPlain();
        hitCount_ = static_cast<int>(hits_.size());
        if (hitCount_ == 0) {
            setStatus(QStringLiteral("検索文字がありませんでした."), 0);
            changed();
            return;
        }
    }
    setStatus(QStringLiteral("検索完了.総数は ") + number(hitCount_) + QStringLiteral(" です."),
              hitCount_);
    // The table now answers findText_; the track bar is enabled only when there are hits.
    posValid_ = true;
    trackEnabled_ = hitCount_ > 0;
    changed();
}

bool FindRethModel::ensureHits() {
    // Searches again when the box changed since the last search or no valid table exists. An
    // unchanged box without a table keeps findText_ and just retries.
    if (findInput_ != findText_ || !posValid_) {
        if (findInput_ != findText_)
            dropTable();
        SetFindPosArray();
    }
    return posValid_;
}

void FindRethModel::gotoHit(int index) {
    // curPos_ takes the hit's 1-based position and fromCaret_ turns false, so the next step moves
    // strictly past this hit.
    gotoPos_ = hits_[static_cast<std::size_t>(index)].position;
    gotoLength_ = hits_[static_cast<std::size_t>(index)].length;
    gotoPiece_ = hitPieces_[static_cast<std::size_t>(index)];
    hitNumber_ = index + 1;
    curPos_ = gotoPos_;
    fromCaret_ = false;
    trackPos_ = hitNumber_;
    if (OnGoto)
        OnGoto(*this);
}

void FindRethModel::FindForward() {
    step(true);
}

void FindRethModel::FindBack() {
    step(false);
}

void FindRethModel::step(bool forward) {
    if (external_) {
        // The owner shows hit HitNumber; it moves while another lies that way.
        if (forward ? hitNumber_ < hitCount_ : hitNumber_ > 1)
            hitNumber_ += forward ? 1 : -1;
        if (hitNumber_ > 0 && hitNumber_ <= hitCount_ && OnGotoNumber)
            OnGotoNumber(*this);
        // trackPos_ never drops below 1, even before the first hit.
        trackPos_ = std::max(1, hitNumber_);
    } else if (forward) {
        // The first hit starting after CurPos; from the caret, one starting
        // at the caret counts.
        const auto it =
            std::upper_bound(hits_.begin(), hits_.end(), curPos_,
                             [](int pos, const regex::Hit& h) { return pos < h.position; });
        // For example, with the caret at offset 4 and hits at 5 and 9, upper_bound finds 5, the
        // hit at the caret. curPos_ then becomes 5, and the next step finds 9.
        if (it != hits_.end())
            gotoHit(static_cast<int>(it - hits_.begin()));
    } else {
        // The last hit starting before CurPos: before the caret (1-based
        // position up to the caret's 0-based offset), or before the hit shown.
        const int limit = fromCaret_ ? curPos_ + 1 : curPos_;
        // For example, with the caret at offset 4, limit is 5, so the hit at 5 (at the caret) is
        // excluded. From a hit shown at 9, limit is 9, and the last hit below 9 is taken.
        const auto it =
            std::lower_bound(hits_.begin(), hits_.end(), limit,
                             [](const regex::Hit& h, int pos) { return h.position < pos; });
        // If no hit lies before the limit, nothing moves.
        if (it != hits_.begin())
            gotoHit(static_cast<int>(it - hits_.begin()) - 1);
    }
    forward_ = forward;
    // hitNumber_ is 0 when no hit has been shown since the box or the table was reset.
    // statusNumber_ keeps the count from the search.
    if (hitNumber_ == 0) {
        setStatus(forward ? QStringLiteral("進む方向に検索文字はありません.")
                          : QStringLiteral("戻る方向に検索文字はありません."),
                  statusNumber_);
    } else if (replaceMode_) {
        replaceEnabled_ = true;
        setStatus(number(hitNumber_) + QStringLiteral("番を") + sjisText(replaceInput_) +
                      QStringLiteral("で置換しますか?"),
                  statusNumber_);
    } else {
        setStatus(number(hitNumber_) + QStringLiteral("番目の検索文字です."), statusNumber_);
    }
    changed();
}

void FindRethModel::ButtonFind() {
    if (!ensureHits())
        return; // the search's own message stays
    // Repeats the direction of the last step.
    forward_ ? FindForward() : FindBack();
}

void FindRethModel::ButtonFindDown() {
    if (ensureHits())
        FindForward();
}

void FindRethModel::ButtonFindUp() {
    if (ensureHits())
        FindBack();
}

void FindRethModel::ShowHit(int k) {
    if (!posValid_) {
        trackEnabled_ = false;
        changed();
        return;
    }
    // An out-of-range number, or the hit already shown, changes nothing.
    if (k < 1 || k > hitCount_ || k == hitNumber_)
        return;
    if (external_) {
        hitNumber_ = k;
        trackPos_ = k;
        if (OnGotoNumber)
            OnGotoNumber(*this);
    } else {
        gotoHit(k - 1);
    }
    if (replaceMode_)
        replaceEnabled_ = true;
    setStatus(number(k) + QStringLiteral("番目の検索文字です."), statusNumber_);
    changed();
}

void FindRethModel::patchTarget(const std::vector<regex::Hit>& hits,
                                const std::vector<int>& pieces) {
    std::string out;
    out.reserve(target_.size());
    // starts is rebuilt from the old pieceStarts_, so each piece's shift is taken from the old
    // offsets.
    std::vector<int> starts = pieceStarts_;
    std::size_t copied = 0;
    int shift = 0;
    std::size_t nextPiece = 1;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // hits must be in position order and must not overlap, because the text between them is
        // copied in order.
        const auto at = static_cast<std::size_t>(hits[i].position - 1);
        out.append(target_, copied, at - copied).append(replaceText_);
        copied = at + static_cast<std::size_t>(hits[i].length);
        // Pieces starting before this hit's piece ends keep the shift so far.
        for (; nextPiece < starts.size() && static_cast<int>(nextPiece) <= pieces[i]; ++nextPiece)
            starts[nextPiece] = pieceStarts_[nextPiece] + shift;
        // For example, with pieces at 0 and 10 and a 3-byte hit at position 2 in piece 0 replaced
        // by 5 bytes, shift becomes 2, and the loop after the hits moves piece 1 to 12.
        shift += static_cast<int>(replaceText_.size()) - hits[i].length;
    }
    out.append(target_, copied, std::string::npos);
    for (; nextPiece < starts.size(); ++nextPiece)
        starts[nextPiece] = pieceStarts_[nextPiece] + shift;
    target_ = std::move(out);
    pieceStarts_ = std::move(starts);
}

void FindRethModel::ButtonReplace() {
    // Replace acts only on a hit that step or ShowHit has just shown.
    if (!replaceMode_ || !replaceEnabled_ || external_ || hitNumber_ <= 0 ||
        hitNumber_ > static_cast<int>(hits_.size()))
        return;
    // The replacement goes into the history only when it is non-empty and differs from the last
    // one used.
    if (!replaceInput_.empty() && replaceInput_ != replaceText_)
        FindHistory::update(History.Rple, replaceInput_);
    replaceText_ = replaceInput_;
    // OnReplace sees gotoPos_ and gotoLength_ of the shown hit before target_ changes.
    if (OnReplace)
        OnReplace(*this);
    const std::size_t i = static_cast<std::size_t>(hitNumber_ - 1);
    const int replaced = hitNumber_;
    patchTarget({hits_[i]}, {hitPieces_[i]});
    // The next step searches on after the replacement, not inside it.
    SetCurPos(gotoPos_ - 1 + static_cast<int>(replaceText_.size()));
    dropTable();
    // Searching again counts the hits left in the new text; if none are left, posValid_ stays
    // false.
    SetFindPosArray();
    replaceEnabled_ = false;
    if (posValid_ || hitCount_ == 0)
        setStatus(number(replaced) + QStringLiteral(" 個目を置換しました."), hitCount_);
    changed();
}

void FindRethModel::ButtonReplaceAll() {
    if (!replaceMode_ || external_)
        return;
    if (!replaceInput_.empty() && replaceInput_ != replaceText_)
        FindHistory::update(History.Rple, replaceInput_);
    // An empty find box or a failed search stops here.
    if (!ensureHits() || findText_.empty())
        return;
    replaceText_ = replaceInput_;
    // Every hit is taken from the table made before the run and replaced at
    // most once; positions move on by what earlier replacements changed.
    const std::vector<regex::Hit> hits = hits_;
    const std::vector<int> pieces = hitPieces_;
    const int total = static_cast<int>(hits.size());
    int remaining = total;
    int replaced = 0;
    int shift = 0;
    int lastEnd = -1; // 0-based end of the last replacement, for the caret
    // shift holds the bytes that earlier replacements added or removed, turning an original
    // position into the current one. For example, a 4-byte hit at 10 replaced by 1 byte moves a
    // later hit at 20 to 17.
    auto current = [&](std::size_t i) {
        return regex::Hit{hits[i].position + shift, hits[i].length};
    };
    auto replaceOne = [&](std::size_t i) {
        const regex::Hit h = current(i);
        gotoPos_ = h.position;
        gotoLength_ = h.length;
        gotoPiece_ = pieces[i];
        if (OnReplace)
            OnReplace(*this);
        patchTarget({h}, {pieces[i]});
        shift += static_cast<int>(replaceText_.size()) - h.length;
        lastEnd = h.position - 1 + static_cast<int>(replaceText_.size());
    };
    std::size_t i = 0;
    while (remaining > 0 && i < hits.size()) {
        const regex::Hit h = current(i);
        gotoPos_ = h.position;
        gotoLength_ = h.length;
        gotoPiece_ = pieces[i];
        hitNumber_ = static_cast<int>(i) + 1;
        if (OnGoto)
            OnGoto(*this);
        // Without Confirm, every hit is replaced at once.
        const ReplaceAnswer answer = Confirm ? Confirm(*this) : ReplaceAnswer::All;
        if (answer == ReplaceAnswer::Cancel)
            break;
        // No skips the hit but still counts it off remaining.
        if (answer == ReplaceAnswer::No) {
            trackPos_ = static_cast<int>(i) + 1;
            --remaining;
            ++i;
            continue;
        }
        if (answer == ReplaceAnswer::Yes) {
            replaceOne(i);
            trackPos_ = static_cast<int>(i) + 1;
            --remaining;
            ++replaced;
            ++i;
            continue;
        }
        // All: the rest at once.
        std::vector<regex::Hit> rest;
        std::vector<int> restPieces;
        for (std::size_t j = i; j < hits.size(); ++j) {
            rest.push_back(current(j));
            restPieces.push_back(pieces[j]);
        }
        // A batch handler takes the rest in one call, given their current positions, and target_
        // is patched once for them all.
        if (OnReplaceHits) {
            OnReplaceHits(*this, rest, restPieces);
            patchTarget(rest, restPieces);
            const int size = static_cast<int>(replaceText_.size());
            int before = 0; // what the batch's earlier replacements changed
            for (std::size_t j = 0; j + 1 < rest.size(); ++j)
                before += size - rest[j].length;
            // The last hit moves by the batch's own earlier changes. For example, two 2-byte hits
            // at 3 and 9 replaced by 5 bytes give before 3 and lastEnd 9+3-1+5 = 16.
            lastEnd = rest.back().position + before - 1 + size;
        } else {
            // Otherwise each remaining hit is shown and replaced one by one, and each replacement
            // moves shift.
            for (std::size_t j = i; j < hits.size(); ++j) {
                const regex::Hit x = current(j);
                gotoPos_ = x.position;
                gotoLength_ = x.length;
                gotoPiece_ = pieces[j];
                if (OnGoto)
                    OnGoto(*this);
                replaceOne(j);
            }
        }
        // Every hit from i on counts as replaced.
        replaced += remaining;
        remaining = 0;
        trackPos_ = std::max(1, total);
    }
    // The table no longer matches the text: the next step computes it again.
    dropTable();
    hitNumber_ = 0;
    // lastEnd stays -1 when nothing was replaced, and the caret is left alone.
    if (lastEnd >= 0)
        SetCurPos(lastEnd);
    replaceEnabled_ = false;
    // The number given with the status is the hits not reached; it is non-zero only after Cancel.
    setStatus(number(replaced) + QStringLiteral(" 個の置換を終了しました."), remaining);
    changed();
}

void FindRethModel::ButtonClear() {
    trackEnabled_ = false;
    dropTable();
    findText_.clear();
    findInput_.clear();
    replaceText_.clear();
    replaceInput_.clear();
    // As when the box changes, the caret returns to the start of the hit shown.
    if (gotoPos_ > 0)
        SetCurPos(gotoPos_ - 1);
    hitNumber_ = gotoPos_ = 0;
    clearEnabled_ = false;
    replaceEnabled_ = false;
    changed();
}

std::string FindRethModel::ResultLine(int k) const {
    if (k < 0 || k >= static_cast<int>(hits_.size()))
        return {};
    const regex::Hit& h = hits_[static_cast<std::size_t>(k)];
    const int piece = hitPieces_[static_cast<std::size_t>(k)];
    // The excerpt never runs past the end of the hit's own piece.
    const std::size_t pieceEnd = static_cast<std::size_t>(piece) + 1 < pieceStarts_.size()
                                     ? static_cast<std::size_t>(pieceStarts_[piece + 1])
                                     : target_.size();
    const auto start = static_cast<std::size_t>(h.position - 1);
    // The excerpt allows up to 40 bytes of context after the hit.
    const std::size_t limit = std::min(pieceEnd, start + static_cast<std::size_t>(h.length) + 40);
    const std::string_view t(target_);
    std::size_t end = start;
    while (end < limit) {
        // The excerpt advances one whole character at a time. A character that would cross limit
        // is left out, so no double-byte character is split.
        const std::size_t next = platform::nextChar(t.substr(0, pieceEnd), end);
        if (next > limit)
            break;
        end = next;
    }
    std::string line(t.substr(start, end - start));
    // Line breaks and tabs become spaces so that the excerpt fits one list line.
    for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return line;
}

} // namespace mainwin
