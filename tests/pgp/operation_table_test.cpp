// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tarn-pgp/operation_table.h"

namespace tarn::pgp {
namespace {

// Looks up each Operation value from 0 to Help through RowFor and finds its row in the help text,
// then walks the table itself for repeats.
TEST(OperationTable, EveryOperationHasOneRowWithAHandlerAndHelp) {
    const std::string help = HelpText();
    // Help must stay the last value and the values must have no gaps, or an operation would go
    // unchecked.
    for (int value = 0; value <= static_cast<int>(Operation::Help); ++value) {
        const auto operation = static_cast<Operation>(value);
        SCOPED_TRACE(value);
        const OperationRow* row = RowFor(operation);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->operation, operation);
        EXPECT_NE(row->handler, nullptr);
        EXPECT_NE(help.find(std::string("  ") + row->pgpWords + "\n      " + row->gnupg + "\n"),
                  std::string::npos);
    }
    // RowFor returns a single row, so a second one for the same operation would not show in the
    // loop above.
    std::set<Operation> seen;
    for (const OperationRow& row : OperationTable()) {
        EXPECT_TRUE(seen.insert(row.operation).second)
            << "two rows for operation " << static_cast<int>(row.operation);
    }
}

TEST(OperationTable, AnOperationWithoutARowIsNoRow) {
    EXPECT_EQ(RowFor(static_cast<Operation>(static_cast<int>(Operation::Help) + 1)), nullptr);
}

}  // namespace
}  // namespace tarn::pgp
