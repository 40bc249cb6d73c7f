/*
 * Replaces the owned descriptor; a negative one means there is nothing to close.
 */
#include "engine/net/FileDescriptor.h"

#include <unistd.h>

void FileDescriptor::Reset(int newFd) {
    if (fd >= 0) ::close(fd);
    fd = newFd;
}
