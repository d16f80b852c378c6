#include "VirtualJoin.h"

#include "controls/edit/LineEnds.h"

#include <algorithm>

namespace mainwin {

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
        m_positions.emplace(p.Title, static_cast<int>(i));
        out.push_back({p.Title, true});
        if (!p.Text.empty())
            for (std::string& line : splitParagraphs(p.Text))
                out.push_back({std::move(line), false});
        m_canonical.push_back(Canonical(p.Text));
    }
    m_active = true;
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

SplitResult VirtualJoin::Compare(const std::vector<std::string>& paragraphs,
                                 const std::vector<bool>& titles) const {
    SplitResult r;
    r.status = SplitStatus::Split;
    const std::size_t n = paragraphs.size();
    // The title paragraphs in text order; the joined set must come back
    // whole, in its order, with nothing before the first title.
    std::vector<std::size_t> titleAt;
    for (std::size_t p = 0; p < n; ++p)
        if (p < titles.size() && titles[p])
            titleAt.push_back(p);
    bool same = titleAt.size() == m_parts.size() && (n == 0 || (titles.size() > 0 && titles[0]));
    for (std::size_t k = 0; same && k < titleAt.size(); ++k)
        same = paragraphs[titleAt[k]] == m_parts[k].Title;
    if (!same)
        r.status = SplitStatus::Mismatch;

    // Each title gives its part to the item of that title (the first time
    // it appears); the lines up to the next title, each with CR LF.
    std::vector<bool> seen(m_parts.size(), false);
    std::string text;
    for (std::size_t k = 0; k < titleAt.size(); ++k) {
        const int position = PositionOf(paragraphs[titleAt[k]]);
        if (position < 0 || seen[static_cast<std::size_t>(position)])
            continue;
        seen[static_cast<std::size_t>(position)] = true;
        const std::size_t end = k + 1 < titleAt.size() ? titleAt[k + 1] : n;
        std::size_t bytes = 0;
        for (std::size_t p = titleAt[k] + 1; p < end; ++p)
            bytes += paragraphs[p].size() + 2;
        text.clear();
        text.reserve(bytes);
        for (std::size_t p = titleAt[k] + 1; p < end; ++p) {
            text += paragraphs[p];
            text += "\r\n";
        }
        if (text != m_canonical[static_cast<std::size_t>(position)])
            r.changed.emplace_back(position, text);
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (!seen[i])
            r.untitled.push_back(static_cast<int>(i));
    return r;
}

void VirtualJoin::Commit(const SplitResult& result, std::uint64_t stamp) {
    for (const auto& [position, text] : result.changed) {
        const auto i = static_cast<std::size_t>(position);
        m_parts[i].Text = text;
        m_canonical[i] = text;
    }
    m_splitValid = true;
    m_splitStamp = stamp;
}

} // namespace mainwin
