/*
 * Records a joined set of parts and later maps edited paragraphs back onto it. Join stores the
 * parts, their canonical texts and a title-to-position map; Split or SplitFrom return at once when
 * the stamp equals the last committed one, otherwise Compare walks the title paragraphs. Commit
 * writes changed texts back and stores the stamp, after the caller applied the result; Clear or a
 * new Join drops that stamp.
 */
#include "VirtualJoin.h"

#include "controls/edit/LineEnds.h"

#include <algorithm>

namespace mainwin {

// Each paragraph from splitParagraphs is followed by CR LF, the form Compare rebuilds; an empty
// text gives an empty string, matching a part with no lines.
std::string VirtualJoin::Canonical(std::string_view text) {
    if (text.empty())
        return {};
    std::string out;
    out.reserve(text.size() + 2);
    for (const std::string& line : splitParagraphs(text)) {
        out += line;
        out += "\r\n";
    }
    return out;
}

std::vector<ParagraphEntry> VirtualJoin::Join(std::vector<JoinPart> parts) {
    m_parts = std::move(parts);
    m_canonical.clear();
    m_positions.clear();
    std::vector<ParagraphEntry> out;
    std::size_t lines = m_parts.size();
    for (const JoinPart& p : m_parts)
        lines += static_cast<std::size_t>(std::count(p.Text.begin(), p.Text.end(), '\n')) + 1;
    out.reserve(lines);
    m_canonical.reserve(m_parts.size());
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        const JoinPart& p = m_parts[i];
        // emplace keeps an existing key, so with a repeated title PositionOf gives the first
        // position.
        m_positions.emplace(p.Title, static_cast<int>(i));
        out.push_back({p.Title, true});
        if (!p.Text.empty())
            for (std::string& line : splitParagraphs(p.Text))
                out.push_back({std::move(line), false});
        m_canonical.push_back(Canonical(p.Text));
    }
    m_active = true;
    // A new join invalidates the last split's stamp, so the next split compares even when the
    // stamp is unchanged.
    m_splitValid = false;
    return out;
}

void VirtualJoin::Clear() {
    m_parts.clear();
    m_canonical.clear();
    m_positions.clear();
    m_active = false;
    m_splitValid = false;
}

int VirtualJoin::PositionOf(std::string_view title) const {
    const auto it = m_positions.find(std::string(title));
    return it == m_positions.end() ? -1 : it->second;
}

namespace {

// Paragraphs held in vectors.
class ListedParagraphs final : public JoinedParagraphs {
public:
    ListedParagraphs(const std::vector<std::string>& paragraphs, const std::vector<bool>& titles)
        : m_paragraphs(paragraphs), m_titles(titles) {}
    int Count() const override { return static_cast<int>(m_paragraphs.size()); }
    // A flag missing from a shorter titles vector counts as no title.
    bool IsTitle(int p) const override {
        return static_cast<std::size_t>(p) < m_titles.size() &&
               m_titles[static_cast<std::size_t>(p)];
    }
    std::string_view Text(int p, std::string&) const override {
        return m_paragraphs[static_cast<std::size_t>(p)];
    }

private:
    const std::vector<std::string>& m_paragraphs;
    const std::vector<bool>& m_titles;
};

// Whether the paragraphs [first, past) of source, each followed by CR LF,
// are exactly text; read in place.
bool sameText(const JoinedParagraphs& source, int first, int past, std::string_view text,
              std::string& scratch) {
    std::size_t at = 0;
    for (int p = first; p < past; ++p) {
        const std::string_view line = source.Text(p, scratch);
        // The length test comes first, so the compares never read past the end of text.
        if (at + line.size() + 2 > text.size() || text.compare(at, line.size(), line) != 0 ||
            text.compare(at + line.size(), 2, "\r\n") != 0)
            return false;
        at += line.size() + 2;
    }
    // Lines ab and c against ab CR LF c CR LF advance at to 4, then 7, the full size, so they
    // match; any text left over fails.
    return at == text.size();
}

} // namespace

SplitResult VirtualJoin::Compare(const std::vector<std::string>& paragraphs,
                                 const std::vector<bool>& titles) const {
    return Compare(ListedParagraphs(paragraphs, titles));
}

SplitResult VirtualJoin::Compare(const JoinedParagraphs& source) const {
    SplitResult r;
    r.status = SplitStatus::Split;
    const int n = source.Count();
    std::string scratch;
    // The title paragraphs in text order; the joined set must come back
    // whole, in its order, with nothing before the first title.
    std::vector<int> titleAt;
    titleAt.reserve(m_parts.size());
    for (int p = 0; p < n; ++p)
        if (source.IsTitle(p))
            titleAt.push_back(p);
    // With zero parts and no paragraphs this holds; any paragraph before the first title makes it
    // a mismatch.
    bool same = titleAt.size() == m_parts.size() && (n == 0 || source.IsTitle(0));
    for (std::size_t k = 0; same && k < titleAt.size(); ++k)
        same = source.Text(titleAt[k], scratch) == m_parts[k].Title;
    if (!same)
        r.status = SplitStatus::Mismatch;

    // Each title gives its part to the item of that title (the first time
    // it appears); the lines up to the next title, each with CR LF. A part
    // equal to the record is not copied.
    std::vector<bool> seen(m_parts.size(), false);
    for (std::size_t k = 0; k < titleAt.size(); ++k) {
        // A title outside the joined set, or a repeat of one already handled, contributes nothing.
        const int position = PositionOf(source.Text(titleAt[k], scratch));
        if (position < 0 || seen[static_cast<std::size_t>(position)])
            continue;
        seen[static_cast<std::size_t>(position)] = true;
        const int first = titleAt[k] + 1;
        // A part runs from the line after its title up to the next title or the end.
        const int past = k + 1 < titleAt.size() ? titleAt[k + 1] : n;
        if (sameText(source, first, past, m_canonical[static_cast<std::size_t>(position)], scratch))
            continue;
        std::string text;
        for (int p = first; p < past; ++p) {
            text += source.Text(p, scratch);
            text += "\r\n";
        }
        r.changed.emplace_back(position, std::move(text));
    }
    // Positions never reached by a title are reported, whatever the status.
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (!seen[i])
            r.untitled.push_back(static_cast<int>(i));
    return r;
}

void VirtualJoin::Commit(const SplitResult& result, std::uint64_t stamp) {
    for (const auto& [position, text] : result.changed) {
        const auto i = static_cast<std::size_t>(position);
        // Positions must come from a result of the current join; the item text and the canonical
        // copy both take the new text, so the next compare sees the part as unchanged.
        m_parts[i].Text = text;
        m_canonical[i] = text;
    }
    m_splitValid = true;
    m_splitStamp = stamp;
}

} // namespace mainwin
