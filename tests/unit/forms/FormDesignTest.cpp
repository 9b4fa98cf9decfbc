#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

#include "forms/FormDesign.h"

namespace tess::form {
namespace {

struct AnchorCase {
    const char* what;
    int anchors;
    Size size;
    Rect expected;
};

// A control at (10, 20, 100, 50) on a 300 by 200 area.
class AnchoredTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchoredTest, KeepsTheAnchoredDistances)
{
    const AnchorCase& c = GetParam();
    EXPECT_EQ(Anchored({10, 20, 100, 50}, c.anchors, {300, 200}, c.size), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchoredTest,
    ::testing::Values(AnchorCase{"left and top stay", AnchorLeft | AnchorTop, {400, 260}, {10, 20, 100, 50}},
                      AnchorCase{"right only moves", AnchorTop | AnchorRight, {400, 260}, {110, 20, 100, 50}},
                      AnchorCase{"bottom only moves", AnchorLeft | AnchorBottom, {400, 260}, {10, 80, 100, 50}},
                      AnchorCase{"both sides stretch",
                                 AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
                                 {400, 260},
                                 {10, 20, 200, 110}},
                      AnchorCase{"shrinking below nothing gives nothing",
                                 AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
                                 {100, 100},
                                 {10, 20, 0, 0}},
                      AnchorCase{"a smaller area moves a right-anchored control left",
                                 AnchorTop | AnchorRight,
                                 {250, 200},
                                 {-40, 20, 100, 50}}));

TEST(FormDesignTest, FindsControlsByNameAndRefusesUnknownOnes)
{
    EXPECT_EQ(kMainForm.Control("Button6").rect, (Rect{373, 360, 169, 57}));
    EXPECT_EQ(std::string_view(kProgressForm.Control("Button1").caption), "Cancel");
    EXPECT_THROW(kMainForm.Control("Button7"), std::out_of_range);
}

// Every control lies inside its designed client area, so no platform shows
// one cut off at the designed size.
TEST(FormDesignTest, ControlsLieInsideTheirClientArea)
{
    for (const FormDesign* form : {&kMainForm, &kProgressForm}) {
        for (const ControlDesign& c : form->controls) {
            EXPECT_GE(c.rect.left, 0) << c.name;
            EXPECT_GE(c.rect.top, 0) << c.name;
            EXPECT_LE(c.rect.Right(), form->clientSize.width) << form->name << " " << c.name;
            EXPECT_LE(c.rect.top + c.rect.height, form->clientSize.height) << form->name << " " << c.name;
        }
    }
}

// A font of the designed size: the labels stay where they were designed; the
// time left, aligned right, takes the line from just after "Total progress:".
TEST(FitProgressLabelsTest, DesignedFontKeepsDesignedPlaces)
{
    const ProgressLabelPlaces places = FitProgressLabels([](std::string_view) { return 10; }, 13);
    EXPECT_EQ(places.label1, kProgressForm.Control("Label1").rect);
    EXPECT_EQ(places.label2, kProgressForm.Control("Label2").rect);
    EXPECT_EQ(places.label3, kProgressForm.Control("Label3").rect);
    EXPECT_EQ(places.label4, (Rect{90, 40, 295, 13}));
}

// A wide, tall font: every text shows whole (the checks' headings too), the
// heading keeps its centre,
// the time left ends at the bar's right end and starts after "Total
// progress:", the percentage stays right of the bar inside the window, and
// every label keeps its line's vertical centre.
TEST(FitProgressLabelsTest, WideTallFontKeepsEdgesAndCentres)
{
    const auto width = [](std::string_view text) { return int(text.size()) * 9; };
    const ProgressLabelPlaces places = FitProgressLabels(width, 20);
    const Rect bar = kProgressForm.Control("ProgressBar1").rect;

    EXPECT_GE(places.label1.width, width("Joining..."));
    for (const std::string_view heading : kCheckHeadings)
        EXPECT_GE(places.label1.width, width(heading)) << heading;
    EXPECT_NEAR(places.label1.left + places.label1.width / 2.0, 201, 1);
    EXPECT_EQ(places.label3.left, 16);
    EXPECT_GE(places.label3.width, width("Total progress:"));
    EXPECT_EQ(places.label4.Right(), bar.Right());
    EXPECT_GE(places.label4.left, places.label3.Right());
    EXPECT_GT(places.label2.left, bar.Right());
    EXPECT_GE(places.label2.width, width("100%"));
    EXPECT_EQ(places.label2.Right(), kProgressForm.clientSize.width);
    for (const Rect& r : {places.label1, places.label2, places.label3, places.label4})
        EXPECT_EQ(r.height, 20);
    EXPECT_EQ(places.label1.top, 16 - 3);
    EXPECT_EQ(places.label2.top, 72 - 3);
}

} // namespace
} // namespace tess::form
