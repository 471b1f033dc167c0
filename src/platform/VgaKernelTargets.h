#pragma once
// How the adapter's kernels choose their instruction sets (for the kernel
// sources only). On x86-64 with GCC or Clang the hand-written wide forms are
// built for AVX2 and AVX-512 beside the plain C++ ones, and each call takes
// the widest the processor runs; word-to-word loops that vectorise by
// themselves are built twice (AVX2 and base), the loader picking one.

#include "platform/VgaKernels.h"

#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__)
#define VELMOR_X86_KERNELS 1
// GCC 12's 512-bit intrinsics warn of their own undefined placeholders.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#define VELMOR_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#define VELMOR_AVX2 __attribute__((target("avx2")))
// The 512-bit forms need the byte permutes and byte masks of these extensions.
#define VELMOR_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))
#else
#define VELMOR_WIDE_CLONES
#endif

namespace velmor::vgakernels::targets {

// Whether a hand-written wide form may run: the processor has its
// instructions and LimitKernels allows it.
bool HaveAvx2();
bool HaveAvx512();

}  // namespace velmor::vgakernels::targets
