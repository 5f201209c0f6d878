#pragma once

// The routing lines of the matrix page: pure geometry over the paint box.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// One routed input-output pair: its line from the input row at the left
// edge to the output row at the right edge, in the input's colour.
struct MatrixLine
{
    int Input = 0;  // 0..3
    int Output = 0; // 0..3 (Out1..Out4)
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    uint32_t Rgb = 0; // 0xRRGGBB
    bool operator==(const MatrixLine &) const = default;
};

// The row centre of input or output k (0..3) on a window `extraHeight`
// pixels taller than its design.
int MatrixRowY(int k, int extraHeight);
// The colour of input k's lines: purple, olive, teal, maroon.
uint32_t MatrixLineRgb(int input);
// Every routed pair, input by input and output by output: masks[j] is the
// input mask of output j (bit i for input i).
std::vector<MatrixLine> MatrixLines(const std::array<uint16_t, 4> &masks, int width, int extraHeight);
