// The inputs the fuzzers found faults with, kept in fuzz/regressions/<harness>/,
// run through the same checks as under libFuzzer: one table per reader.
// Set QYRETH_FUZZ_INPUTS to run them over another folder laid out the same way.
#include "FuzzCheck.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class FuzzRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzRegression, KeptInputsPassTheChecks) {
    fuzzcheck::initOnce();
    const fuzzcheck::Harness* harness = fuzzcheck::findHarness(GetParam());
    ASSERT_NE(harness, nullptr);
    // The empty input always; then every kept input.
    EXPECT_EQ(harness->check({}), "") << "(empty input)";
    const QString root = qEnvironmentVariableIsSet("QYRETH_FUZZ_INPUTS")
                             ? qEnvironmentVariable("QYRETH_FUZZ_INPUTS")
                             : QStringLiteral(QYRETH_FUZZ_REGRESSIONS);
    const QDir dir(root + QLatin1Char('/') + QString::fromStdString(GetParam()));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const std::string bytes = fuzzcheck::readFile(dir.filePath(name).toStdString());
        EXPECT_EQ(harness->check(bytes), "") << name.toStdString();
    }
}

std::vector<std::string> harnessNames() {
    std::vector<std::string> names;
    for (const auto& h : fuzzcheck::harnesses())
        names.emplace_back(h.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegression, ::testing::ValuesIn(harnessNames()),
                         [](const auto& info) { return info.param; });

} // namespace
