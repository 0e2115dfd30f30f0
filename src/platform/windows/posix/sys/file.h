#pragma once
// Whole-file advisory locks on Windows: LockFileEx over the whole of the file behind a C
// runtime descriptor. Unlike flock, such a lock is mandatory for other processes' writes while
// held, which the code taking it never relies on either way.
#include <io.h>

#define LOCK_SH 1
#define LOCK_EX 2
#define LOCK_NB 4
#define LOCK_UN 8

#ifdef __cplusplus
extern "C" {
#endif

int flock(int fd, int operation);

#ifdef __cplusplus
}
#endif
