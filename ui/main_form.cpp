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
    return candidates[static_cast<size_t>((at + (forward ? 1 : n - 1)) % n)];
}

int centredOrigin(int screenSize, int windowSize) { return (screenSize - windowSize) / 2; }
