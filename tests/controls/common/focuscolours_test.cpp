// The colours of the focus ring against the ground round a control and the
// shades of its face: each line stands out by 3 : 1 from every colour next to
// it, by the published relative-luminance formula written out here, and on
// the dark grounds and faces of the theme the ring keeps its one blue.

#include "controls/common/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double Linear(int v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double RelativeLuminance(const QColor &c)
{
    return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}
double Ratio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Case
{
    const char *what;
    QColor outside;
    std::vector<QColor> face;
    bool oneBlue; // the ring stays one colour
};

const QColor DarkGround(0x1e, 0x21, 0x26);
const QColor Orange(0xff, 0xa5, 0x2e);

const Case kCases[] = {
    {"raised key on the dark ground", DarkGround, {QColor(0x38, 0x3d, 0x47), QColor(0x24, 0x28, 0x2e)}, true},
    {"sunken page key", DarkGround, {QColor(0x16, 0x19, 0x1e), QColor(0x10, 0x12, 0x16)}, true},
    {"dark box", DarkGround, {QColor(0x10, 0x12, 0x16)}, true},
    {"orange key that is down", DarkGround, {Orange.lighter(115), Orange.darker(125)}, false},
    {"silver bypass button", DarkGround, {QColor(192, 192, 192).lighter(115), QColor(192, 192, 192).darker(115)}, false},
    {"bypassed row's light red button", DarkGround, {QColor(255, 128, 128).lighter(115), QColor(255, 128, 128).darker(115)}, false},
    {"white box", DarkGround, {QColor(Qt::white)}, true},
    {"lit green key", DarkGround, {QColor(0x3c, 0xff, 0x5a)}, false},
    {"white box on a light dialog", QColor(0xf0, 0xf0, 0xf0), {QColor(Qt::white)}, true},
};

TEST(FocusColours, EachLineStandsOutFromEveryColourNextToIt)
{
    for (const Case &c : kCases) {
        const theme::FocusColours ring = theme::FocusRingColours(c.outside, c.face);
        EXPECT_EQ(ring.Outer == ring.Inner, c.oneBlue) << c.what << ": " << ring.Outer.name().toStdString();
        EXPECT_GE(Ratio(ring.Outer, c.outside), 3.0) << c.what << ": outer " << ring.Outer.name().toStdString();
        for (const QColor &shade : c.face)
            EXPECT_GE(Ratio(ring.Inner, shade), 3.0)
                << c.what << ": inner " << ring.Inner.name().toStdString() << " on " << shade.name().toStdString();
        // The outer line stays blue (its blue the strongest channel).
        EXPECT_GT(ring.Outer.blue(), std::max(ring.Outer.red(), ring.Outer.green())) << c.what;
    }
}

TEST(FocusColours, TheDarkThemeKeepsItsBlue)
{
    const QColor blue(0x4d, 0xa3, 0xff);
    for (const Case &c : kCases)
        if (c.outside == DarkGround && std::all_of(c.face.begin(), c.face.end(), [](const QColor &shade) {
                return RelativeLuminance(shade) < 0.1;
            })) {
            const theme::FocusColours ring = theme::FocusRingColours(c.outside, c.face);
            EXPECT_EQ(ring.Outer, blue) << c.what;
            EXPECT_EQ(theme::FocusBorder(c.outside, c.face), blue) << c.what;
        }
}

} // namespace
