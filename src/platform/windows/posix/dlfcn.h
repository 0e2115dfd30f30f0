#pragma once
// The dynamic loader's calls of this code on Windows: the library named by a UTF-8 path is
// loaded with LoadLibraryExW (its name as UTF-16, so that a folder with Polish letters works),
// its dependencies looked for beside it first, and a symbol looked up with GetProcAddress. A
// library that is already loaded is found by its name for RTLD_NOLOAD.

#define RTLD_LAZY 0x1
#define RTLD_NOW 0x2
#define RTLD_LOCAL 0x0
#define RTLD_GLOBAL 0x100
#define RTLD_NOLOAD 0x4

#ifdef __cplusplus
extern "C" {
#endif

void* dlopen(const char* path, int flags);
void* dlsym(void* handle, const char* name);
int dlclose(void* handle);
// The reason the last call failed, or null once it has been read.
char* dlerror(void);

#ifdef __cplusplus
}
#endif
