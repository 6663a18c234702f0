// Two doubles worked on side by side; each lane rounds exactly as the same scalar operation would.
#pragma once

namespace es {

// Aligned like a double only: the 32-bit Windows heap and stack give 8 bytes, not 16.
typedef double Double2 __attribute__((vector_size(16), aligned(8)));

}  // namespace es
