/*
 * Copies an outline branch to a shared clipboard folder and reads it back with checks. Writing
 * builds the entry records, one text file per item and the tree file in a sibling .new folder,
 * then swaps it in by renaming; reading checks the entry file, each title, colour and text file,
 * and the tree against one another before returning anything. Both hold a lock file beside the
 * folder while they work, and pasteNames picks free names for pasted nodes.
 */
#include "core/DataClipboard.h"

#include "core/ItemText.h"
#include "core/QyFile.h"
#include "core/SettingsIo.h"
#include "core/TitleRules.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

namespace core {
namespace {

// Thirteen int32 fields (eight position and style values, title and text lengths, LineCount,
// Reserved, FirstLine) make 13 × 4 = 52 bytes; LineCount sits at byte 40, where -1 marks a folder.
constexpr std::size_t kRecordSize = 52;
constexpr std::size_t kLineCountAt = 40;
constexpr qint64 kMaxEntriesFile = 64LL * 1024 * 1024;
const QString kEntriesFile = QStringLiteral("CpyData.cpy");
const QString kTreeFile = QStringLiteral("CpyTre.cpyt");

// n is the entry's place among all entries, folders included, so entries item, folder, item use
// Cpy0.cpyx and Cpy2.cpyx.
QString textFile(std::size_t n) {
    return QStringLiteral("Cpy%1.cpyx").arg(n);
}

void putI32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

std::int32_t getI32(std::string_view in, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// Holds the clipboard's lock while a copy or a paste works with it.
class ClipLock {
public:
    // The lock file sits beside the folder, not inside it, so renaming the folder leaves it in
    // place; a lock older than 30 s counts as stale, and tryLock waits up to 2 s.
    explicit ClipLock(const QString& folder) : m_lock(QDir::cleanPath(folder) + ".lock") {
        m_lock.setStaleLockTime(30000);
        m_locked = m_lock.tryLock(2000);
    }
    bool locked() const { return m_locked; }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

QString broken(const QString& why) {
    return QStringLiteral("コピーされたデータが壊れています.\r\n") + why;
}

} // namespace

QString clipboardFolder(const QString& programFolder) {
    return programFolder + QStringLiteral("QyrethCpy");
}

std::string BuildClipEntries(const ClipBranch& branch) {
    std::string out;
    putI32(out, static_cast<std::int32_t>(branch.Entries.size()));
    for (const ClipEntry& e : branch.Entries) {
        if (e.Folder) {
            // A folder record is twelve zero fields with -1 at LineCount and no title after it.
            for (std::size_t at = 0; at < kRecordSize; at += 4)
                putI32(out, at == kLineCountAt ? -1 : 0);
            continue;
        }
        const Qyreth_Data& d = e.Item;
        for (std::int32_t v :
             {d.LabelLeft, d.LabelTop, d.LabelHeight, d.LabelWidth, d.Color, d.LineThick, d.IconX,
              d.IconY, static_cast<std::int32_t>(d.Title.size()),
              static_cast<std::int32_t>(d.Text.size()), d.LineCount, d.Reserved, d.FirstLine})
            putI32(out, v);
        out += d.Title;
    }
    return out;
}

bool WriteDataClipboard(const QString& folder, const ClipBranch& branch, QString* error) {
    *error = QStringLiteral("エラー:DataCopy");
    const QString target = QDir::cleanPath(folder);
    ClipLock lock(target);
    if (!lock.locked())
        return false;
    const QString fresh = target + QStringLiteral(".new");
    const QString old = target + QStringLiteral(".old");
    // Leftovers of an interrupted earlier copy are cleared before the new set is built.
    QDir(fresh).removeRecursively();
    QDir(old).removeRecursively();
    if (!QDir().mkpath(fresh))
        return false;
    bool ok = writeFileReplacing(fresh + '/' + kEntriesFile, BuildClipEntries(branch)) ==
              WriteResult::Written;
    for (std::size_t n = 0; ok && n < branch.Entries.size(); ++n)
        if (!branch.Entries[n].Folder)
            ok = writeFileReplacing(fresh + '/' + textFile(n), branch.Entries[n].Item.Text) ==
                 WriteResult::Written;
    ok = ok && writeFileReplacing(fresh + '/' + kTreeFile, BuildTreeFile(branch.Tree)) ==
                   WriteResult::Written;
    // The whole new set replaces the old one, or the old one stays.
    const bool hadOld = QFileInfo::exists(target);
    // The old set is moved aside before the new one takes its name; if that rename fails the old
    // set is put back, so the previous clipboard remains.
    ok = ok && (!hadOld || QDir().rename(target, old));
    if (ok && !QDir().rename(fresh, target)) {
        if (hadOld)
            QDir().rename(old, target);
        ok = false;
    }
    QDir(fresh).removeRecursively();
    QDir(old).removeRecursively();
    if (ok)
        error->clear();
    return ok;
}

ClipReadResult ReadDataClipboard(const QString& folder) {
    ClipReadResult r;
    const QString dir = QDir::cleanPath(folder);
    // A missing entry file marks the clipboard empty rather than broken, and needs no lock.
    if (!QFileInfo::exists(dir + '/' + kEntriesFile)) {
        r.empty = true;
        r.error = QStringLiteral("コピーされていません.");
        return r;
    }
    ClipLock lock(dir);
    if (!lock.locked()) {
        r.error = broken(QStringLiteral("他のQyrethがコピー中です."));
        return r;
    }
    const std::optional<std::string> bytes =
        readWholeFile(dir + '/' + kEntriesFile, kMaxEntriesFile);
    if (!bytes || bytes->size() < 4) {
        r.error = broken(kEntriesFile);
        return r;
    }
    const std::string_view in(*bytes);
    const std::int32_t count = getI32(in, 0);
    // At least one entry, and count × 52 bytes must fit after the 4-byte count; the 64-bit product
    // keeps a huge count from overflowing. Count 2 needs at least 108 bytes.
    if (count < 1 || static_cast<std::uint64_t>(count) * kRecordSize > in.size() - 4) {
        r.error = broken(kEntriesFile);
        return r;
    }
    std::size_t at = 4;
    for (std::int32_t n = 0; n < count; ++n) {
        // Checked again per record because titles take space the count check did not include.
        if (at + kRecordSize > in.size()) {
            r.error = broken(kEntriesFile);
            return r;
        }
        ClipEntry e;
        if (getI32(in, at + kLineCountAt) == -1) {
            e.Folder = true;
            at += kRecordSize;
            r.branch.Entries.push_back(std::move(e));
            continue;
        }
        Qyreth_Data& d = e.Item;
        std::int32_t* fields[] = {&d.LabelLeft, &d.LabelTop,  &d.LabelHeight, &d.LabelWidth,
                                  &d.Color,     &d.LineThick, &d.IconX,       &d.IconY};
        for (std::size_t i = 0; i < std::size(fields); ++i)
            *fields[i] = getI32(in, at + 4 * i);
        const std::int32_t titleLength = getI32(in, at + 32);
        d.LineCount = getI32(in, at + 40);
        d.Reserved = getI32(in, at + 44);
        d.FirstLine = getI32(in, at + 48);
        at += kRecordSize;
        if (titleLength <= 0 || static_cast<std::size_t>(titleLength) > in.size() - at) {
            r.error = broken(kEntriesFile);
            return r;
        }
        d.Title.assign(in.substr(at, static_cast<std::size_t>(titleLength)));
        at += static_cast<std::size_t>(titleLength);
        if (const QString why = titleRefusal(d.Title); !why.isEmpty()) {
            r.error =
                broken(why + QStringLiteral("「") + displayTitle(d.Title) + QStringLiteral("」"));
            return r;
        }
        // The colour must be a 24-bit RGB value, the line thickness 1 to 3, the label size not
        // negative.
        if (d.Color < 0 || d.Color > 0xFFFFFF || d.LineThick < 1 || d.LineThick > 3 ||
            d.LabelHeight < 0 || d.LabelWidth < 0) {
            r.error = broken(QStringLiteral("「") + displayTitle(d.Title) + QStringLiteral("」"));
            return r;
        }
        const ItemTextRead text = ReadItemText(dir + '/' + textFile(static_cast<std::size_t>(n)));
        if (!text.ok) {
            r.error = broken(textFile(static_cast<std::size_t>(n)));
            return r;
        }
        d.Text = text.text;
        r.branch.Entries.push_back(std::move(e));
    }
    // Bytes left after the last record mean the file does not match its count.
    if (at != in.size()) {
        r.error = broken(kEntriesFile);
        return r;
    }
    TreeReadResult tree = ReadTreeFile(dir + '/' + kTreeFile);
    // The size match comes before front(), and count is at least 1, so front() never sees an empty
    // tree.
    bool treeOk =
        tree.ok && tree.tree.size() == r.branch.Entries.size() && tree.tree.front().Level == 0;
    for (std::size_t i = 0; treeOk && i < tree.tree.size(); ++i) {
        const OutlineNode& node = tree.tree[i];
        const ClipEntry& e = r.branch.Entries[i];
        // Only the root may be level 0; a folder's node text is its only title, so it is checked
        // by the rules alone.
        treeOk = (i == 0 || node.Level > 0) && titleRefusal(node.Text).isEmpty() &&
                 (e.Folder || node.Text == e.Item.Title);
    }
    if (!treeOk) {
        r.error = broken(kTreeFile);
        return r;
    }
    r.branch.Tree = std::move(tree.tree);
    r.ok = true;
    return r;
}

// taken is a copy: the caller's set is unchanged, while each chosen name joins the copy so later
// nodes cannot take it. With A and prefix + A taken, a node A becomes prefix + prefix + A.
std::vector<std::string> pasteNames(const ClipBranch& branch, std::set<std::string> taken,
                                    QString* error) {
    std::vector<std::string> names;
    for (const OutlineNode& node : branch.Tree) {
        std::string name = node.Text;
        while (taken.count(name))
            name = kCopyPrefix + name;
        // Any title problem, not length alone, stops the paste with an empty list.
        if (checkTitleText(name) != TitleProblem::None) {
            *error = QStringLiteral("貼り付けるとタイトルが長すぎます.\r\n「") +
                     displayTitle(node.Text) + QStringLiteral("」");
            return {};
        }
        taken.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace core
