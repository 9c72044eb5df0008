/*
 * Starts the whole form and checks that the last six program changes sent are those for channels 0
 * to 5, in channel order.
 */
#include <gtest/gtest.h>

#include "support/form_fixture.h"

namespace lumor::test {

TEST(Startup, SendsTheStartupProgramsOnChannelsZeroToFive) {
    FormFixture f;
    f.start();
    std::vector<std::uint32_t> programs;
    // The status is the low byte of a message; masking with 0xF0 drops its channel.
    for (auto m : f.takeSent())
        if ((m & 0xF0) == 0xC0) programs.push_back(m);
    ASSERT_GE(programs.size(), 6u);
    std::vector<std::uint32_t> last(programs.end() - 6, programs.end());
    EXPECT_EQ(last, (std::vector<std::uint32_t>{msg(0xC0, 49, 0), msg(0xC1, 9, 0), msg(0xC2, 54, 0),
                                                 msg(0xC3, 2, 0), msg(0xC4, 25, 0), msg(0xC5, 7, 0)}));
}

}  // namespace lumor::test
