// Reading a whole file under a size limit.
#include "platform/FileRead.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row: the size of the file to write, the limit passed to ReadAtMost, and whether the read
// must succeed.
struct Case {
    qint64 fileBytes;
    qint64 limit;
    bool ok;
};

// A file exactly at the limit is accepted and one byte more is refused, e.g. 65536 against 65536
// passes but 65537 fails; an empty file passes even with a zero limit.
TEST(ReadAtMost, TakesFilesUpToTheLimitAndRefusesLarger) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sizes around the 64 KB chunk the reader works in.
    const Case cases[] = {{0, 0, true},
                          {0, 10, true},
                          {10, 10, true},
                          {11, 10, false},
                          {65536, 65536, true},
                          {65537, 65536, false},
                          {200000, 1 << 30, true},
                          {200000, 199999, false}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("f%1").arg(c.fileBytes));
        QByteArray bytes(static_cast<qsizetype>(c.fileBytes), '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7);
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(bytes), bytes.size());
        }
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray read;
        EXPECT_EQ(platform::ReadAtMost(in, c.limit, &read), c.ok)
            << c.fileBytes << " bytes, limit " << c.limit;
        // Contents are compared only on success; after a refusal nothing is checked about read.
        if (c.ok) {
            EXPECT_EQ(read, bytes) << c.fileBytes << " bytes";
        }
    }
}

} // namespace
