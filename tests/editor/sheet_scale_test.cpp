/*
 * Checks zoom stepping and unit-to-pixel conversion in SheetScale, then where a plug's square sits
 * and where links attach, using objects from the editor fixture.
 */
#include "core/link.h"
#include "editor/editor_fixture.h"
#include "editor/plug_geometry.h"
#include "editor/sheet_scale.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

TEST(SheetScaleTest, ZoomStepsStayWithinTheirLimits) {
    // The numbers show a factor of 1.2 with 10 and 1000 as limits: 80 steps to 96 and 66, 900 is
    // capped at 1000, and 1 still gains one stepping in but jumps to 10 stepping out.
    struct Case {
        int zoom, in, out;
    } cases[] = {
        {80, 96, 66}, {10, 12, 10}, {11, 13, 10}, {1, 2, 10}, {900, 1000, 750}, {1000, 1000, 833},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zoomedIn(c.zoom), c.in) << c.zoom;
        EXPECT_EQ(zoomedOut(c.zoom), c.out) << c.zoom;
    }
}

TEST(SheetScaleTest, PixelsRoundUpAndUnitsRoundDown) {
    // The numbers fit pixels = units × dpi × zoom / 25400. For example, 254 units at 96 dpi and
    // zoom 80 give 76.8, rounded up to 77, while 1 pixel back gives 3.3 units, rounded down to 3.
    const SheetScale scale(80, 96, 120);
    struct Case {
        int units, pixelsX, pixelsY;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {254, 77, 96}, {20000, 6048, 7560}};
    for (const Case& c : cases) {
        EXPECT_EQ(scale.toPixelsX(c.units), c.pixelsX) << c.units;
        EXPECT_EQ(scale.toPixelsY(c.units), c.pixelsY) << c.units;
    }
    EXPECT_EQ(scale.toUnitsX(1), 3);
    EXPECT_EQ(scale.toUnitsX(6048), 20002);
    EXPECT_EQ(scale.toUnits(SheetPoint{96, 120}), (SheetPoint{317, 317}));
    // Large zoom on a dense screen overflows 32-bit intermediates.
    EXPECT_EQ(SheetScale(1000, 600, 600).toPixelsX(20000), 472441);
    EXPECT_EQ(SheetScale(1000, 600, 600).toUnitsX(472441), 20000);
}

class PlugGeometryTest : public EditorTest {};

// In every case the square is 20 wide, 3 outside the edge and centred 75 along it from the top or
// left (275 = 200 + 75, 175 = 100 + 75).
TEST_F(PlugGeometryTest, SquareSitsOutsideTheEdgeAndLinksAttachToItsOuterMiddle) {
    struct Case {
        int side;
        SheetRect square;
        SheetPoint attach;
    } cases[] = {
        {kSideEast, {253, 265, 273, 285}, {273, 275}},
        {kSideNorth, {165, 177, 185, 197}, {175, 177}},
        {kSideWest, {77, 265, 97, 285}, {77, 275}},
        {kSideSouth, {165, 353, 185, 373}, {175, 373}},
    };
    for (const Case& c : cases) {
        OBJECT& object = job.appendObject(job.createObject(KindCode::CopyFiles));
        object.setRect({100, 200, 250, 350});
        const PLUG& plug = object.addPlug(PlugType::Output, c.side, 75, kPlugPlain);
        EXPECT_EQ(plugSquare(plug, kDefaultLinkBoxSize), c.square) << c.side;
        EXPECT_EQ(plugAttachPoint(plug, kDefaultLinkBoxSize), c.attach) << c.side;
    }
}

TEST_F(PlugGeometryTest, LinkRectSpansBothAttachPoints) {
    OBJECT& a = place("A", 100, 200);
    OBJECT& b = place("B", 1000, 100);
    LINK& link = job.addLink(out(a), in(b));
    // The link runs from A's east attach point (273, 275) to B's west one (977, 175), and the rect
    // takes the smaller and larger value of each coordinate.
    EXPECT_EQ(linkRect(link, kDefaultLinkBoxSize), (SheetRect{273, 175, 977, 275}));
}

} // namespace
} // namespace ravelin
