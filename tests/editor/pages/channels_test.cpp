/*
 * Checks the mapping between page-button numbers, Page values and processor channel numbers, and
 * how channel numbers split into input and output wrappers. Each table row is checked both ways: a
 * number that finds a page must come back from PageNumber, and a channel that makes a wrapper must
 * come back from Channel().
 */
#include <gtest/gtest.h>

#include "editor/pages/channels.h"

// The numbers are those of the page buttons and of the processor's channels,
// written out here from the window's bar and the image's channel order.
TEST(Channels, PagesAndNumbersConvertBothWays)
{
    // Numbers 4 to 12 map to pages in the bar's order, with 4 to 7 being the four output pages; 3,
    // 13 and -1 have no page, so only the forward lookup is checked for them.
    const struct
    {
        int number;
        std::optional<Page> page;
    } cases[] = {
        {3, std::nullopt},
        {4, Page::Out1},
        {7, Page::Out4},
        {8, Page::Comp},
        {9, Page::Delay},
        {10, Page::Gain},
        {11, Page::Matrix},
        {12, Page::Gate},
        {13, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PageOf(c.number), c.page) << c.number;
        if (c.page) {
            EXPECT_EQ(PageNumber(*c.page), c.number);
        }
    }
}

// Channels 0 to 3 are inputs whose index equals the channel, and 4 to 7 are outputs whose index is
// the channel minus four (7 gives output 3); 8 and -1 are neither.
TEST(Channels, ChannelNumbersSplitIntoInputsAndOutputs)
{
    const struct
    {
        int channel;
        int input;  // -1: no input
        int output; // -1: no output
    } cases[] = {
        {-1, -1, -1},
        {0, 0, -1},
        {3, 3, -1},
        {4, -1, 0},
        {7, -1, 3},
        {8, -1, -1},
    };
    for (const auto &c : cases) {
        const auto in = InputChannel::FromChannel(c.channel);
        const auto out = OutputChannel::FromChannel(c.channel);
        EXPECT_EQ(in ? in->Index() : -1, c.input) << c.channel;
        EXPECT_EQ(out ? out->Index() : -1, c.output) << c.channel;
        if (in) {
            EXPECT_EQ(in->Channel(), c.channel);
        }
        if (out) {
            EXPECT_EQ(out->Channel(), c.channel);
        }
    }
}

// An output's own page is the button of its index, so index 3 is Out4; a page that belongs to no
// single output, such as Comp, gives no output.
TEST(Channels, AnOutputsPageIsTheButtonOfItsNumber)
{
    EXPECT_EQ(OutputChannel(0).OwnPage(), Page::Out1);
    EXPECT_EQ(OutputChannel(3).OwnPage(), Page::Out4);
    EXPECT_EQ(OutputChannel::FromPage(Page::Out2), OutputChannel(1));
    EXPECT_EQ(OutputChannel::FromPage(Page::Comp), std::nullopt);
}
