#include "editor/mainwindow/matrixlines.h"

int MatrixRowY(int k, int extraHeight)
{
    static constexpr int design[] = {14, 75, 136, 197};
    return design[k & 3] + k * (extraHeight / 4);
}

uint32_t MatrixLineRgb(int input)
{
    static constexpr uint32_t colours[] = {0x800080, 0x808000, 0x008080, 0x800000};
    return colours[input & 3];
}

std::vector<MatrixLine> MatrixLines(const std::array<uint16_t, 4> &masks, int width, int extraHeight)
{
    std::vector<MatrixLine> lines;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (masks[std::size_t(j)] & (1u << i))
                lines.push_back({i, j, 0, MatrixRowY(i, extraHeight), width, MatrixRowY(j, extraHeight),
                                 MatrixLineRgb(i)});
    return lines;
}
