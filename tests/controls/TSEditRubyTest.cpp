// Annotations in the TSEdit widget: the user's commands and their
// refusals, notation on the clipboard and in lists, the side file, undo,
// and where the marks are drawn. Runs offscreen.

#include "TestText.h"
#include "controls/TSEdit.h"
#include "platform/Messages.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Ann {
    int p, s, e;
    std::string text; // UTF-8
    bool operator==(const Ann&) const = default;
};

std::vector<Ann> anns(const TSEdit& e) {
    std::vector<Ann> out;
    for (const TRubyStruct& r : e.GetAnnotations().Records())
        out.push_back({r.ParIndex, r.BaseStart, r.BaseEnd, u8(r.text())});
    return out;
}

char* toString(const std::vector<Ann>& v) {
    QByteArray s;
    for (const Ann& a : v)
        s += QByteArray("(") + QByteArray::number(a.p) + "," + QByteArray::number(a.s) + "," +
             QByteArray::number(a.e) + "," + QByteArray::fromStdString(a.text) + ")";
    return qstrdup(s.constData());
}

} // namespace

class TSEditRubyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rubyOnRefusesWhatCannotBeAnnotated();
    void rubyOffAsksForEachCoveringAnnotation();
    void notationRoundTripThroughListsAndClipboard();
    void sideFileBytesAndHostileRecords();
    void undoAndRedoTakeAnnotationsWithTheText();
    void droppedBrokenByteIsMendedAndUndoneWithItsStep();
    void sideFileRecordsAreCleanedAndFitBeforeOverlap();
    void marksAreDrawnBesideTheText();

private:
    void show(TSEdit& e, const char* utf8Text);
    QTemporaryDir tmp_;
    QStringList told_;
    platform::Answer answer_ = platform::Answer::Ok;
};

void TSEditRubyTest::initTestCase() {
    QVERIFY(tmp_.isValid());
    qputenv("QYRETH_HOME", tmp_.filePath(QStringLiteral("home")).toUtf8());
}

void TSEditRubyTest::init() {
    told_.clear();
    answer_ = platform::Answer::Ok;
    platform::setAnswerer([this](const platform::Message& m) {
        told_ << m.text;
        return answer_;
    });
}

void TSEditRubyTest::cleanup() {
    platform::setAnswerer({});
}

void TSEditRubyTest::show(TSEdit& e, const char* utf8Text) {
    e.resize(400, 240);
    e.SetLineGap(30);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    e.SetText(sj(utf8Text));
    e.SetURFile(tmp_.filePath(QStringLiteral("j%1.tmp").arg(QTest::currentTestFunction())));
    e.SetRuby(true);
}

void TSEditRubyTest::rubyOnRefusesWhatCannotBeAnnotated() {
    TSEdit e;
    show(e, "吾輩は猫である\r\n名前はまだ無い");
    e.SelectPStr(0, 2, 6); // 輩は
    QVERIFY(e.RubyOn(sj("はい")));
    QVERIFY(told_.isEmpty());

    struct Case {
        const char* name;
        StrNum anchor, caret;
        std::string text;
        bool added;
        QString message;
    } cases[] = {
        {"across paragraphs",
         {0, 8},
         {1, 2},
         sj("x"),
         false,
         QStringLiteral("パラグラフを超えています.")},
        {"a control character",
         {0, 8},
         {0, 10},
         "a\tb",
         false,
         QStringLiteral("ルビに制御文字は使えません.")},
        {"over the byte limit",
         {0, 8},
         {0, 10},
         std::string(31, 'a'),
         false,
         QStringLiteral("30バイト制限を超えています.")},
        {"ending where one begins",
         {0, 0},
         {0, 2},
         sj("わ"),
         false,
         QStringLiteral("ルビ領域が重なっています.")},
        {"starting inside one",
         {0, 4},
         {0, 8},
         sj("わ"),
         false,
         QStringLiteral("ルビ領域が重なっています.")},
        {"starting where one ends", {0, 6}, {0, 8}, sj("ねこ"), true, {}},
    };
    for (const Case& c : cases) {
        told_.clear();
        e.SetSelection(c.anchor, c.caret);
        QVERIFY2(e.RubyOn(c.text) == c.added, c.name);
        QVERIFY2(c.message.isEmpty() ? told_.isEmpty() : told_ == QStringList{c.message}, c.name);
    }
    QCOMPARE(anns(e), (std::vector<Ann>{{0, 2, 6, "はい"}, {0, 6, 8, "ねこ"}}));

    // The limit never exceeds what a record holds.
    e.SetRubyLenLimit(100);
    QCOMPARE(e.GetRubyLenLimit(), 31);
    // Nothing happens with the annotation mode off.
    e.SetRuby(false);
    e.SelectPStr(1, 0, 4);
    QVERIFY(!e.RubyOn(sj("なまえ")));
}

void TSEditRubyTest::rubyOffAsksForEachCoveringAnnotation() {
    TSEdit e;
    show(e, "吾輩は猫である");
    e.SelectPStr(0, 0, 4);
    QVERIFY(e.RubyOn(sj("わがはい")));
    e.SelectPStr(0, 4, 6);
    QVERIFY(e.RubyOn(sj("赤付箋")));
    QSignalSpy change(&e, &TSEdit::OnChange);

    // The caret between the two bases touches both; declined, nothing goes.
    e.Editor().Model().SetCaret({0, 4});
    e.OffSel();
    answer_ = platform::Answer::Cancel;
    QVERIFY(!e.RubyOff(QString()));
    QCOMPARE(told_, (QStringList{QStringLiteral("吾輩 / わがはい\r\nこのルビを削除しますか？"),
                                 QStringLiteral("は / 赤付箋\r\nこのルビを削除しますか？")}));
    QCOMPARE(e.GetRubyCount(), 2);

    // The sticky note on the caret's line is found and removed on request.
    answer_ = platform::Answer::Ok;
    told_.clear();
    QVERIFY(e.GetPostIt_Line(0));
    QVERIFY(e.RubyOff(QStringLiteral("この付箋をはがしますか？")));
    QCOMPARE(told_, QStringList{QStringLiteral("は / 赤付箋\r\nこの付箋をはがしますか？")});
    QCOMPARE(anns(e), (std::vector<Ann>{{0, 0, 4, "わがはい"}}));
    QCOMPARE(change.count(), 1);
    QVERIFY(!e.GetPostIt_Line(0));
}

void TSEditRubyTest::notationRoundTripThroughListsAndClipboard() {
    TSEdit e;
    show(e, "一二三四");
    e.SelectPStr(0, 2, 6);
    QVERIFY(e.RubyOn(sj("にさん")));
    QCOMPARE(u8(e.GetRubyText()), std::string("一<r\"1>二三<r\"2>にさん<r\"3>四\r\n"));

    // A list with notation loads as plain text and annotations.
    TSEdit f;
    show(f, "");
    f.SetRubyList({{sj("一<r\"1>二三<r\"2>にさん<r\"3>四"), false},
                   {sj("<r\"1>五<r\"2>ご<r\"3>と<r\"1>六<r\"2>ろく<r\"3>"), false}},
                  true);
    QCOMPARE(u8(f.GetText()), std::string("一二三四\r\n五と六\r\n"));
    QCOMPARE(anns(f), (std::vector<Ann>{{0, 2, 6, "にさん"}, {1, 0, 2, "ご"}, {1, 4, 6, "ろく"}}));

    // Copying a part takes the annotations wholly inside it; pasting it at
    // an offset places them from there.
    f.SetSelection({0, 2}, {1, 4}); // 二三四 / 五と (六 is left out)
    QVERIFY(f.CopyToClipboard());
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("<r\"1>二三<r\"2>にさん<r\"3>四\r\n<r\"1>五<r\"2>ご<r\"3>と"));
    e.SetText(sj("あいうえおかきくけこ"));
    e.Editor().Model().SetCaret({0, 10});
    QVERIFY(e.PasteFromClipboard());
    QCOMPARE(u8(e.GetText()), std::string("あいうえお二三四\r\n五とかきくけこ\r\n"));
    QCOMPARE(anns(e), (std::vector<Ann>{{0, 10, 14, "にさん"}, {1, 0, 2, "ご"}}));
    // One undo takes the pasted text and its annotations away; redo brings both.
    QVERIFY(e.Undo());
    QCOMPARE(u8(e.GetText()), std::string("あいうえおかきくけこ\r\n"));
    QCOMPARE(e.GetRubyCount(), 0);
    QVERIFY(e.Redo());
    QCOMPARE(anns(e), (std::vector<Ann>{{0, 10, 14, "にさん"}, {1, 0, 2, "ご"}}));

    // Malformed notation is told in a few lines and stays text.
    told_.clear();
    std::string bad = sj("前<r\"1>基<r\"3>ルビ<r\"2>後");
    for (int i = 0; i < 2000; ++i)
        bad += "\r\n" + sj("続きの行");
    f.SetRubyList({{bad, false}}, true);
    QCOMPARE(told_.size(), 1);
    QVERIFY(told_[0].startsWith(QStringLiteral("ルビ区切り文字が正確ではありません.")));
    QVERIFY(told_[0].size() < 400);
    QCOMPARE(f.GetRubyCount(), 0);
}

void TSEditRubyTest::sideFileBytesAndHostileRecords() {
    TSEdit e;
    show(e, "吾輩は猫である");
    e.SelectPStr(0, 6, 8);
    QVERIFY(e.RubyOn("neko"));
    const QString path = tmp_.filePath(QStringLiteral("a.rby"));
    QVERIFY(e.RubySaveToFile(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray expected = QByteArray::fromHex("01000000"
                                              "00000000"
                                              "06000000"
                                              "08000000"
                                              "04000000") +
                          QByteArray("neko") + QByteArray(28, '\0');
    QCOMPARE(f.readAll(), expected);
    f.close();

    // Loaded into the text, with one record outside it and one off a
    // character boundary, which are dropped.
    QByteArray hostile = QByteArray::fromHex("03000000") + expected.mid(4);
    QByteArray outside = expected.mid(4);
    outside[0] = 5; // paragraph 5
    QByteArray split = expected.mid(4);
    split[4] = 7; // start inside 猫
    hostile += outside + split;
    QFile h(tmp_.filePath(QStringLiteral("h.rby")));
    QVERIFY(h.open(QIODevice::WriteOnly));
    h.write(hostile);
    h.close();
    e.RubyClear();
    QVERIFY(e.RubyLoadFromFile(h.fileName(), false));
    QCOMPARE(anns(e), (std::vector<Ann>{{0, 6, 8, "neko"}}));

    // A count beyond the file's size changes nothing.
    QVERIFY(h.open(QIODevice::WriteOnly));
    h.write(QByteArray::fromHex("64000000") + expected.mid(4));
    h.close();
    QVERIFY(!e.RubyLoadFromFile(h.fileName(), false));
    QCOMPARE(e.GetRubyCount(), 1);
    // A side file that cannot be written is reported and the old one stays.
    QVERIFY(!e.RubySaveToFile(tmp_.filePath(QStringLiteral("missing/a.rby"))));
    QCOMPARE(told_.size(), 1);
}

void TSEditRubyTest::undoAndRedoTakeAnnotationsWithTheText() {
    TSEdit e;
    show(e, "吾輩は猫である");
    e.SelectPStr(0, 6, 10);
    QVERIFY(e.RubyOn(sj("ねこで")));
    QCOMPARE(e.GetUndoCount(), 1);
    // Typing before the base moves it; typing inside it removes it; one
    // undo brings text and annotation back.
    e.OffSel();
    e.Editor().Model().SetCaret({0, 6});
    QVERIFY(e.AddInput(sj("黒")) > 0);
    QCOMPARE(anns(e), (std::vector<Ann>{{0, 8, 12, "ねこで"}}));
    e.Editor().Model().SetCaret({0, 10});
    QVERIFY(e.AddInput("x") > 0);
    QCOMPARE(e.GetRubyCount(), 0);
    QVERIFY(e.Undo());
    QCOMPARE(anns(e), (std::vector<Ann>{{0, 8, 12, "ねこで"}}));
    QVERIFY(e.Undo());
    QCOMPARE(anns(e), (std::vector<Ann>{{0, 6, 10, "ねこで"}}));
    QVERIFY(e.Undo());
    QCOMPARE(e.GetRubyCount(), 0);
    QCOMPARE(u8(e.GetText()), std::string("吾輩は猫である\r\n"));
    QVERIFY(e.Redo());
    QCOMPARE(anns(e), (std::vector<Ann>{{0, 6, 10, "ねこで"}}));
}

// A dropped file ending in half a character: the broken byte becomes "〓"
// (said once, as for any substituted character) instead of joining the
// "D" after it, and one undo takes back the text and the ruby's move.
void TSEditRubyTest::droppedBrokenByteIsMendedAndUndoneWithItsStep() {
    TSEdit e;
    show(e, "ABCDEF\r\n漢字仮名");
    e.SelectPStr(1, 2, 6);
    QVERIFY(e.RubyOn(sj("じかな")));
    e.OffSel();
    e.Editor().Model().SetCaret({0, 3});
    const QString path = tmp_.filePath(QStringLiteral("drop.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("line1\r\nend\x82");
    f.close();
    QVERIFY(e.DropFiles({path}));
    QCOMPARE(u8(e.GetText()), std::string("ABCline1\r\nend〓DEF\r\n漢字仮名\r\n"));
    QCOMPARE(told_.size(), 1);
    QVERIFY(told_.front().contains(QStringLiteral("「〓」に置き換えました")));
    QCOMPARE(anns(e), (std::vector<Ann>{{2, 2, 6, "じかな"}}));
    QVERIFY(e.Undo());
    QCOMPARE(u8(e.GetText()), std::string("ABCDEF\r\n漢字仮名\r\n"));
    QCOMPARE(anns(e), (std::vector<Ann>{{1, 2, 6, "じかな"}}));
    QCOMPARE(told_.size(), 1);
}

// On an item switch the side file is read against the text: a record that
// does not fit no longer hides a good one it overlaps, a record whose text
// holds a line break is dropped, and one with bytes after its text's
// terminator loads clean, so the undo of a load with journal takes it away.
void TSEditRubyTest::sideFileRecordsAreCleanedAndFitBeforeOverlap() {
    TSEdit e;
    show(e, "吾輩は猫である");
    auto record = [](int s, int end, const QByteArray& text) {
        QByteArray r;
        for (int v : {0, s, end, static_cast<int>(qstrlen(text.constData()))})
            for (int i = 0; i < 4; ++i)
                r += static_cast<char>((v >> (8 * i)) & 0xFF);
        return r + text.leftJustified(32, '\0', true);
    };
    const QByteArray padded("neko\0after the end", 19);
    const QByteArray bytes = QByteArray::fromHex("03000000") +
                             record(6, 99, "bad") +    // past the paragraph's end
                             record(6, 8, padded) +    // good, overlapped by the bad one
                             record(10, 12, "a\r\nb"); // a line break in the text
    QFile f(tmp_.filePath(QStringLiteral("s.rby")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QVERIFY(e.RubyLoadFromFile(f.fileName(), false));
    QCOMPARE(anns(e), (std::vector<Ann>{{0, 6, 8, "neko"}}));
    TRubyStruct clean;
    clean.ParIndex = 0, clean.BaseStart = 6, clean.BaseEnd = 8;
    clean.setText("neko");
    QVERIFY(e.GetAnnotations().Record(0) == clean);

    e.RubyClear();
    QVERIFY(e.RubyLoadFromFile(f.fileName(), true));
    QCOMPARE(anns(e), (std::vector<Ann>{{0, 6, 8, "neko"}}));
    QVERIFY(e.Undo());
    QCOMPARE(e.GetRubyCount(), 0);
    QVERIFY(told_.isEmpty());
}

// Ruby stands above its base in horizontal writing and right of its column
// in vertical writing; sticky notes fill the end margin of their line.
void TSEditRubyTest::marksAreDrawnBesideTheText() {
    TSEdit e;
    show(e, "あいうえおかきくけこ\r\n\r\nさしすせそ");
    e.SetRubyFontHeight(10);
    e.SetRubyMargin(8);
    e.SelectPStr(0, 4, 8);
    QVERIFY(e.RubyOn(sj("ルビ")));
    e.SelectPStr(2, 0, 2);
    QVERIFY(e.RubyOn(sj("黄付箋")));
    e.OffSel();
    // Glyphs are thin and smoothed: a pixel counts when its hue is plain.
    using Hue = bool (*)(const QColor&);
    const Hue red = [](const QColor& c) {
        return c.red() > 200 && c.green() < 170 && c.blue() < 170;
    };
    const Hue yellow = [](const QColor& c) {
        return c.red() > 200 && c.green() > 200 && c.blue() < 80;
    };

    auto countIn = [](const QImage& img, const QRect& r, Hue hue) {
        int n = 0;
        for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
                n += hue(QColor(img.pixel(x, y)));
        return n;
    };
    const int gap = e.GetLineGap();
    auto grab = [&e](const char* name) {
        QImage img = e.viewport()->grab().toImage();
        if (!qEnvironmentVariableIsEmpty("QYRETH_SCREENSHOTS"))
            img.save(qEnvironmentVariable("QYRETH_SCREENSHOTS") + "/" + name);
        return img;
    };
    // Horizontal: the first row leaves room above it, where its ruby stands
    // over the base and nowhere else.
    QImage img = grab("ruby-h.png");
    const QPoint base = e.GetCaretPoint({0, 4});
    const int baseWidth = e.GetTextHW(sj("うえ"), 4).width();
    QCOMPARE(base.y(), 8);
    QVERIFY(countIn(img, QRect(base.x(), 0, baseWidth, 8), red) > 10);
    QVERIFY(countIn(img, QRect(0, 0, base.x() - 1, 8), red) == 0);
    // The sticky note's line (the third) has its end margin filled.
    const int w = e.viewport()->width();
    const int noteTop = e.GetCaretPoint({2, 0}).y();
    QVERIFY(countIn(img, QRect(w - e.GetEndMargin(), noteTop, e.GetEndMargin(), gap), yellow) >
            e.GetEndMargin() * gap / 2);
    // Without the annotation mode nothing is drawn and the room is gone.
    e.SetRuby(false);
    QCOMPARE(e.GetCaretPoint({0, 4}).y(), 0);
    QCOMPARE(countIn(grab("plain-h.png"), QRect(0, 0, w, gap), red), 0);
    e.SetRuby(true);

    // Vertical: the ruby stands right of the annotated column, the first
    // column leaving room for it at the right edge.
    e.SetVerticalEdit(true);
    e.SetFirstLine(0);
    QCoreApplication::processEvents();
    img = grab("ruby-v.png");
    const QPoint v = e.GetCaretPoint({0, 4}); // caret x is the column's right edge minus its width
    const int right = v.x() + e.CaretRect().width();
    QCOMPARE(right, e.viewport()->width() - 8);
    QVERIFY(countIn(img, QRect(right - 2, v.y(), 10, baseWidth), red) > 10);
    QVERIFY(countIn(img, QRect(right - gap, v.y(), gap - 4, baseWidth), red) == 0);
}

QTEST_MAIN(TSEditRubyTest)
#include "TSEditRubyTest.moc"
