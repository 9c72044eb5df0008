/*
 * Checks three promises of the row store, with an array of three strings as the row: an unwritten
 * row reads as empty, a reference to a row survives later writes, and a copy shares no rows with
 * its source. Rows that must stay unwritten are read through a const reference, which selects the
 * const indexing.
 */
#include "core/row_store.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace lumor {
namespace {

using Row = std::array<std::string, 3>;

TEST(RowStore, RowsReadBeforeTheyAreWrittenAreEmptyAndWritingOneKeepsTheOthers) {
    RowStore<Row> store(100);
    const RowStore<Row>& reading = store;
    EXPECT_EQ(store.size(), 100u);
    for (std::size_t i : {0u, 1u, 50u, 99u}) EXPECT_EQ(reading[i], Row{}) << i;

    store[40][1] = "KC";
    EXPECT_EQ(reading[40][1], "KC");
    for (std::size_t i : {0u, 39u, 41u, 99u}) EXPECT_EQ(reading[i], Row{}) << i;
    store[2][0] = "O";
    EXPECT_EQ(reading[2][0], "O");
    EXPECT_EQ(reading[40][1], "KC");
}

TEST(RowStore, AReferenceToARowStaysValidWhileLaterRowsAreMade) {
    RowStore<Row> store(10000);
    std::string& first = store[0][0];
    first = "WC";
    const std::string* where = &first;
    // Each write past the rows made so far makes more of them.
    for (std::size_t i = 1; i < 10000; i += 7) store[i][2] = "-";
    // The loop ends at index 9997 (1 + 7 * 1428), so the last row needs a write of its own.
    store[9999][2] = "-";
    EXPECT_EQ(&store[0][0], where);
    EXPECT_EQ(*where, "WC");
}

TEST(RowStore, ACopyHoldsTheSameRowsAndChangesApart) {
    RowStore<Row> store(50);
    store[3][0] = "HA";
    RowStore<Row> copy = store;
    // Taken before row 49 is written, so that rows moved by that write would show as a changed
    // address.
    std::string& kept = copy[3][0];
    copy[49][2] = "O";  // the copy makes its rows in room of its own
    EXPECT_EQ(&copy[3][0], &kept);
    EXPECT_EQ(kept, "HA");
    copy[3][0] = "LC";
    EXPECT_EQ(store[3][0], "HA");
    const RowStore<Row>& original = store;
    EXPECT_EQ(original[49], Row{});

    RowStore<Row> assigned(5);
    // The target starts with 5 rows, so assignment has to bring the size along as well as the
    // contents.
    assigned = copy;
    EXPECT_EQ(assigned.size(), 50u);
    EXPECT_EQ(assigned[3][0], "LC");
    EXPECT_EQ(assigned[49][2], "O");
}

}  // namespace
}  // namespace lumor
