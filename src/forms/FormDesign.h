// The designed forms of both windows: client sizes, control rectangles,
// anchors, captions and tab order, in device-independent pixels. Every
// platform layer builds its windows from these tables, so the windows look
// the same on each platform and cannot drift apart.
#pragma once

#include <array>

#include <functional>
#include <span>
#include <string_view>

namespace tess::form {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int Right() const { return left + width; }
    bool operator==(const Rect&) const = default;
};

// The edges of the client area a control keeps its distance to when the
// window is resized. Anchored on both sides, it stretches.
enum Anchor : int { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };

enum class ControlKind { ListBox, Button, Label, ProgressBar };

enum class TextAlign { Left, Centre, Right };

struct ControlDesign {
    const char* name;
    ControlKind kind;
    const char* caption; // UTF-8; empty for the list and the bar
    Rect rect;
    int anchors;
    TextAlign align;
    bool tabStop;
};

struct MenuDesign {
    const char* name;
    const char* caption;
    const char* itemName;
    const char* itemCaption;
};

struct FormDesign {
    const char* name;
    const char* caption;
    Size clientSize;
    // In tab order: the tab stops among them are visited in this order.
    std::span<const ControlDesign> controls;
    const MenuDesign* menu; // nullptr when the form has none

    // The control called `name`; throws std::out_of_range when there is none.
    const ControlDesign& Control(std::string_view controlName) const;
};

// Form1: the list, six buttons on the right and the Info menu.
extern const FormDesign kMainForm;
// Form2: the heading, the time left, the bar, the percentage and Cancel.
extern const FormDesign kProgressForm;

// What a screen reader calls a control that its caption does not name: the
// list and the bar, which have none, and the percentage and the time left,
// whose captions are their values. Empty for the others: their caption is
// their name.
std::string_view AccessibleName(const ControlDesign& control);

// Where a control designed at `designed` on a client area of `designSize`
// goes on a client area of `size`, by its anchors. Never negative in size.
Rect Anchored(const Rect& designed, int anchors, Size designSize, Size size);

// The headings the checks give the progress window's Label1, in place of
// "Joining...": the check of an output, and the verification of the parts.
inline constexpr std::string_view kCheckHeading = "Verifying";
inline constexpr std::string_view kPartsCheckHeading = "Verifying parts";
inline constexpr std::array<std::string_view, 2> kCheckHeadings = {kCheckHeading, kPartsCheckHeading};

// The progress window's labels placed for the desktop's font, which may be
// wider or taller than the designed one. Each label keeps the edge or centre
// its text is aligned to and its vertical centre, and shows its widest text
// whole: "Total progress:" grows to the right, the time left ends at the
// bar's right end, and the percentage stays right of the bar inside the window.
struct ProgressLabelPlaces {
    Rect label1;
    Rect label2;
    Rect label3;
    Rect label4;
};
// `textWidth` gives the width of a text in the labels' font, `lineHeight` the
// height of one line of it.
ProgressLabelPlaces FitProgressLabels(const std::function<int(std::string_view text)>& textWidth, int lineHeight);

} // namespace tess::form
