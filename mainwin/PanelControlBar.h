#pragma once
// PanelControlBar: the strip under the menu that holds the six movable tool
// bars. The bars are placed by hand (not by a layout) so that each keeps
// its pixel place and the bars form rows; each begins with a grip
// (StaticTextHandle1 to 6) that drags it, and letting go snaps all bars
// into rows. Entry visibility follows the 77 flags of the settings.

#include "mainwin/ToolBarEntries.h"
#include "mainwin/ToolBarLayout.h"

#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class TScrollYoYo;

namespace mainwin {

class UiSizeStyle;

using ToolButtonFlags = std::array<bool, kToolBarEntryCount>;
using ToolBarPlaces = std::array<QPoint, kToolBarCountMain>;

class PanelControlBar : public QWidget {
    Q_OBJECT
public:
    /// actionFor gives the action of a command or menu item by name,
    /// menuFor the menu of a drop-down entry ("LabelColor", ...).
    PanelControlBar(UiSizeStyle* style, const std::function<QAction*(const QString&)>& actionFor,
                    const std::function<QMenu*(const QString&)>& menuFor,
                    QWidget* parent = nullptr);

    /// ToolBarFile, ToolBarData, ToolBarText, ToolBarFind, ToolBarView,
    /// ToolBarTool for 0 to 5; nullptr otherwise.
    QToolBar* GetToolBar(int index) const;
    QLabel* grip(int index) const;
    TScrollYoYo* scrollYoYo() const { return m_yoyo; }
    /// The bar's action of entry 0 to 76 (its visibility is the entry's).
    QAction* entryAction(int index) const;

    /// Standard sizes (bars 28 high, buttons 25 x 24) or compact ones (22,
    /// 19 x 18). Rows keep their order when their height changes.
    void setLarge(bool large);
    bool large() const { return m_large; }
    int rowHeight() const;

    /// Applies the 77 flags: separators always shown, the automatic-scrolling
    /// control left alone, every other entry shown by its flag; a bar whose
    /// grip flag is off goes out of sight (top kHiddenBarTop), one that is
    /// on comes back into sight. The bars then refit and snap into rows.
    void SetToolButtons(const ToolButtonFlags& flags);
    /// Every entry's present visibility; a bar out of sight reads as a hidden grip.
    ToolButtonFlags GetToolButtons() const;

    /// Bar places (a top below 0 is out of sight).
    void setBarPlaces(const ToolBarPlaces& places);
    ToolBarPlaces barPlaces() const;
    BarRects barRects() const;

    /// Snaps the bars into rows and makes the strip as high as its rows.
    void ArrangeToolBars();
    bool dragging() const { return m_dragBar >= 0; }
    void clearDrag() { m_dragBar = -1; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// The strip's height changed (a drag grew it or the bars were arranged).
    void heightChanged(int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBar(int bar, UiSizeStyle* style,
                  const std::function<QAction*(const QString&)>& actionFor,
                  const std::function<QMenu*(const QString&)>& menuFor);
    void fitBar(int bar);
    void setStripHeight(int height);

    std::array<QToolBar*, kToolBarCountMain> m_bars{};
    std::array<QLabel*, kToolBarCountMain> m_grips{};
    std::array<QAction*, kToolBarEntryCount> m_entries{};
    QList<QWidget*> m_buttons; ///< the buttons and drop-downs whose size the mode sets
    TScrollYoYo* m_yoyo = nullptr;
    bool m_large = false;
    int m_height = 0;
    int m_dragBar = -1;
    QPoint m_dragStart;
};

} // namespace mainwin
