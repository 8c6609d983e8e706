#pragma once
// Peak heap use of a stretch of code: the benchmark binary routes malloc and friends through a counter.
#include <cstddef>

void resetPeakHeap();          // peak := current
size_t peakHeapAboveStart();   // highest heap use since the reset, minus the use at the reset
