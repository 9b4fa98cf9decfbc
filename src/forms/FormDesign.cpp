#include "forms/FormDesign.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tess::form {

namespace {

constexpr int kButtonAnchors = AnchorTop | AnchorRight;

constexpr ControlDesign kMainControls[] = {
    {"ListBox1",
     ControlKind::ListBox,
     "",
     {8, 8, 334, 410},
     AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
     TextAlign::Left,
     true},
    {"Button1", ControlKind::Button, "Add", {373, 8, 169, 49}, kButtonAnchors, TextAlign::Centre, true},
    {"Button2", ControlKind::Button, "Save As", {373, 72, 169, 57}, kButtonAnchors, TextAlign::Centre, true},
    {"Button3", ControlKind::Button, "Up", {373, 144, 169, 57}, kButtonAnchors, TextAlign::Centre, true},
    {"Button4", ControlKind::Button, "Down", {373, 216, 169, 57}, kButtonAnchors, TextAlign::Centre, true},
    {"Button5", ControlKind::Button, "Delete", {373, 288, 169, 57}, kButtonAnchors, TextAlign::Centre, true},
    {"Button6", ControlKind::Button, "Clear All", {373, 360, 169, 57}, kButtonAnchors, TextAlign::Centre, true},
};

constexpr MenuDesign kInfoMenu{"File1", "Info", "About1", "About Tessaline..."};

constexpr int kFixed = AnchorLeft | AnchorTop;

constexpr ControlDesign kProgressControls[] = {
    {"Label1", ControlKind::Label, "Joining...", {180, 16, 42, 13}, kFixed, TextAlign::Centre, false},
    {"Label3", ControlKind::Label, "Total progress:", {16, 40, 70, 13}, kFixed, TextAlign::Left, false},
    {"Label4",
     ControlKind::Label,
     "123456789012345678901234567890123456789",
     {151, 40, 234, 13},
     kFixed,
     TextAlign::Right,
     false},
    {"ProgressBar1", ControlKind::ProgressBar, "", {16, 64, 369, 33}, kFixed, TextAlign::Left, false},
    {"Label2", ControlKind::Label, "123%", {400, 72, 26, 13}, kFixed, TextAlign::Left, false},
    {"Button1", ControlKind::Button, "Cancel", {128, 112, 145, 33}, kFixed, TextAlign::Centre, true},
};

// Room for the text's first and last pixel beyond its advance.
constexpr int kTextMargin = 2;

// A label of the font's height, centred on the designed label's line.
Rect OnDesignedLine(const Rect& designed, int left, int width, int lineHeight)
{
    const int height = std::max(designed.height, lineHeight);
    return {left, designed.top - (height - designed.height) / 2, width, height};
}

} // namespace

const FormDesign kMainForm{"Form1", "Tessaline", {561, 429}, kMainControls, &kInfoMenu};

const FormDesign kProgressForm{"Form2", "Joinng progress", {434, 153}, kProgressControls, nullptr};

const ControlDesign& FormDesign::Control(std::string_view controlName) const
{
    for (const ControlDesign& control : controls) {
        if (controlName == control.name)
            return control;
    }
    throw std::out_of_range("no control " + std::string(controlName) + " on " + name);
}

std::string_view AccessibleName(const ControlDesign& control)
{
    if (control.kind == ControlKind::ListBox)
        return "Files to join";
    if (control.kind == ControlKind::ProgressBar)
        return "Total progress";
    if (&control == &kProgressForm.Control("Label2"))
        return "Percent done";
    if (&control == &kProgressForm.Control("Label4"))
        return "Time left";
    return {};
}

Rect Anchored(const Rect& designed, int anchors, Size designSize, Size size)
{
    const int dx = size.width - designSize.width;
    const int dy = size.height - designSize.height;
    Rect r = designed;
    if (anchors & AnchorRight) {
        if (anchors & AnchorLeft)
            r.width += dx;
        else
            r.left += dx;
    }
    if (anchors & AnchorBottom) {
        if (anchors & AnchorTop)
            r.height += dy;
        else
            r.top += dy;
    }
    r.width = std::max(0, r.width);
    r.height = std::max(0, r.height);
    return r;
}

ProgressLabelPlaces FitProgressLabels(const std::function<int(std::string_view text)>& textWidth, int lineHeight)
{
    const FormDesign& form = kProgressForm;
    const Rect bar = form.Control("ProgressBar1").rect;
    const auto width = [&](std::string_view text) { return textWidth(text) + kTextMargin; };
    ProgressLabelPlaces places;

    // The heading also shows the checks' captions, which run longer.
    const ControlDesign& label1 = form.Control("Label1");
    int width1 = std::max(label1.rect.width, width(label1.caption));
    for (const std::string_view heading : kCheckHeadings)
        width1 = std::max(width1, width(heading));
    const int centre1 = label1.rect.left + label1.rect.width / 2;
    places.label1 = OnDesignedLine(label1.rect, centre1 - width1 / 2, width1, lineHeight);

    const ControlDesign& label3 = form.Control("Label3");
    const int width3 = std::max(label3.rect.width, width(label3.caption));
    places.label3 = OnDesignedLine(label3.rect, label3.rect.left, width3, lineHeight);

    // The time text may use the line from just right of "Total progress:",
    // never over it, however wide the font makes that text.
    const ControlDesign& label4 = form.Control("Label4");
    const int left4 = places.label3.Right() + 4;
    places.label4 = OnDesignedLine(label4.rect, left4, bar.Right() - left4, lineHeight);

    const ControlDesign& label2 = form.Control("Label2");
    const int width2 = std::max(label2.rect.width, width("100%"));
    const int left2 = std::max(bar.Right() + 3, std::min(label2.rect.left, form.clientSize.width - width2));
    places.label2 = OnDesignedLine(label2.rect, left2, width2, lineHeight);
    return places;
}

} // namespace tess::form
