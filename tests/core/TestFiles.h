#pragma once
// Small file helpers shared by the storage tests.

#include <QDateTime>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace testfiles {

/// The start time the test documents' journal names are made from.
inline const QDateTime kStart(QDate(2026, 3, 7), QTime(9, 5, 4));

/// The bytes of a file, or "<missing>" when it cannot be read.
inline std::string readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    const QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

inline void writeBytes(const QString& path, std::string_view bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

} // namespace testfiles
