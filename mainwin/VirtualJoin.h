#pragma once
// The joined text of the virtual bulk display, apart from any widget: the
// texts of several items, each introduced by a title paragraph, and the way
// back from the edited paragraphs to the items.
//
// The joined set (which items, in which order, and the text each had when
// it was last joined or split) is recorded when the text is built. A split
// checks the title paragraphs against that record and never asks the views
// again, so a changed selection or order in a view cannot move a text into
// the wrong item. Parts are matched to items by title; an item whose title
// paragraph is gone keeps its text.

#include "controls/edit/TextModel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mainwin {

/// One item as it goes into the joined text: its title and its text with
/// inline notation (the form the editor is given).
struct JoinPart {
    std::string Title;
    std::string Text;
};

/// What a split found.
enum class SplitStatus {
    Unchanged, ///< nothing changed since the last join or split; no work was done
    Split,     ///< the title paragraphs match the record; `changed` holds what differs
    Mismatch,  ///< titles missing, added, repeated or out of order, or text before the first title
};

struct SplitResult {
    SplitStatus status = SplitStatus::Unchanged;
    /// Positions in the joined set and their new texts (each line followed
    /// by CR LF), only for items whose part differs from the record. With
    /// a mismatch: what a split by title would assign.
    std::vector<std::pair<int, std::string>> changed;
    /// With a mismatch: joined items that have no title paragraph.
    std::vector<int> untitled;
};

/// The editor's paragraphs as a split reads them: whether each is a title,
/// and its text with inline notation. Text may return a view of scratch;
/// the view is read before the next call.
class JoinedParagraphs {
public:
    virtual ~JoinedParagraphs() = default;
    virtual int Count() const = 0;
    virtual bool IsTitle(int p) const = 0;
    virtual std::string_view Text(int p, std::string& scratch) const = 0;
};

class VirtualJoin {
public:
    /// Records the joined set and returns the paragraphs for the editor:
    /// per part one title paragraph, then the lines of its text (none for
    /// an empty text).
    std::vector<ParagraphEntry> Join(std::vector<JoinPart> parts);

    /// Forgets the joined set.
    void Clear();
    bool Active() const { return m_active; }

    int Count() const { return static_cast<int>(m_parts.size()); }
    const std::string& Title(int position) const {
        return m_parts[static_cast<std::size_t>(position)].Title;
    }
    /// The text the item had at the last join or split (inline notation).
    const std::string& Text(int position) const {
        return m_parts[static_cast<std::size_t>(position)].Text;
    }
    /// Position in the joined set of the item with this title, or -1.
    int PositionOf(std::string_view title) const;

    /// Compares the editor's paragraphs (with inline notation) and their
    /// title flags with the record. `stamp` counts the editor's changes: a
    /// split with the stamp of the last successful one returns Unchanged
    /// without looking at the paragraphs, which are then not asked for.
    template <typename GetParagraphs>
    SplitResult Split(std::uint64_t stamp, GetParagraphs&& get) const {
        if (m_splitValid && stamp == m_splitStamp)
            return {};
        std::vector<std::string> paragraphs;
        std::vector<bool> titles;
        get(paragraphs, titles);
        return Compare(paragraphs, titles);
    }
    SplitResult Compare(const std::vector<std::string>& paragraphs,
                        const std::vector<bool>& titles) const;

    /// The same, reading the paragraphs where they are: a part equal to
    /// its record is compared in place, and only a changed part is copied.
    SplitResult SplitFrom(std::uint64_t stamp, const JoinedParagraphs& source) const {
        if (m_splitValid && stamp == m_splitStamp)
            return {};
        return Compare(source);
    }
    SplitResult Compare(const JoinedParagraphs& source) const;

    /// Takes a split's texts into the record and remembers its stamp (after
    /// the caller stored them into the items).
    void Commit(const SplitResult& result, std::uint64_t stamp);

    /// The lines of a text with every line followed by CR LF, as a split
    /// gives it back; "" for an empty text.
    static std::string Canonical(std::string_view text);

private:
    std::vector<JoinPart> m_parts;
    std::vector<std::string> m_canonical; // each part's text as a split would give it
    std::unordered_map<std::string, int> m_positions;
    bool m_active = false;
    bool m_splitValid = false;
    std::uint64_t m_splitStamp = 0;
};

} // namespace mainwin
