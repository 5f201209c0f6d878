#include "controls/plot/textcut.h"

#include <algorithm>
#include <vector>

namespace textcut {

namespace {

// A summed-area table of a 0/1 map of w x h, one row and column larger.
class Sums
{
public:
    Sums(int w, int h)
        : m_w(w + 1),
          m_sum(std::size_t(w + 1) * std::size_t(h + 1), 0)
    {
    }
    void Build(const std::vector<unsigned char> &on, int w, int h)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                at(x + 1, y + 1) = on[std::size_t(y) * std::size_t(w) + std::size_t(x)] + at(x, y + 1) +
                                   at(x + 1, y) - at(x, y);
    }
    // How many are on in columns x0..x1 - 1 and rows y0..y1 - 1.
    int Count(int x0, int y0, int x1, int y1) const { return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0); }

private:
    int &at(int x, int y) { return m_sum[std::size_t(y) * std::size_t(m_w) + std::size_t(x)]; }
    int at(int x, int y) const { return m_sum[std::size_t(y) * std::size_t(m_w) + std::size_t(x)]; }
    int m_w;
    std::vector<int> m_sum;
};

} // namespace

void CutOut(QImage &layer, const QRegion &cuts, int thickness, int reach, int crumb)
{
    if (layer.isNull() || cuts.isEmpty())
        return;
    // In the layer's own pixels, whatever pixel ratio it is drawn at.
    for (const QRect &r : cuts &layer.rect())
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(layer.scanLine(y));
            std::fill(line + r.left(), line + r.right() + 1, QRgb(0));
        }
    const int w = layer.width(), h = layer.height(), t = std::max(1, thickness);
    if (t == 1)
        return;
    const auto inkedAt = [&layer](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb *>(layer.constScanLine(y))[x]) > 0;
    };
    // Whether a pixel within `reach` of a cut lies in a solid square depends
    // only on the ink within `t` of it: each cut is judged on the tables of
    // that neighbourhood alone, against the layer as the cuts left it, and
    // what is too thin is cleared only once every cut is judged.
    std::vector<QPoint> thin;
    for (const QRect &cut : cuts) {
        const QRect near = cut.adjusted(-reach, -reach, reach, reach) & layer.rect();
        const QRect area = near.adjusted(-t, -t, t, t) & layer.rect();
        if (near.isEmpty())
            continue;
        const int aw = area.width(), ah = area.height();
        std::vector<unsigned char> inked(std::size_t(aw) * std::size_t(ah), 0);
        for (int y = 0; y < ah; ++y)
            for (int x = 0; x < aw; ++x)
                inked[std::size_t(y) * std::size_t(aw) + std::size_t(x)] = inkedAt(area.left() + x, area.top() + y);
        // The top-left corners of the solid squares, then whether a pixel
        // lies in one of them.
        Sums ink(aw, ah);
        ink.Build(inked, aw, ah);
        std::vector<unsigned char> corner(inked.size(), 0);
        for (int y = 0; y + t <= ah; ++y)
            for (int x = 0; x + t <= aw; ++x)
                corner[std::size_t(y) * std::size_t(aw) + std::size_t(x)] = ink.Count(x, y, x + t, y + t) == t * t;
        Sums corners(aw, ah);
        corners.Build(corner, aw, ah);
        for (int y = near.top() - area.top(); y <= near.bottom() - area.top(); ++y)
            for (int x = near.left() - area.left(); x <= near.right() - area.left(); ++x) {
                if (!inked[std::size_t(y) * std::size_t(aw) + std::size_t(x)])
                    continue;
                const int x0 = std::max(0, x - t + 1), y0 = std::max(0, y - t + 1);
                if (corners.Count(x0, y0, x + 1, y + 1) == 0)
                    thin.emplace_back(area.left() + x, area.top() + y);
            }
    }
    for (const QPoint &at : thin)
        reinterpret_cast<QRgb *>(layer.scanLine(at.y()))[at.x()] = 0;
    // Then every piece left near a cut that is smaller than a crumb, followed
    // wherever it goes in the layer.
    QRegion near;
    for (const QRect &r : cuts)
        near += r.adjusted(-reach, -reach, reach, reach);
    near &= layer.rect();
    std::vector<unsigned char> seen(std::size_t(w) * std::size_t(h), 0);
    std::vector<int> stack, piece;
    for (const QRect &r : near)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const int start = y * w + x;
                if (!inkedAt(x, y) || seen[std::size_t(start)])
                    continue;
                seen[std::size_t(start)] = 1;
                stack.assign(1, start);
                piece.clear();
                while (!stack.empty()) {
                    const int at = stack.back();
                    stack.pop_back();
                    piece.push_back(at);
                    const int px = at % w, py = at / w;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = px + dx, ny = py + dy;
                            if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                                continue;
                            const int next = ny * w + nx;
                            if (!seen[std::size_t(next)] && inkedAt(nx, ny)) {
                                seen[std::size_t(next)] = 1;
                                stack.push_back(next);
                            }
                        }
                }
                if (int(piece.size()) < crumb)
                    for (int at : piece)
                        reinterpret_cast<QRgb *>(layer.scanLine(at / w))[at % w] = 0;
            }
}

} // namespace textcut
