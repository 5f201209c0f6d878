#include "controls/plot/labelplacement.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace labelplacement {

namespace {

long long VisibleArea(const QRect &box, const QRect &page)
{
    const QRect v = box & page;
    return v.isEmpty() ? 0 : static_cast<long long>(v.width()) * v.height();
}

bool Clears(const QRect &box, const std::vector<const QRect *> &obstacles, const QRect &page)
{
    return std::none_of(obstacles.begin(), obstacles.end(),
                        [&](const QRect *o) { return Meets(box, *o, page); });
}

} // namespace

QRect WithGap(const QRect &a)
{
    return a.adjusted(-GapX, -GapY, GapX, GapY);
}

bool Meets(const QRect &a, const QRect &b, const QRect &page)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return !(WithGap(a) & b & page).isEmpty();
}

std::vector<Placed> Place(const std::vector<QRect> &fixed, const std::vector<Label> &labels, const QRect &page,
                          int reach)
{
    std::vector<Placed> out(labels.size());
    std::vector<QRect> placed;
    placed.reserve(labels.size());
    std::vector<const QRect *> obstacles;
    std::vector<int> dxs, dys;
    std::vector<QPoint> shifts;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const QRect &box = labels[i].box;
        obstacles.clear();
        for (std::size_t k = 0; k < fixed.size(); ++k)
            if (int(k) != labels[i].own)
                obstacles.push_back(&fixed[k]);
        for (const QRect &p : placed)
            obstacles.push_back(&p);
        if (box.isEmpty() || Clears(box, obstacles, page)) {
            out[i] = {QPoint(), true};
            placed.push_back(box);
            continue;
        }
        // The least shift has each of its two parts either zero or bringing
        // an edge of the box up to an edge of an obstacle (with the gap).
        const QRect near = box.adjusted(-reach, -reach, reach, reach);
        dxs.assign(1, 0);
        dys.assign(1, 0);
        for (const QRect *o : obstacles) {
            if (o->isEmpty() || !near.intersects(*o))
                continue;
            dxs.push_back(o->left() - GapX - 1 - box.right());
            dxs.push_back(o->right() + GapX + 1 - box.left());
            dys.push_back(o->top() - GapY - 1 - box.bottom());
            dys.push_back(o->bottom() + GapY + 1 - box.top());
        }
        shifts.clear();
        for (int dx : dxs)
            for (int dy : dys)
                if (std::abs(dx) <= reach && std::abs(dy) <= reach)
                    shifts.emplace_back(dx, dy);
        auto order = [](const QPoint &s) {
            return std::make_tuple(s.x() * s.x() + s.y() * s.y(), std::abs(s.x()), s.y(), s.x());
        };
        std::sort(shifts.begin(), shifts.end(),
                  [&order](const QPoint &a, const QPoint &b) { return order(a) < order(b); });
        shifts.erase(std::unique(shifts.begin(), shifts.end()), shifts.end());
        const long long seen = VisibleArea(box, page);
        out[i] = {QPoint(), false};
        for (const QPoint &s : shifts) {
            const QRect moved = box.translated(s);
            if (VisibleArea(moved, page) >= seen && Clears(moved, obstacles, page)) {
                out[i] = {s, true};
                break;
            }
        }
        placed.push_back(box.translated(out[i].shift));
    }
    return out;
}

} // namespace labelplacement
