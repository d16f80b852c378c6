// The Property command: the properties dialog opened over a copy of every
// setting and label, its "適用" preview, and the values taken back into the
// window, the views, the editor and the settings after OK or Cancel.
#include "ItemImages.h"
#include "TFormMain.h"
#include "TPropertyDialog.h"
#include "ToolBarEntries.h"
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QAction>
#include <QTimer>
#include <QTreeWidget>

namespace mainwin {
namespace {

TFormMain::PropertyRunner& propertyRunner() {
    static TFormMain::PropertyRunner r;
    return r;
}

} // namespace

void TFormMain::setPropertyRunner(PropertyRunner runner) {
    propertyRunner() = std::move(runner);
}

void TFormMain::connectPropertyCommand() {
    action(QStringLiteral("Property"))->setEnabled(true);
    connect(action(QStringLiteral("Property")), &QAction::triggered, this,
            &TFormMain::PropertyExecute);
}

PropertyData TFormMain::propertyData() const {
    PropertyData p;
    p.Settings = currentSettings();
    p.ProgressHeight = m_textMain->GetProgressHeight();
    for (std::size_t i = 0; i < p.ToolBarShown.size(); ++i)
        p.ToolBarShown[i] = m_appSettings.ToolBarPositions[i].Top >= 0;
    for (const core::Qyreth_Data& d : m_doc.Data)
        p.Labels.push_back({d.Title, d.LabelLeft, d.LabelTop, d.LabelHeight, d.LabelWidth,
                            static_cast<std::uint32_t>(d.Color), d.LineThick});
    return p;
}

std::vector<QPoint> TFormMain::iconPlaces() const {
    std::vector<QPoint> places;
    for (const core::Qyreth_Data& d : m_doc.Data) {
        const int icon = m_listView->FindCaption(d.Title);
        places.push_back(icon >= 0 ? m_listView->GetItemPosition(icon) : QPoint(d.IconX, d.IconY));
    }
    return places;
}

void TFormMain::setItemLabel(std::size_t index, const PropertyLabel& l) {
    core::Qyreth_Data& d = m_doc.Data[index];
    // Line count, reserved value and first line stay as they are.
    d.LabelLeft = l.Left;
    d.LabelTop = l.Top;
    d.LabelHeight = l.Height;
    d.LabelWidth = l.Width;
    d.Color = static_cast<std::int32_t>(l.Color);
    d.LineThick = l.Thick;
    m_labelBox->SetSelIndex(static_cast<unsigned>(index));
    m_labelBox->SetSelData_X(static_cast<unsigned>(std::max(0, l.Left)));
    m_labelBox->SetSelData_Y(static_cast<unsigned>(std::max(0, l.Top)));
    m_labelBox->SetSelData_H(static_cast<unsigned>(std::max(1, l.Height)));
    m_labelBox->SetSelData_W(static_cast<unsigned>(std::max(1, l.Width)));
    m_labelBox->SetSelData_Col(l.Color);
    m_labelBox->SetSelData_Th(static_cast<unsigned>(std::clamp(l.Thick, 1, 3)));
    const int image = std::max(0, ColorToIndex(l.Color));
    if (QTreeWidgetItem* node = GetSelNodeByTitle_Tre(d.Title)) {
        node->setIcon(0, itemImage(image));
        node->setData(0, Qt::UserRole + 1, image);
    }
}

void TFormMain::previewProperties(const PropertyData& p) {
    // The board, tree and editor show the values; the settings themselves
    // change only at OK.
    const core::QyrethSettings kept = m_appSettings;
    m_appSettings = p.Settings;
    applyViewLook(m_appSettings);
    // Auto-save, auto-scroll and the untitled and print choices are not
    // previewed: they stay as they were, and auto-save stays stopped while
    // the dialog is open.
    applyTimersAndChoices(kept);
    m_timerAutoSave->stop();
    m_textMain->SetForbiddenLineTop(p.Settings.ForbiddenLineTop);
    m_textMain->SetMargin(p.Settings.Margin);
    m_textMain->SetLineGap(p.Settings.LineGap);
    setWritingDirection(p.Settings.VerticalWriting);
    m_appSettings = kept;
    for (std::size_t i = 0; i < p.Labels.size() && i < m_doc.Data.size(); ++i)
        setItemLabel(i, p.Labels[i]);
    m_labelBox->SetSelIndex(m_doc.CurIndex);
    m_labelBox->update();
}

void TFormMain::PropertyExecute() {
    StoreSelData();
    const std::string title = m_doc.current().Title;
    const int firstLine = m_textMain->GetFirstLine();
    const bool modified = m_doc.Modified;
    m_timerAutoSave->stop();
    StopAutoScroll();
    m_doc.ViewsReady = false;

    TPropertyDialog dialog(propertyData(), m_textMain->width(), m_textMain->height(),
                           outlineFromTree(), this, iconPlaces());
    // What the window shows while the dialog is open: the values it was
    // opened with and the labels nudged since. A preview shows more than
    // can be told apart cheaply, so after one everything is set again.
    PropertyData shown = dialog.backup();
    bool previewed = false;
    dialog.selectLabel(static_cast<int>(m_doc.CurIndex));
    connect(&dialog, &TPropertyDialog::applyRequested, this,
            [this, &previewed](const PropertyData& p) {
                previewed = true;
                previewProperties(p);
            });
    connect(&dialog, &TPropertyDialog::labelNudged, this,
            [this, &shown](int index, const PropertyLabel& l) {
                if (index >= 0 && static_cast<std::size_t>(index) < m_doc.Data.size()) {
                    setItemLabel(static_cast<std::size_t>(index), l);
                    if (static_cast<std::size_t>(index) < shown.Labels.size())
                        shown.Labels[static_cast<std::size_t>(index)] = l;
                    m_labelBox->update();
                }
            });
    if (propertyRunner())
        propertyRunner()(dialog);
    else
        dialog.exec();
    const bool ok = dialog.result() == QDialog::Accepted;
    takeProperties(ok ? dialog.data() : dialog.backup(), ok, title, firstLine,
                   previewed ? nullptr : &shown);
    if (!ok && !modified) {
        // Cancel leaves the document as it was, previews and nudges included.
        m_doc.Modified = false;
        SetFormCaption();
    }
}

namespace {

/// The settings as the window keeps them: a hidden bar is kept out of
/// sight, a shown one above the control bar comes back at its top, and the
/// bar's grip entry says whether the bar is shown at all.
core::QyrethSettings withBarsShown(core::QyrethSettings s,
                                   const std::array<bool, core::kToolBarCount>& shown) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
        core::ToolBarPos& pos = s.ToolBarPositions[i];
        s.ToolButtonVisible[static_cast<std::size_t>(toolBarFirstEntry(static_cast<int>(i)))] =
            shown[i];
        if (!shown[i])
            pos.Top = -100;
        else if (pos.Top < 0)
            pos.Top = 0;
    }
    return s;
}

} // namespace

void TFormMain::takeProperties(const PropertyData& p, bool ok, const std::string& title,
                               int firstLine, const PropertyData* shown) {
    const core::QyrethSettings old = m_appSettings;
    const core::CountUnit unit = defaultCountUnit();
    const core::QyrethSettings s = withBarsShown(p.Settings, p.ToolBarShown);
    m_appSettings = s;
    if (s.RubyFileMode != old.RubyFileMode &&
        !SwitchRubyStorage(old.RubyFileMode ? 1 : 0, s.RubyFileMode ? 1 : 0))
        m_appSettings.RubyFileMode = old.RubyFileMode;
    if (s.ShortCuts != old.ShortCuts)
        applyShortCuts();
    core::QyrethSettings before;
    const core::QyrethSettings* baseline = nullptr;
    if (shown) {
        before = withBarsShown(shown->Settings, shown->ToolBarShown);
        baseline = &before;
    }
    applyDisplaySettings(baseline);
    if (toolBarSettingsDiffer(baseline))
        applyToolBarSettings(m_appSettings);

    // Labels as they are shown are left alone; the others take the
    // dialog's values. The records follow the board's order (a nudged
    // label may have moved past another).
    for (std::size_t i = 0; i < p.Labels.size() && i < m_doc.Data.size(); ++i) {
        if (shown && i < shown->Labels.size() && p.Labels[i] == shown->Labels[i])
            continue;
        setItemLabel(i, p.Labels[i]);
        const int icon = m_listView->FindCaption(m_doc.Data[i].Title);
        if (icon < 0)
            platform::tell(this, QStringLiteral("アイコンが見つかりません.\r\n") +
                                     platform::toUnicode(m_doc.Data[i].Title));
        else
            m_listView->SetImageIndex(icon, std::max(0, ColorToIndex(p.Labels[i].Color)));
    }
    SortDataByLabel();
    const int current = m_doc.indexOfTitle(title);
    if (current >= 0)
        m_doc.CurIndex = static_cast<std::uint32_t>(current);
    m_labelBox->SetSelIndex(m_doc.CurIndex);
    m_labelBox->update();
    ShowSelData(AllViews);
    m_textMain->SetFirstLine(firstLine);
    if (defaultCountUnit() != unit)
        menuToolCountResetClick();
    // The tree opens fully when expanding was asked for in the dialog.
    if (m_appSettings.NodeExpand && (!shown || !shown->Settings.NodeExpand))
        m_treeView->expandAll();
    if (ok)
        markModified();
    m_doc.ViewsReady = true;
    restartAutoSave();
}

} // namespace mainwin
