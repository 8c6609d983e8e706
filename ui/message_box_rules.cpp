#include "message_box_rules.h"

uint32_t messageBoxStyle(uint32_t flags) {
    return (flags & kMbSystemModal) ? flags : flags | kMbTaskModal;
}

int messageBoxResult(int answer) {
    // IDOK = 1 ... IDNO = 7; the result codes count the same answers from IDOK = 0.
    return (answer >= 2 && answer <= 7) ? answer - 1 : 0;
}
