#pragma once

#include <QByteArray>
#include <QFile>

namespace platform {

/// Reads what is left of an open file, at most limit bytes. False when the
/// file holds more than limit bytes (it may have grown since it was
/// measured) or a read fails; *out then holds what was read so far.
/// Memory grows with the file's real size, never with the limit.
bool ReadAtMost(QFile& file, qint64 limit, QByteArray* out);

} // namespace platform
