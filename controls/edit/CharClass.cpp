/*
 * Maps each CP932 character to a clause class through a 64 K table indexed by character key. The
 * table is built once on first use from UTF-8 lists converted to CP932. Characters in no list fall
 * back to DoubleByte or Other by their first byte. GetStrMode takes a 1-based position and rejects
 * positions inside a two-byte character.
 */
#include "CharClass.h"

#include "CharKey.h"
#include "platform/Cp932.h"

#include <QString>
#include <vector>

namespace {

struct ClassTable {
    // -1 marks a key that no list holds.
    std::vector<signed char> classOf = std::vector<signed char>(kCharKeyCount, -1);

    void add(const char* utf8, int cls) {
        const std::string bytes = platform::toCp932(QString::fromUtf8(utf8));
        int len = 0;
        for (std::size_t p = 0; p < bytes.size(); p += static_cast<std::size_t>(len)) {
            auto& slot = classOf[static_cast<std::size_t>(charKeyAt(bytes, p, len))];
            if (slot < 0) // the first list that holds a character decides
                slot = static_cast<signed char>(cls);
        }
    }

    ClassTable() {
        add("、。,.?!", charclass::Punctuation);
        // ー also appears in the Hiragana and Katakana lists, but it is added here first and so
        // stays Joining.
        add("ー々_", charclass::Joining);
        add("0123456789", charclass::Digit);
        add("１２３４５６７８９０", charclass::WideDigit);
        add("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", charclass::Latin);
        add("ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"
            "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ",
            charclass::WideLatin);
        add("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろ"
            "わをんがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょー",
            charclass::Hiragana);
        add("アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロ"
            "ワヲンガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポァィゥェォッャュョヴー",
            charclass::Katakana);
        add("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝﾞﾟｧｨｩｪｫｯｬｭｮｰ", charclass::HalfKatakana);
    }
};

const ClassTable& table() {
    static const ClassTable t;
    return t;
}

} // namespace

bool IsKanji(unsigned char c) {
    return platform::isLeadByte(c);
}

int IsStrMode(std::string_view ch) {
    if (ch.empty())
        return charclass::Other;
    int len = 0;
    // A lead byte with no trail byte after it gets its own one-byte key, reads -1 unless listed,
    // and then counts as DoubleByte.
    const int cls = table().classOf[static_cast<std::size_t>(charKeyAt(ch, 0, len))];
    if (cls >= 0)
        return cls;
    return IsKanji(static_cast<unsigned char>(ch[0])) ? charclass::DoubleByte : charclass::Other;
}

int GetStrMode(std::string_view text, int position) {
    if (position < 1 || static_cast<std::size_t>(position) > text.size())
        return -1;
    // Position 1 is byte 0.
    const auto pos = static_cast<std::size_t>(position - 1);
    if (!platform::isBoundary(text, pos))
        return -1;
    return IsStrMode(text.substr(pos));
}
