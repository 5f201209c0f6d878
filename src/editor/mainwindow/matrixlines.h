#pragma once

// The routing lines of the matrix page: pure geometry over the paint box.

#include <QPoint>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// One routed input-output pair: its line from where it leaves the input's row
// to where it meets the output's row, in the input's colour.
struct MatrixLine
{
    int Input = 0;  // 0..3
    int Output = 0; // 0..3 (Out1..Out4)
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    uint32_t Rgb = 0; // 0xRRGGBB
    bool operator==(const MatrixLine &) const = default;
};

// The colour of input k's lines: purple, olive, teal, maroon.
uint32_t MatrixLineRgb(int input);
// Every routed pair, input by input and output by output: masks[j] is the
// input mask of output j (bit i for input i); input i's lines leave its row
// at from[i] and output j's lines reach its row at to[j].
std::vector<MatrixLine> MatrixLines(const std::array<uint16_t, 4> &masks, const std::array<QPoint, 4> &from,
                                    const std::array<QPoint, 4> &to);
