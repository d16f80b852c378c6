#pragma once
// Item text files: the bytes of an item's Text, CP932 with CR LF line breaks,
// no byte-order mark and no terminator.

#include <QString>
#include <string>
#include <string_view>

namespace core {

/// Every line break (CR LF, a lone CR, a lone LF) becomes CR LF and every
/// line, the last one included, ends with CR LF; empty stays empty.
std::string normalizeLineBreaks(std::string_view bytes);

struct ItemTextRead {
    bool ok = false;
    QString error;
    std::string text; ///< normalised
};

/// Reads an item text file with the line breaks normalised.
ItemTextRead ReadItemText(const QString& path);

} // namespace core
