#pragma once
// TLabelBox: the label board. Draws a LabelBoard and forwards the mouse to
// it. The control is as large as its labels need (at least its minimum
// size), so it lives inside a scroll area; board pixels are the control's
// own coordinates.

#include "controls/board/LabelBoard.h"

#include <QColor>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QPainter;

class TLabelBox : public QWidget {
    Q_OBJECT

public:
    explicit TLabelBox(QWidget* parent = nullptr);
    ~TLabelBox() override;

    /// The labels, the selection and the drag state, read-only.
    const LabelBoard& Board() const { return board_; }
    int GetCount() const { return board_.Count(); }
    int GetSelIndex() const { return board_.GetSelIndex(); }

    int CreateNewOne(const std::string& title, unsigned x, unsigned y, unsigned h, unsigned w,
                     std::uint32_t col, unsigned th);
    int DeleteOne(unsigned index);
    bool ReCreateAllLabel(int count, const std::vector<std::string>& titles,
                          const std::vector<int>& tops, const std::vector<int>& lefts,
                          const std::vector<int>& heights, const std::vector<int>& widths,
                          const std::vector<std::uint32_t>& colours,
                          const std::vector<int>& thicknesses);
    void SetSelIndex(unsigned index);
    int SelectByPoint(int x, int y);
    /// order[k] receives the former index of the label now at k.
    bool GetSortedIndex(std::vector<int>& order);

    std::string GetSelData_Title() const { return board_.GetSelData_Title(); }
    int GetSelData_X() const { return board_.GetSelData_X(); }
    int GetSelData_Y() const { return board_.GetSelData_Y(); }
    int GetSelData_H() const { return board_.GetSelData_H(); }
    int GetSelData_W() const { return board_.GetSelData_W(); }
    std::uint32_t GetSelData_Col() const { return board_.GetSelData_Col(); }
    int GetSelData_Th() const { return board_.GetSelData_Th(); }
    void SetSelData_Title(const std::string& title);
    void SetSelData_X(unsigned value);
    void SetSelData_Y(unsigned value);
    void SetSelData_H(unsigned value);
    void SetSelData_W(unsigned value);
    void SetSelData_Col(std::uint32_t value);
    void SetSelData_Th(unsigned value);

    /// Sets a label's height; with repaint only the band of the board that
    /// label covered or now covers is drawn again.
    void SetLabelHeight(int index, int height, bool repaint);

    int GetMinWidth() const { return board_.GetMinWidth(); }
    int GetMinHeight() const { return board_.GetMinHeight(); }
    void SetMinWidth(int value);
    void SetMinHeight(int value);
    /// Resizes the control to the board's size.
    void SetArea();

    /// Fill mode: unselected labels are filled with their colour.
    bool GetFillMode() const { return fillMode_; }
    void SetFillMode(bool value);
    /// Locked: the board only selects.
    bool GetLocked() const { return board_.GetLocked(); }
    void SetLocked(bool value) { board_.SetLocked(value); }
    /// Set while the current press has moved or resized the selected label.
    bool GetMoved() const { return board_.GetMoved(); }
    /// The board's background.
    QColor GetColor() const { return color_; }
    void SetColor(const QColor& value);
    /// The colour of the titles (the font's colour).
    QColor GetFontColor() const { return fontColor_; }
    void SetFontColor(const QColor& value);

    void SortLeft();
    void SortSeq();
    /// titles in the outline's order; order[k] receives the former index of label k.
    bool SortTre(const std::vector<std::string>& titles, std::vector<int>& order);

    void ReDrawAllData();

    /// The coordinates hint as shown, and whether it is up.
    QString HintText() const;
    bool HintVisible() const;

Q_SIGNALS:
    /// The owner's mouse events. The press arrives before the board acts (so
    /// the owner sees the former selection); move and release after.
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    /// Every key pressed on the board, for the owner's key handler.
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DrawLabel(QPainter& p, const Label_Data& label, bool selected) const;
    void DrawAData(QPainter& p, int style) const;
    void PutTargetRect(QPainter& p, const BoardRect& r) const;
    void HintIng(int x, int y);
    QRect dragDamage() const;

    LabelBoard board_;
    bool fillMode_ = false;
    QColor color_;
    QColor fontColor_ = Qt::black;
    QLabel* hint_ = nullptr;
    QRect lastDragDamage_;
};
