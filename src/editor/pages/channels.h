#pragma once

#include <optional>

// The pages of the main window and the channels of the processor as types.
// The parameter image and the protocol number the channels 0..7 (the inputs
// 0..3, the outputs 4..7) and the pages keep the numbers of their buttons
// (the outputs' pages 4..7, then compressor, delay, gain, routing, gate);
// every conversion between the numbers and the types is here.

// A page of the main window.
enum class Page {
    Out1 = 4,
    Out2 = 5,
    Out3 = 6,
    Out4 = 7,
    Comp = 8,
    Delay = 9,
    Gain = 10,
    Matrix = 11,
    Gate = 12,
};

// The number of a page's button (4..12).
constexpr int PageNumber(Page page)
{
    return int(page);
}

// The page of a button number; none for a number that is no page.
constexpr std::optional<Page> PageOf(int number)
{
    if (number < PageNumber(Page::Out1) || number > PageNumber(Page::Gate))
        return std::nullopt;
    return Page(number);
}

// One of the four inputs, A..D.
class InputChannel
{
public:
    // Input `index` (0..3); a caller passes only numbers in range.
    constexpr explicit InputChannel(int index)
        : m_index(index)
    {
    }
    // The input of a channel number; none for an output or a number out of
    // range.
    static constexpr std::optional<InputChannel> FromChannel(int channel)
    {
        if (channel < 0 || channel > 3)
            return std::nullopt;
        return InputChannel(channel);
    }

    // 0..3, the place among the inputs.
    constexpr int Index() const { return m_index; }
    // The channel number of the image and the protocol (0..3).
    constexpr int Channel() const { return m_index; }

    constexpr bool operator==(const InputChannel &) const = default;

private:
    int m_index;
};

// One of the four outputs, 1..4.
class OutputChannel
{
public:
    // Output `index` (0..3); a caller passes only numbers in range.
    constexpr explicit OutputChannel(int index)
        : m_index(index)
    {
    }
    // The output of a channel number; none for an input or a number out of
    // range.
    static constexpr std::optional<OutputChannel> FromChannel(int channel)
    {
        if (channel < 4 || channel > 7)
            return std::nullopt;
        return OutputChannel(channel - 4);
    }
    // The output whose page this is; none for the other pages.
    static constexpr std::optional<OutputChannel> FromPage(Page page)
    {
        return FromChannel(PageNumber(page));
    }

    // 0..3, the place among the outputs.
    constexpr int Index() const { return m_index; }
    // The channel number of the image and the protocol (4..7).
    constexpr int Channel() const { return m_index + 4; }
    // The output's own page.
    constexpr Page OwnPage() const { return Page(PageNumber(Page::Out1) + m_index); }

    constexpr bool operator==(const OutputChannel &) const = default;

private:
    int m_index;
};
