/*
 * Reads the rest of a file in 64 KiB chunks up to a limit, checking the size before reading and
 * again after each chunk, so a file that grew past the limit is refused.
 */
#include "platform/FileRead.h"

#include <algorithm>

namespace platform {

bool ReadAtMost(QFile& file, qint64 limit, QByteArray* out) {
    out->clear();
    const qint64 left = file.size() - file.pos();
    if (left > limit)
        return false;
    out->reserve(static_cast<qsizetype>(std::max<qint64>(left, 0)));
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            return false;
        if (n == 0)
            return file.error() == QFileDevice::NoError;
        if (out->size() + n > limit)
            return false;
        out->append(chunk, static_cast<qsizetype>(n));
    }
}

} // namespace platform
