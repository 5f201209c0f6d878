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

// How far a box lies from a point, squared (0 when the point is in it).
long long Distance2(const QRect &box, const QPoint &p)
{
    const long long dx = p.x() < box.left() ? box.left() - p.x() : p.x() > box.right() ? p.x() - box.right()
                                                                                       : 0;
    const long long dy = p.y() < box.top() ? box.top() - p.y() : p.y() > box.bottom() ? p.y() - box.bottom()
                                                                                      : 0;
    return dx * dx + dy * dy;
}

// Whether `box` lies nearer the centre of fixed box `own` than the centre of
// any other of `anchors`.
bool Nearest(const QRect &box, int own, const std::vector<int> &anchors, const std::vector<QRect> &fixed)
{
    if (own < 0 || own >= int(fixed.size()))
        return true;
    const long long mine = Distance2(box, fixed[std::size_t(own)].center());
    return std::all_of(anchors.begin(), anchors.end(), [&](int a) {
        return a == own || Distance2(box, fixed[std::size_t(a)].center()) > mine;
    });
}

// The shift that moves [from, to] into [lo, hi], the least one; one that puts
// `from` on `lo` where the span is longer than the room.
int MoveIn(int from, int to, int lo, int hi)
{
    if (to - from > hi - lo || from < lo)
        return lo - from;
    return to > hi ? hi - to : 0;
}

} // namespace

QRect Beside(const QRect &box, int handleX, const QRect &page)
{
    if (box.isEmpty() || page.isEmpty())
        return box;
    QRect out = box;
    if (box.left() < page.left() || box.right() > page.right()) {
        // The handle's other side: the box mirrored about its column.
        const QRect mirrored(QPoint(2 * handleX - box.right(), box.top()), box.size());
        if (mirrored.left() >= page.left() && mirrored.right() <= page.right())
            out = mirrored;
        else
            out.translate(MoveIn(box.left(), box.right(), page.left(), page.right()), 0);
    }
    out.translate(0, MoveIn(out.top(), out.bottom(), page.top(), page.bottom()));
    return out;
}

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
    // The fixed boxes labels belong to: a label kept near its own stays
    // nearer it than any of these.
    std::vector<int> anchors;
    for (const Label &l : labels)
        if (l.own >= 0 && std::find(anchors.begin(), anchors.end(), l.own) == anchors.end())
            anchors.push_back(l.own);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const QRect &box = labels[i].box;
        obstacles.clear();
        for (std::size_t k = 0; k < fixed.size(); ++k)
            if (int(k) != labels[i].own)
                obstacles.push_back(&fixed[k]);
        for (const QRect &p : placed)
            obstacles.push_back(&p);
        const bool nearOwn = !labels[i].keepNear || Nearest(box, labels[i].own, anchors, fixed);
        if (box.isEmpty() || (nearOwn && Clears(box, obstacles, page))) {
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
        // Near its own box where it can be; then anywhere clear.
        for (int pass = labels[i].keepNear ? 0 : 1; pass < 2 && !out[i].clear; ++pass)
            for (const QPoint &s : shifts) {
                const QRect moved = box.translated(s);
                if (VisibleArea(moved, page) >= seen && Clears(moved, obstacles, page) &&
                    (pass == 1 || Nearest(moved, labels[i].own, anchors, fixed))) {
                    out[i] = {s, true};
                    break;
                }
            }
        placed.push_back(box.translated(out[i].shift));
    }
    return out;
}

} // namespace labelplacement
