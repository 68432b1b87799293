/*
 * Checks, case by case, how children of given sizes are split into rows with a gap of 6, and how
 * large the rows are together.
 */
#include "FlowRows.h"

#include <gtest/gtest.h>

namespace {

struct FlowCase {
    const char* name;
    // No value means no limit, so all children share one row.
    std::optional<qreal> width;
    QList<QSizeF> sizes;
    QList<QList<qsizetype>> rows;
    QSizeF size;
};

class FlowRowsTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(FlowRowsTest, WrapsAtTheWidthAndMeasuresTheRows)
{
    const FlowCase& c = GetParam();
    const QList<FlowRows::Row> rows = FlowRows::rows(c.width, c.sizes, 6);
    QList<QList<qsizetype>> indices;
    for (const FlowRows::Row& row : rows)
        indices.append(row.indices);
    EXPECT_EQ(indices, c.rows);
    EXPECT_EQ(FlowRows::size(rows, 6), c.size);
}

// In tooWideAfterAnother, 30 + 6 + 120 = 156 is more than 100, so the second child wraps; the
// height is 20 + 6 + 20 = 46.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowRowsTest,
    ::testing::Values(
        // 100 + 6 + 120 fits 226 exactly; the third starts a row.
        FlowCase{"exactFit", 226, {{100, 20}, {120, 20}, {90, 24}}, {{0, 1}, {2}}, {226, 20 + 6 + 24}},
        FlowCase{"noWidth", std::nullopt, {{100, 20}, {120, 20}, {90, 20}}, {{0, 1, 2}}, {322, 20}},
        FlowCase{"noChildren", 226, {}, {}, {0, 0}},
        FlowCase{"tooWideAlone", 50, {{80, 20}}, {{0}}, {80, 20}},
        FlowCase{"tooWideAfterAnother", 100, {{30, 20}, {120, 20}}, {{0}, {1}}, {120, 46}},
        FlowCase{"tallestSetsRowHeight", 300, {{40, 20}, {40, 28}}, {{0, 1}}, {86, 28}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
