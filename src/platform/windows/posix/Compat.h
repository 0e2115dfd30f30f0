#pragma once
// Included first in every compilation of the Windows build: what this code takes from POSIX and
// the MinGW runtime lacks or names otherwise. Descriptors are the C runtime's; modes keep their
// Windows meaning (a file is writable or read-only; what else a mode says is kept by the rights
// of the user's own folders, %LOCALAPPDATA% among them, which others cannot enter).
// localtime_r and the other reentrant calls of the MinGW runtime.
#ifndef _POSIX_THREAD_SAFE_FUNCTIONS
#define _POSIX_THREAD_SAFE_FUNCTIONS 200112L
#endif
#ifdef __cplusplus
#include <cstdio>
#include <cstdlib>
#else
#include <stdio.h>
#include <stdlib.h>
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef S_ISLNK
#define S_ISLNK(mode) 0
#endif
#ifndef S_ISFIFO
#define S_ISFIFO(mode) (((mode)&_S_IFMT) == _S_IFIFO)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Files are opened in binary mode always: no line ends are translated.
int fsync(int fd);
int fchmod(int fd, unsigned mode);
int lstat(const char* path, struct stat* st);
int mkstemp(char* pattern);
// A new folder of the pattern's name (its last six letters "XXXXXX" replaced), or null.
char* mkdtemp(char* pattern);
// The environment of the process, as the C runtime's getenv reads it.
int setenv(const char* name, const char* value, int overwrite);
int unsetenv(const char* name);
unsigned getuid(void);
unsigned geteuid(void);
// Reads at an offset; the descriptor's position is not kept.
ssize_t pread(int fd, void* buffer, size_t count, off_t offset);
ssize_t getline(char** line, size_t* capacity, FILE* in);
// The access and write times of a file named from the current folder (AT_FDCWD alone), to the
// second.
#ifndef AT_FDCWD
#define AT_FDCWD (-100)
#endif
int utimensat(int folder, const char* path, const struct timespec times[2], int flags);
// The seconds since 1970 of a broken-down UTC time.
time_t timegm(struct tm* utc);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// mkdir with a mode, as POSIX has it: a folder's rights on Windows are inherited from its
// parent, so the mode is not used.
inline int mkdir(const char* path, unsigned mode) {
  (void)mode;
  return mkdir(path);
}
#endif
