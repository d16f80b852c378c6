/*
 * Keeps each paragraph's display-line count together with a 1-based Fenwick tree of prefix sums,
 * plus the total and the highest power of two not above the size. Set pushes a single change up
 * the tree. FirstLine and ParagraphOf read prefix sums from it. Every change to the paragraph list
 * rebuilds all three derived values from the counts.
 */
#include "LineCountTree.h"

#include <utility>

void LineCountTree::Assign(std::vector<int> counts) {
    counts_ = std::move(counts);
    rebuild();
}

void LineCountTree::rebuild() {
    const int n = Size();
    tree_.assign(static_cast<std::size_t>(n) + 1, 0);
    total_ = 0;
    for (int i = 1; i <= n; ++i) {
        tree_[static_cast<std::size_t>(i)] += counts_[static_cast<std::size_t>(i - 1)];
        total_ += counts_[static_cast<std::size_t>(i - 1)];
        // Each node adds into the node that covers it; for example, i = 6 adds into 6 + 2 = 8.
        const int parent = i + (i & -i);
        if (parent <= n)
            tree_[static_cast<std::size_t>(parent)] += tree_[static_cast<std::size_t>(i)];
    }
    // This is the largest power of two not above n: 4 for n = 5. It stays 1 for n = 0.
    topBit_ = 1;
    while (topBit_ * 2 <= n)
        topBit_ *= 2;
}

void LineCountTree::Set(int p, int count) {
    const int delta = count - counts_[static_cast<std::size_t>(p)];
    if (delta == 0)
        return;
    counts_[static_cast<std::size_t>(p)] = count;
    total_ += delta;
    // Tree indexes are one above the paragraph index.
    for (int i = p + 1; i <= Size(); i += i & -i)
        tree_[static_cast<std::size_t>(i)] += delta;
}

int LineCountTree::FirstLine(int p) const {
    int sum = 0;
    // The result is the sum of counts 0 to p - 1.
    for (int i = p; i > 0; i -= i & -i)
        sum += tree_[static_cast<std::size_t>(i)];
    return sum;
}

int LineCountTree::ParagraphOf(int line) const {
    // Largest p with FirstLine(p) <= line, found by descending the tree.
    int pos = 0;
    int rest = line;
    for (int step = topBit_; step > 0; step /= 2) {
        const int next = pos + step;
        if (next <= Size() && tree_[static_cast<std::size_t>(next)] <= rest) {
            pos = next;
            rest -= tree_[static_cast<std::size_t>(next)];
        }
    }
    // pos paragraphs lie wholly before the line; empty counts never occur
    // (every paragraph has at least one line), so pos is the paragraph.
    return pos < Size() ? pos : Size() - 1;
}

void LineCountTree::Insert(int p, int n, int count) {
    counts_.insert(counts_.begin() + p, static_cast<std::size_t>(n), count);
    rebuild();
}

void LineCountTree::Erase(int p, int n) {
    counts_.erase(counts_.begin() + p, counts_.begin() + p + n);
    rebuild();
}
