/*
 * LayoutFor turns a window size into a list of geometry changes for named controls. It measures
 * how far each axis is above the design size, and only on such an axis does it run Vertical or
 * Horizontal, which add entries to the WindowLayout's vector through a Builder. Each entry sets
 * only the fields it names, and one control can get several entries; ChangeFor merges them in
 * order and Applied lays the result over the control's current rectangle. ScrollBarsFor and
 * OpeningSize use the same design constants to choose the scroll bars and the opening size.
 */
#include "editor/mainwindow/layout.h"

#include <array>
#include <span>

namespace {

// Suffixes of the rzgFft and rzgParam names, one per page, so that the boxes of every page move
// and grow alike.
const std::array<const char *, 9> PageNames = {"Out1", "Out2", "Out3", "Out4", "Comp",
                                               "Delay", "Gain", "Matrix", "Gate"};
const std::array<const char *, 4> Inputs = {"A", "B", "C", "D"};
const std::array<const char *, 4> Outputs = {"1", "2", "3", "4"};

// Appends one GeometryChange per call, setting only the named fields; two calls for the same name
// give two entries, which ChangeFor merges later.
class Builder
{
public:
    explicit Builder(std::vector<GeometryChange> &out)
        : m_out(out) {}
    GeometryChange &Add(const QString &name)
    {
        // Every entry starts with all four fields unset, so Applied keeps the control's own value
        // wherever a setter sets nothing.
        m_out.push_back(GeometryChange{name, {}, {}, {}, {}});
        // The reference points into the vector and is only valid until the next push_back, which
        // is why each setter fills its fields straight away.
        return m_out.back();
    }
    void Left(const QString &n, int v) { Add(n).Left = v; }
    void Top(const QString &n, int v) { Add(n).Top = v; }
    void Width(const QString &n, int v) { Add(n).Width = v; }
    void Height(const QString &n, int v) { Add(n).Height = v; }
    void LeftWidth(const QString &n, int l, int w)
    {
        auto &c = Add(n);
        c.Left = l;
        c.Width = w;
    }
    void TopHeight(const QString &n, int t, int h)
    {
        auto &c = Add(n);
        c.Top = t;
        c.Height = h;
    }

private:
    std::vector<GeometryChange> &m_out;
};

// Joins two ASCII parts, for example N("rzgFft", "Gain") gives "rzgFftGain"; the default empty
// suffix returns the prefix alone, which the meter loops use for the large meter.
QString N(const char *prefix, const char *suffix = "")
{
    return QLatin1String(prefix) + QLatin1String(suffix);
}

// H is the window's height above the design height, 0 or more; each value is a constant plus H or
// a share of H.
void Vertical(Builder &b, int H)
{
    b.Height(QStringLiteral("rzgMain"), H + 629);
    for (const char *page : PageNames) {
        b.Height(N("rzgFft", page), H + 284);
        b.Top(N("rzgParam", page), H + 292);
    }
    b.Height(QStringLiteral("fftDrawGainOut"), H + 255);
    for (const char *o : Outputs)
        b.Height(N("fftDrawOut", o), H + 255);
    b.Height(QStringLiteral("ipComp"), H + 230);
    b.Height(QStringLiteral("ipGate"), H + 230);
    b.Height(QStringLiteral("plFftDelayOut"), H + 234);
    // The top moves down by an eighth of H while the height grows by all of H: with H = 80, the
    // top is 51 and the height is 290.
    b.TopHeight(QStringLiteral("pbMatrix"), H / 8 + 41, H + 210);

    static const std::array<const char *, 9> compScales = {
        "lbLimitCompOut", "lbClipCompOut", "lb12CompOut", "lb5CompOut", "lb0CompOut",
        "lbN5CompOut", "lbN15CompOut", "lbN30CompOut", "lbN60CompOut"};
    // Pairs by index with compScales: scale label k (from 1) goes to k * H / 9 plus its base, so
    // the marks spread evenly over the grown meter; with H = 90 the first comp label is at 45 and
    // the ninth at 312.
    static const std::array<int, 9> compBase = {35, 58, 81, 105, 128, 151, 175, 198, 222};
    static const std::array<const char *, 9> gateScales = {
        "lbClipGateIn", "lb12GateIn", "lb5GateIn", "lb0GateIn", "lbN5GateIn",
        "lbN15GateIn", "lbN20GateIn", "lbN30GateIn", "lbN60GateIn"};
    static const std::array<int, 9> gateBase = {36, 59, 82, 105, 129, 152, 175, 198, 222};

    // The large meter (no suffix) and the meter of each channel.
    std::array<const char *, 5> outSuffix = {"", "1", "2", "3", "4"};
    std::array<const char *, 5> inSuffix = {"", "A", "B", "C", "D"};
    for (const char *s : outSuffix) {
        b.Height(N("plLevelCompOut", s), H + 247);
        // The bar moves down by H / 9 and grows by 8 * H / 9, so its bottom moves by about H: with
        // H = 90, the top is 65 and the height 265.
        b.TopHeight(N("pbLevelCompOut", s), H / 9 + 55, 8 * H / 9 + 185);
        b.Height(N("pbLimitCompOut", s), H / 9 + 22);
        for (int k = 1; k <= 9; ++k)
            b.Top(N(compScales[size_t(k - 1)], s), k * H / 9 + compBase[size_t(k - 1)]);
    }
    for (const char *s : inSuffix) {
        b.Height(N("plLevelGateIn", s), H + 247);
        b.TopHeight(N("pbLevelGateIn", s), H / 9 + 32, 8 * H / 9 + 208);
        for (int k = 1; k <= 9; ++k)
            b.Top(N(gateScales[size_t(k - 1)], s), k * H / 9 + gateBase[size_t(k - 1)]);
    }
    for (int n = 1; n <= 4; ++n) {
        const char *o = Outputs[size_t(n - 1)];
        // Delay row n moves down by H / 4 per row plus 55 pixels per earlier row: with H = 100,
        // row 1 has base 25 and row 3 has base 185.
        const int base = H / 4 * n + 55 * (n - 1);
        b.Top(N("imDelayOut", o), base + 19);
        b.Top(N("lbDelayLineOut", o), base + 8);
        b.Top(N("lbDelayShowOut", o), base + 24);
    }
    for (int k = 0; k < 4; ++k) {
        // Input row k and output row k get the same top: with H = 100, row 0 is at 55 and row 3 at
        // 80 + 183 + 35 = 298.
        const int top = H / 5 * (k + 1) + 61 * k + 35;
        b.Top(N("plMatrixIn", Inputs[size_t(k)]), top);
        b.Top(N("plMatrixOut", Outputs[size_t(k)]), top);
    }
    b.Height(QStringLiteral("imLeftUpBase"), H + 256);
    b.Height(QStringLiteral("imRightUpBase"), H + 256);
    // The lower corner images move down by the same H + 256 that the upper ones grow to, so each
    // pair stays joined.
    b.Top(QStringLiteral("imLeftDownBase"), H + 256);
    b.Top(QStringLiteral("imRightDownBase"), H + 256);
    b.Top(QStringLiteral("rzgPreset"), H + 626);
}

// W is the window's width above the design width, 0 or more; widths mostly grow by W, and
// positions move by a half or a third of W.
void Horizontal(Builder &b, int W)
{
    b.Left(QStringLiteral("rzbMenuLink"), W + 1040);
    b.Width(QStringLiteral("rzgFunction"), W + 1115);
    b.Width(QStringLiteral("rzgMain"), W + 1112);
    for (const char *page : PageNames) {
        b.Width(N("rzgFft", page), W + 1112);
        b.Left(N("rzgParam", page), W / 2 + 20);
    }
    b.LeftWidth(QStringLiteral("fftDrawGainOut"), 19, W + 1061);
    for (const char *o : Outputs)
        b.Width(N("fftDrawOut", o), W + 1070);
    b.LeftWidth(QStringLiteral("rzgFftShowChOut"), W / 2 + 174, W + 898);
    b.Left(QStringLiteral("lbFftGainOut"), 80);
    for (const char *o : Outputs) {
        b.Left(N("rzgFftShowChOut", o), W / 2 + 420);
        b.Left(N("vrbEqBypassOut", o), W + 776);
        b.Left(N("vrbEqResetOut", o), W + 857);
        b.Left(N("vrbEqShowAllOut", o), W + 934);
        b.Width(N("lbDelayLineOut", o), W + 1005);
    }
    b.Width(QStringLiteral("plFftDelayOut"), W + 1055);
    b.Width(QStringLiteral("lbFftDelayOut"), W + 1055);
    // These names have no suffix, so they go straight into QLatin1String without N.
    for (const char *n : {"ipComp", "lbCompName", "ipGate", "lbGateName"})
        b.Width(QLatin1String(n), W + 800);
    b.LeftWidth(QStringLiteral("pbMatrix"), W / 3 + 390, W / 3 + 120);
    b.Left(QStringLiteral("lbIp"), W + 810);
    b.Left(QStringLiteral("rzcIpAddress"), W + 840);
    b.Left(QStringLiteral("sbIpScan"), W + 975);
    for (int k = 0; k < 4; ++k) {
        // The four channels' meters stay 53 pixels apart and move right together by all of W.
        b.Left(N("plLevelGateIn", Inputs[size_t(k)]), W + 871 + 53 * k);
        b.Left(N("plLevelCompOut", Outputs[size_t(k)]), W + 871 + 53 * k);
    }
    static const std::array<const char *, 4> inBlocks = {"Gain", "Gate", "Phase", "Mute"};
    static const std::array<int, 4> inBase = {80, 146, 213, 280};
    static const std::array<const char *, 6> outBlocks = {"Peq", "Gain", "Comp", "Phase", "Delay", "Mute"};
    static const std::array<int, 6> outBase = {68, 134, 201, 267, 333, 400};
    // A matrix row's blocks: block k (from 1) of `parts` at W / 3 * k / parts
    // plus its base, its label and its panel both `width` wide.
    const auto placeBlocks = [&](std::span<const char *const> blocks, std::span<const int> bases, int parts,
                                 const QString &channel, int width) {
        for (size_t k = 1; k <= blocks.size(); ++k) {
            // W / 3 is truncated before it is multiplied by k: with W = 300 and parts = 5, input
            // block 2 is at 100 * 2 / 5 + 146 = 186.
            const int left = W / 3 * int(k) / parts + bases[k - 1];
            const QString block = QLatin1String(blocks[k - 1]) + channel;
            b.LeftWidth(QStringLiteral("lbMatrix") + block, left, width);
            b.LeftWidth(QStringLiteral("spMatrix") + block, left, width);
        }
    };
    for (const char *x : Inputs) {
        b.Width(N("plMatrixIn", x), W / 3 + 340);
        b.LeftWidth(N("lbMatrixNameIn", x), 0, W / 18 + 70);
        b.LeftWidth(N("lbMatrixChNameIn", x), 0, W / 18 + 70);
        b.LeftWidth(N("spMatrixNameIn", x), 0, W / 18 + 58);
        placeBlocks(inBlocks, inBase, 5, N("In", x), W / 18 + 60);
    }
    for (const char *o : Outputs) {
        b.LeftWidth(N("plMatrixOut", o), 2 * W / 3 + 510, W / 3 + 560);
        b.LeftWidth(N("lbMatrixXoverOut", o), 2, W / 24 + 60);
        b.LeftWidth(N("spMatrixXoverOut", o), 2, W / 24 + 60);
        placeBlocks(outBlocks, outBase, 9, N("Out", o), W / 24 + 60);
        // Seven ninths of W / 3 is the share placeBlocks would give a seventh block of 9, so the
        // name labels follow the six output blocks.
        b.LeftWidth(N("lbMatrixNameOut", o), W / 3 * 7 / 9 + 470, W / 24 + 80);
        b.LeftWidth(N("lbMatrixChNameOut", o), W / 3 * 7 / 9 + 470, W / 24 + 80);
        b.LeftWidth(N("spMatrixNameOut", o), W / 3 * 7 / 9 + 480, W / 24 + 64);
    }
    b.Left(QStringLiteral("imRightUpBase"), W + 1077);
    b.Left(QStringLiteral("imRightDownBase"), W + 1077);
    b.Width(QStringLiteral("imLeftUpBase"), W + 1082);
    b.Width(QStringLiteral("imLeftDownBase"), W + 1082);
    b.Left(QStringLiteral("rzgPreset"), W / 2 + 10);
}

} // namespace

// An axis below its design size gets no changes, and ExtraHeight stays unset below the design
// height; for 1000 x 800, Scroll is true, H = 73, Vertical runs and Horizontal does not.
WindowLayout LayoutFor(QSize window)
{
    WindowLayout layout;
    Builder b(layout.Changes);
    // Set when either axis is short, even while the other axis grows.
    layout.Scroll = window.width() < DesignWidth || window.height() < DesignHeight;
    if (window.height() >= DesignHeight) {
        const int H = window.height() - DesignHeight;
        layout.ExtraHeight = H;
        Vertical(b, H);
    }
    if (window.width() >= DesignWidth)
        Horizontal(b, window.width() - DesignWidth);
    return layout;
}

// For example, window 1130 x 700, room 1130 x 680, used 1120 x 700, bar 17: pass one adds only the
// vertical bar; in pass two the width left is 1113, below 1124 and 1120, so the horizontal bar is
// added too, and LaidOut is 1113 x 683.
ScrollBars ScrollBarsFor(QSize window, QSize room, QSize used, int barExtent)
{
    ScrollBars bars;
    // A bar in one direction takes room from the other, which may then need
    // its own bar; two passes settle it.
    for (int pass = 0; pass < 2; ++pass) {
        const QSize laidOut(window.width() - (bars.Vertical ? barExtent : 0),
                            window.height() - (bars.Horizontal ? barExtent : 0));
        const QSize shown(room.width() - (bars.Vertical ? barExtent : 0),
                          room.height() - (bars.Horizontal ? barExtent : 0));
        // A bar, once set, stays set, so the second pass can only add bars.
        bars.Horizontal = bars.Horizontal || (laidOut.width() < DesignWidth && shown.width() < used.width());
        bars.Vertical = bars.Vertical || (laidOut.height() < DesignHeight && shown.height() < used.height());
    }
    // Computed from the settled bars, not from the last pass's laidOut.
    bars.LaidOut = QSize(window.width() - (bars.Vertical ? barExtent : 0),
                         window.height() - (bars.Horizontal ? barExtent : 0));
    return bars;
}

// For example, available 1920 x 700, frame 0 x 30, bar 17: the room is 1920 x 670, lower than 727,
// so the width becomes 1141 and the result is 1141 x 670.
QSize OpeningSize(QSize available, QSize frame, int barExtent)
{
    const QSize room = available - frame;
    if (room.width() <= 0 || room.height() <= 0)
        return QSize(DesignWidth, DesignHeight);
    const int width = room.height() < DesignHeight ? DesignWidth + barExtent : DesignWidth;
    return QSize(width, DesignHeight).boundedTo(room);
}

// Entries are scanned in order, so where two entries set the same field, the later one wins;
// fields that no entry sets stay unset.
std::optional<GeometryChange> ChangeFor(const WindowLayout &layout, const QString &name)
{
    std::optional<GeometryChange> merged;
    for (const GeometryChange &c : layout.Changes) {
        if (c.Name != name)
            continue;
        if (!merged)
            merged = GeometryChange{name, {}, {}, {}, {}};
        // The test is whether the field is set, not its value, so a set 0 still overwrites.
        if (c.Left)
            merged->Left = c.Left;
        if (c.Top)
            merged->Top = c.Top;
        if (c.Width)
            merged->Width = c.Width;
        if (c.Height)
            merged->Height = c.Height;
    }
    return merged;
}

// Setting only Left keeps the rectangle's width, so the control moves rather than stretching.
QRect Applied(const GeometryChange &change, QRect rect)
{
    return QRect(change.Left.value_or(rect.left()), change.Top.value_or(rect.top()),
                 change.Width.value_or(rect.width()), change.Height.value_or(rect.height()));
}
