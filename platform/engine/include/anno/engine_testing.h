/* The reference engine's test interface: what tests and fuzz targets use to
 * look inside the engine and to make it fail.
 *
 * Accounting (blocks allocated, locks held, second views and content readers
 * open), misuse reports, per-service call counts and fault injection. These
 * are process-wide and meant for single-threaded tests; a program that only
 * opens and exports documents needs anno/engine.h alone. The first call of
 * any function here installs the engine's call counter and fault injector:
 * only from then on are service calls counted and can they fail, so that a
 * program that never calls them pays nothing for either.
 */
#ifndef ANNO_ENGINE_TESTING_H
#define ANNO_ENGINE_TESTING_H

#include "anno/engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Accounting and misuse ---------------------------------------------- */

/* Host memory blocks currently allocated, and locks currently held. */
ENGINE_API uint64_t EngineLiveBlocks(void);
ENGINE_API uint64_t EngineHeldLocks(void);
/* Misuse reports since the last reset (double free, unlock of an unlocked
 * block, free or resize of a locked block, unknown handle) and the last
 * report's text. */
ENGINE_API uint64_t EngineMisuseCount(void);
ENGINE_API const char *EngineLastMisuse(void);
ENGINE_API void EngineResetMisuse(void);

/* Second views (DAOpenDocument) and content readers (CAOpenContent) still
 * open, to check that their users close them. */
ENGINE_API uint64_t EngineOpenViewCount(void);
ENGINE_API uint64_t EngineOpenContentCount(void);

/* ---- Call counts -------------------------------------------------------- */

/* Calls of the named service ("CASeek", "DAOpenDocument", ...) since the
 * last reset. */
ENGINE_API uint64_t EngineCallCount(const char *service);
ENGINE_API void EngineResetCallCounts(void);
/* The name of the `index`-th service the engine counts and can fail (0, 1,
 * ... in a fixed order), or null past the last: for sweeps over them all. */
ENGINE_API const char *EngineServiceName(uint32_t index);

/* ---- Fault injection ---------------------------------------------------- */

/* The `nth` (1-based, counted from now) SYSNativeAlloc fails. */
ENGINE_API void EngineFailAlloc(uint32_t nth);
/* The `nth` SYSNativeReAlloc fails. */
ENGINE_API void EngineFailRealloc(uint32_t nth);
/* The `nth` call of the named service (from now) fails with `code`. */
ENGINE_API void EngineFailCall(const char *service, uint32_t nth, uint32_t code);
/* Removes every pending fault. */
ENGINE_API void EngineClearFaults(void);
/* Number of faults injected so far (since the last EngineClearFaults). */
ENGINE_API uint64_t EngineFaultsFired(void);

#ifdef __cplusplus
}
#endif

#endif /* ANNO_ENGINE_TESTING_H */
