/*
 * Turns the four output masks into line segments: each set bit i of masks[j] gives a line from
 * input i's point to output j's point, in input i's colour.
 */
#include "editor/mainwindow/matrixlines.h"

uint32_t MatrixLineRgb(int input)
{
    static constexpr uint32_t colours[] = {0x800080, 0x808000, 0x008080, 0x800000};
    // `input & 3` keeps any index within the four colours, so 5 gives the second colour.
    return colours[input & 3];
}

std::vector<MatrixLine> MatrixLines(const std::array<uint16_t, 4> &masks, const std::array<QPoint, 4> &from,
                                    const std::array<QPoint, 4> &to)
{
    std::vector<MatrixLine> lines;
    // Input-major order: all of input 0's lines come first.
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            if (masks[j] & (1u << i))
                lines.push_back({int(i), int(j), from[i].x(), from[i].y(), to[j].x(), to[j].y(),
                                 MatrixLineRgb(int(i))});
    return lines;
}
