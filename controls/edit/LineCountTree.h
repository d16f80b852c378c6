#pragma once
// The line-count table: how many display lines each paragraph occupies,
// with the running sums kept in a Fenwick tree so that "first display line
// of paragraph p" and "paragraph of display line i" cost O(log n), and
// changing one paragraph's count after a rebreak costs O(log n) as well.
// Inserting or removing paragraphs rebuilds the sums (O(n), no measuring).

#include <vector>

class LineCountTree {
public:
    LineCountTree() { Assign(std::vector<int>{1}); }

    void Assign(std::vector<int> counts);

    int Size() const { return static_cast<int>(counts_.size()); }
    int Count(int p) const { return counts_[static_cast<std::size_t>(p)]; }
    const std::vector<int>& Counts() const { return counts_; }
    int Total() const { return total_; }

    /// Sets the count of paragraph p.
    void Set(int p, int count);

    /// Index of the first display line of paragraph p (p may equal Size()).
    int FirstLine(int p) const;

    /// Paragraph holding display line `line` (0 <= line < Total()).
    int ParagraphOf(int line) const;

    /// Inserts n paragraphs before p, each with the given count.
    void Insert(int p, int n, int count);
    /// Removes n paragraphs from p on.
    void Erase(int p, int n);

private:
    void rebuild();

    std::vector<int> counts_;
    std::vector<int> tree_; // 1-based Fenwick tree over counts_
    int total_ = 0;
    int topBit_ = 1;
};
