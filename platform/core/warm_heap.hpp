#pragma once

namespace platform::core {

/// Makes the process keep the memory it has touched: every block up to glibc's largest
/// threshold comes from the heap and is reused, and free memory at the heap's top stays,
/// instead of going back to the system at each large free and being faulted in again by the
/// next piece of work. For a process that does the same large work again and again (a kept
/// widget process drawing render after render), where the faults cost more than the drawing.
/// It fixes both thresholds, so their behaviour no longer depends on the order of earlier
/// frees. The price is a resident set that stays at its peak.
void keepTouchedMemory();

}  // namespace platform::core
