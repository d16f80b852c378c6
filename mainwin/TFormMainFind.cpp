// The main window's search commands: find and replace in the current
// item, find and replace across all items, and ruby search, all served by
// the find dialog.

#include "TFormMain.h"

#include "controls/TSEdit.h"
#include "controls/board/ListViewEx.h"
#include "controls/edit/RubyStruct.h"
#include "mainwin/AllDataTarget.h"
#include "mainwin/ItemImages.h"
#include "mainwin/OutlineTree.h"
#include "mainwin/TFindRethDialog.h"
#include "mainwin/TFormQYSearch.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QAction>
#include <QHash>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace mainwin {

namespace {

// Item titles are held as std::string and become QString through platform::toUnicode before they
// reach dialog titles or tree lookups.
QString toQ(const std::string& s) {
    return platform::toUnicode(s);
}

// Paragraph ranges in the editor for hits given as 0-based offsets in its
// GetText() (every paragraph followed by CR LF), ascending.
std::vector<TextEditor::Range> editorRanges(const TSEdit& edit, const std::vector<int>& offsets,
                                            const std::vector<int>& lengths) {
    std::vector<TextEditor::Range> out;
    out.reserve(offsets.size());
    const TextModel& m = edit.Model();
    // par and parStart only move forward, so the offsets must come in ascending order; each lookup
    // resumes where the previous one stopped, which keeps the walk linear over all hits.
    int par = 0;
    long long parStart = 0; // offset of paragraph par in GetText()
    auto at = [&](long long offset) {
        // Advances while the offset lies past this paragraph's CR. Example: paragraphs "ab" and
        // "cd" give "ab\r\ncd\r\n", and offset 5 exceeds 0+2+1, so par becomes 1 with parStart 4
        // and the result is {1,1}.
        while (par + 1 < m.ParagraphCount() &&
               offset > parStart + static_cast<long long>(m.Paragraph(par).size()) + 1) {
            parStart += static_cast<long long>(m.Paragraph(par).size()) + 2;
            ++par;
        }
        const long long len = static_cast<long long>(m.Paragraph(par).size());
        long long o = offset - parStart;
        // With "ab" first, offset 2 (the CR) stays as {0,2}, the end of the paragraph, while
        // offset 3 (the LF) gives o=3 > 2 and moves to {1,0}.
        if (o > len) { // inside or after the paragraph break: the next paragraph's start
            if (par + 1 < m.ParagraphCount()) {
                parStart += len + 2;
                ++par;
                o = 0;
            } else {
                // After the last paragraph there is no next one, so the position is clamped to
                // that paragraph's end.
                o = len;
            }
        }
        return StrNum{par, static_cast<int>(o)};
    };
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const StrNum from = at(offsets[i]);
        // The end position is offset plus length, mapped by the same walk, so a hit that ends on a
        // CR ends at its paragraph's end.
        const StrNum to = at(static_cast<long long>(offsets[i]) + lengths[i]);
        out.push_back({from, to});
    }
    return out;
}

} // namespace

// RubyFind is connected here but left out of the loop that enables the other five actions, so this
// loop does not change its enabled state.
void TFormMain::connectFindCommands() {
    connect(action("Find"), &QAction::triggered, this, &TFormMain::FindExecute);
    connect(action("Replace"), &QAction::triggered, this, &TFormMain::ReplaceExecute);
    connect(action("FindAll"), &QAction::triggered, this, &TFormMain::FindAllExecute);
    connect(action("ReplaceAll"), &QAction::triggered, this, &TFormMain::ReplaceAllExecute);
    connect(action("RubyFind"), &QAction::triggered, this, &TFormMain::RubyFindExecute);
    connect(action("DataFind"), &QAction::triggered, this, &TFormMain::DataFindExecute);
    for (const char* name : {"Find", "Replace", "FindAll", "ReplaceAll", "DataFind"})
        action(QString::fromLatin1(name))->setEnabled(true);
}

void TFormMain::FindExecute() {
    runFindDialog(FindInItem);
}

void TFormMain::ReplaceExecute() {
    runFindDialog(ReplaceInItem);
}

void TFormMain::FindAllExecute() {
    runFindDialog(FindInAll);
}

void TFormMain::ReplaceAllExecute() {
    runFindDialog(ReplaceInAll);
}

void TFormMain::RubyFindExecute() {
    // Without ruby in the editor the command does nothing and shows no message.
    if (!m_textMain->GetRuby())
        return;
    runFindDialog(RubySearch);
}

void TFormMain::replaceInEditor(const std::vector<int>& offsets, const std::vector<int>& lengths,
                                const std::string& text) {
    // An empty hit list leaves the editor and the undo counter untouched.
    if (offsets.empty())
        return;
    // All ranges go to the editor in one ReplaceRanges call, and the undo/redo display is
    // refreshed afterwards.
    m_textMain->ReplaceRanges(editorRanges(*m_textMain, offsets, lengths), text);
    ShowUndoRedoCount();
}

void TFormMain::runFindDialog(int kind) {
    // Autosave and auto scroll are stopped for the modal dialog; restartAutoSave at the end
    // resumes autosave.
    m_timerAutoSave->stop();
    StopAutoScroll();
    const std::string title = m_doc.current().Title;
    const bool allData = kind == FindInAll || kind == ReplaceInAll;
    TFindRethDialog dialog(this);
    FindRethModel& model = dialog.model();
    // RubySearch is the only kind that reaches the default branch, because the other four are
    // handled by their own cases.
    switch (kind) {
    case FindInItem:
        dialog.setWindowTitle(QStringLiteral("『") + toQ(title) + QStringLiteral("』から検索"));
        break;
    case ReplaceInItem:
        dialog.setWindowTitle(QStringLiteral("『") + toQ(title) + QStringLiteral("』での置換"));
        break;
    case FindInAll:
        dialog.setWindowTitle(QStringLiteral("ファイル全体から検索"));
        break;
    case ReplaceInAll:
        dialog.setWindowTitle(QStringLiteral("ファイル全体で置換"));
        break;
    default:
        dialog.setWindowTitle(QStringLiteral("『") + toQ(title) + QStringLiteral("』からルビ検索"));
        break;
    }
    // In ruby search the dialog does not scan a text itself: counting and jumping to a hit are
    // delegated to the editor's ruby search.
    if (kind == RubySearch) {
        dialog.SetExternalSearch(true);
        model.OnCount = [this](FindRethModel& m) {
            m.SetHitCount(m_textMain->GetRubyFindNum(m.GetFindText(), false));
        };
        model.OnGotoNumber = [this](FindRethModel& m) {
            int start = 0, end = 0;
            const int par =
                m_textMain->GetRubyFindPos(m.GetFindText(), m.HitNumber() - 1, &start, &end, false);
            if (par < 0)
                platform::tell(this, QStringLiteral("エラー"), platform::Severity::Error);
            else
                m_textMain->SelectPStr(par, start, end);
        };
    } else if (!allData) {
        // Single-item search runs over the editor's GetText(), so the model's 1-based positions
        // become editor offsets by subtracting one.
        dialog.SetTarget(m_textMain->GetText());
        dialog.SetReplaceMode(kind == ReplaceInItem);
        // The search starts from the caret, not from the top of the item.
        dialog.SetCurPos(static_cast<int>(m_textMain->GetSelStart()));
        model.OnGoto = [this](FindRethModel& m) {
            m_textMain->SetSelStart(m.GotoPos() - 1);
            m_textMain->SetSelLength(m.GetHitLength());
        };
        model.OnReplace = [this](FindRethModel& m) {
            replaceInEditor({m.GotoPos() - 1}, {m.GetHitLength()}, m.GetReplaceText());
        };
        model.OnReplaceHits = [this](FindRethModel& m, const std::vector<regex::Hit>& hits,
                                     const std::vector<int>&) {
            std::vector<int> offsets, lengths;
            for (const regex::Hit& h : hits) {
                // Hit positions are 1-based; the third argument (the pieces) is unused for a
                // single item, and the hits are passed on in the order received because
                // editorRanges only walks forward.
                offsets.push_back(h.position - 1);
                lengths.push_back(h.length);
            }
            replaceInEditor(offsets, lengths, m.GetReplaceText());
        };
    } else {
        // Every item as the editor shows it, built once for the command.
        StoreSelData();
        // StoreSelData first writes the editor back into the document; the current item's editor
        // text and ruby divider are passed as well, so the combined target matches what the editor
        // shows.
        AllDataTarget target = buildAllDataTarget(m_doc, static_cast<int>(m_doc.CurIndex),
                                                  m_textMain->GetText(), m_textMain->GetRubyDiv());
        // A warning from building the target is shown, and the search still goes ahead.
        if (!target.message.isEmpty())
            platform::tell(this, target.message, platform::Severity::Warning);
        dialog.model().SetTargets(std::move(target.pieces));
        dialog.SetReplaceMode(kind == ReplaceInAll);
        // An all-items search starts at position 0, the beginning of the first item.
        dialog.SetCurPos(0);
        // Switches items only when k differs from the current one, storing the editor first so the
        // item being left keeps its edits; dialog is captured by reference and used only while
        // ShowModal runs.
        auto showItem = [this, &dialog](int k) {
            if (k != static_cast<int>(m_doc.CurIndex)) {
                StoreSelData();
                m_doc.CurIndex = static_cast<std::uint32_t>(k);
                ShowSelData(AllViews);
            }
            dialog.setWindowTitle(QStringLiteral("ファイル検索 / 『") +
                                  toQ(m_doc.Data[static_cast<std::size_t>(k)].Title) +
                                  QStringLiteral("』から検索"));
        };
        model.OnGoto = [this, showItem](FindRethModel& m) {
            if (m.HitCount() == 0) {
                platform::tell(this, QStringLiteral("検索文字がありませんでした."));
                return;
            }
            // The item the hit was found in (a hit at the end of an item
            // belongs to it, not to the next one).
            const int piece = m.GotoPiece();
            // The offset within the item is the global 1-based position minus one minus the item's
            // start. Example: an item starting at 120 with GotoPos 125 gives offset 4.
            const int offset = m.GotoPos() - 1 - m.PieceStart(piece);
            showItem(piece);
            m_textMain->SetSelStart(offset);
            m_textMain->SetSelLength(m.GetHitLength());
        };
        // Replaces at the editor's selection start, where OnGoto placed the hit, then stores the
        // changed text back into the document.
        model.OnReplace = [this, &dialog](FindRethModel& m) {
            dialog.setWindowTitle(QStringLiteral("ファイル置換 / 『") + toQ(m_doc.current().Title) +
                                  QStringLiteral("』で置換"));
            const long long start = m_textMain->GetSelStart();
            replaceInEditor({static_cast<int>(start)}, {m.GetHitLength()}, m.GetReplaceText());
            StoreSelData();
        };
        model.OnReplaceHits = [this, showItem](FindRethModel& m,
                                               const std::vector<regex::Hit>& hits,
                                               const std::vector<int>& pieces) {
            // One step per item: the hits of each item replaced at once.
            std::size_t i = 0;
            // Hits are grouped by runs of equal piece numbers. Example: pieces {2,2,5} give two
            // ranges for item 2, then one for item 5; an item in two separate runs is handled in
            // two steps.
            while (i < hits.size()) {
                const int k = pieces[i];
                std::vector<int> offsets, lengths;
                for (; i < hits.size() && pieces[i] == k; ++i) {
                    offsets.push_back(hits[i].position - 1 - m.PieceStart(k));
                    lengths.push_back(hits[i].length);
                }
                showItem(k);
                replaceInEditor(offsets, lengths, m.GetReplaceText());
                // Storing after each group also saves the last item, which showItem would
                // otherwise not store because no later switch follows.
                StoreSelData();
            }
        };
    }
    dialog.ShowModal();
    // Replacements made in the dialog change the undo history, so the count is refreshed once the
    // dialog closes.
    ShowUndoRedoCount();
    restartAutoSave();
}

void TFormMain::DataFindExecute() {
    m_timerAutoSave->stop();
    StopAutoScroll();
    StoreSelData();
    TFormQYSearch window(this);
    static const char* const kViewSentence[3] = {"ラベルを検索します.", "ノードを検索します.",
                                                 "アイコンを検索します."};
    // The sentence is picked by activeView(), clamped into 0-2 so the table index stays in range.
    window.SetStatusText(QString::fromUtf8(kViewSentence[std::clamp(activeView(), 0, 2)]));
    // Tree positions in pre-order over every node, folders included.
    QHash<QString, int> treeIndex;
    // n counts every node, folders included; a title that occurs twice keeps its first pre-order
    // position.
    int n = 0;
    for (QTreeWidgetItemIterator it(m_treeView); *it; ++it, ++n)
        if (!treeIndex.contains((*it)->text(0)))
            treeIndex.insert((*it)->text(0), n);
    const int count = static_cast<int>(m_doc.Data.size());
    window.Prepare(count);
    for (int i = 0; i < count; ++i) {
        const core::Qyreth_Data& d = m_doc.Data[static_cast<std::size_t>(i)];
        SearchStruct& s = window.record(i);
        s.Title = d.Title;
        // A negative colour index from ColorToIndex becomes 0.
        s.ColorIndex = std::max(0, ColorToIndex(static_cast<std::uint32_t>(d.Color)));
        s.Count = d.LineCount;
        s.Head = DataSearchModel::MakeHead(d.Text);
        s.DataIndex = i;
        const auto node = treeIndex.constFind(toQ(d.Title));
        // A title with no tree node is reported, and the record points at the first node.
        if (node == treeIndex.constEnd()) {
            // Placed as the first node, after saying so.
            platform::reportError(this, QStringLiteral("：GetSelNodeByTitle_Tre"));
            s.TreeIndex = 0;
        } else {
            s.TreeIndex = *node;
        }
        s.IconX = d.IconX;
        s.IconY = d.IconY;
    }
    // Selecting a result switches to the item of that title after storing the editor; an unknown
    // title is ignored.
    window.OnSelect = [this](TFormQYSearch& w) {
        const int index = GetSelDataByTitle(w.SelTitle());
        if (index < 0)
            return;
        StoreSelData();
        m_doc.CurIndex = static_cast<std::uint32_t>(index);
        m_listView->ClearSelection(-1);
        ShowSelData(AllViews);
    };
    window.ShowIn(TFormQYSearch::DataSearch);
    restartAutoSave();
}

} // namespace mainwin
