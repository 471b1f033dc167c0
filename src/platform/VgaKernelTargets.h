#pragma once
// How the adapter's kernels choose their instruction sets (for the kernel
// sources only). On x86-64 with GCC or Clang the hand-written wide forms are
// built for AVX2 beside the plain C++ ones, and a call takes the wide one
// where the processor runs it; word-to-word loops that vectorise by
// themselves are built twice (AVX2 and base), the loader picking one.

#include "platform/VgaKernels.h"

#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__)
#define VELMOR_X86_KERNELS 1
#include <immintrin.h>
#define VELMOR_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#define VELMOR_AVX2 __attribute__((target("avx2")))
#else
#define VELMOR_WIDE_CLONES
#endif

namespace velmor::vgakernels::targets {

// Whether a hand-written wide form may run: the processor has its
// instructions and LimitKernels allows it.
bool HaveAvx2();

}  // namespace velmor::vgakernels::targets
