/*
 * Derives the main form's Tab order, Tab and Shift+Tab steps, and its measured layout from the
 * kMainForm table. focusOrder walks the table backwards and keeps the kinds that take the focus.
 * nextInFocusOrder steps through a list the caller has already narrowed. mainFormLayout copies the
 * written rectangles, then widens each growing caption by a caller-supplied text width.
 */
#include "main_form.h"

#include <algorithm>

bool takesFocus(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::ComboBox || kind == ControlKind::Button;
}

std::vector<ControlId> focusOrder() {
    std::vector<ControlId> order;
    for (auto it = kMainForm.rbegin(); it != kMainForm.rend(); ++it) {
        if (takesFocus(it->kind)) order.push_back(it->id);
    }
    return order;
}

ControlId nextInFocusOrder(const std::vector<ControlId>& candidates, ControlId from, bool forward) {
    if (candidates.empty()) return ControlId::Window;
    const auto n = static_cast<long>(candidates.size());
    const auto found = std::find(candidates.begin(), candidates.end(), from);
    if (found == candidates.end()) return forward ? candidates.front() : candidates.back();
    const long at = found - candidates.begin();
    // Adding n-1 instead of subtracting 1 keeps the sum non-negative before %: with n=4, backward
    // from index 0 gives (0+3)%4 = 3, and forward from 3 gives 0.
    return candidates[static_cast<size_t>((at + (forward ? 1 : n - 1)) % n)];
}

std::array<FormRect, kMainForm.size()> mainFormLayout(const std::function<int(const char* text)>& textWidth) {
    std::array<FormRect, kMainForm.size()> rects{};
    for (size_t i = 0; i < kMainForm.size(); ++i) {
        const FormControl& row = kMainForm[i];
        rects[i] = {row.left, row.top, row.width, row.height};
    }
    // Every id named in kGrowingCaptions appears in kMainForm, so the index found stays in range.
    const auto at = [](ControlId id) {
        size_t i = 0;
        while (i < kMainForm.size() && kMainForm[i].id != id) ++i;
        return i;
    };
    for (const GrowingCaption& g : kGrowingCaptions) {
        FormRect& caption = rects[at(g.caption)];
        FormRect& neighbour = rects[at(g.neighbour)];
        // For 标签6 (left 10, width 80) and 组合框1 (left 94, width 80): gap 4, right 174, widest 159;
        // a text of 100 grows the caption by 20, to width 100, and moves the combo box to left
        // 114, width 60.
        const int gap = neighbour.left - (caption.left + caption.width);
        const int right = neighbour.left + neighbour.width;
        // The neighbour keeps at least one pixel, whatever a font measures.
        const int widest = right - 1 - gap - caption.left;
        const int wanted = std::min(textWidth(kMainForm[at(g.caption)].text), widest);
        const int grow = wanted - caption.width;
        // Captions never shrink below their written width.
        if (grow <= 0) continue;
        caption.width += grow;
        neighbour.left += grow;
        neighbour.width -= grow;
    }
    return rects;
}

int centredOrigin(int screenSize, int windowSize) { return (screenSize - windowSize) / 2; }
