#pragma once
// poll on Windows sockets (libpq's connection): WSAPoll, which takes the same records.
#include <winsock2.h>

typedef unsigned long nfds_t;

#ifdef __cplusplus
extern "C" {
#endif

int poll(struct pollfd* fds, nfds_t count, int timeoutMs);

#ifdef __cplusplus
}
#endif
