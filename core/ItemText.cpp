/*
 * Turns a file's bytes into an item text: ReadItemText reads the whole file and
 * normalizeLineBreaks rewrites every line end as CR LF, so files from any platform end up in one
 * form.
 */
#include "ItemText.h"

#include <QFile>

namespace core {

std::string normalizeLineBreaks(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16 + 2);
    // CR and LF never occur as the second byte of a CP932 character, so a
    // byte scan cannot split one.
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const std::size_t brk = bytes.find_first_of("\r\n", i);
        if (brk == std::string_view::npos) {
            out.append(bytes.substr(i));
            out += "\r\n";
            break;
        }
        out.append(bytes.substr(i, brk - i));
        out += "\r\n";
        // CR LF advances two bytes and counts as one break, a lone CR or LF as one: "a\rb" becomes
        // "a\r\nb\r\n".
        i = brk + ((bytes[brk] == '\r' && brk + 1 < n && bytes[brk + 1] == '\n') ? 2 : 1);
    }
    return out;
}

ItemTextRead ReadItemText(const QString& path) {
    ItemTextRead r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = f.errorString();
        return r;
    }
    const QByteArray bytes = f.readAll();
    // A read error after a successful open also fails the read rather than keeping part of the
    // file.
    if (f.error() != QFileDevice::NoError) {
        r.error = f.errorString();
        return r;
    }
    r.text = normalizeLineBreaks(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    r.ok = true;
    return r;
}

} // namespace core
