/*
 * Answers each file system call with -1 and an errno, as a failing POSIX call does, and touches
 * nothing. Calls on a descriptor report EBADF, since open() never gives one out; calls on a path
 * report ENOENT, except for making directories.
 */
#include "frontends/desktop/services/no_folder.hpp"

#include <cerrno>

namespace dravelle::desktop {
namespace {

int fail(int error) {
  errno = error;
  return -1;
}

}  // namespace

// Fails whatever the flags are, so O_CREAT makes no file either.
int NoFolder::open(const char*, int, mode_t) {
  return fail(ENOENT);
}
ssize_t NoFolder::read(int, void*, std::size_t) {
  return fail(EBADF);
}
ssize_t NoFolder::write(int, const void*, std::size_t) {
  return fail(EBADF);
}
int NoFolder::fstat(int, struct stat*) {
  return fail(EBADF);
}
int NoFolder::stat(const char*, struct stat*) {
  return fail(ENOENT);
}
int NoFolder::lstat(const char*, struct stat*) {
  return fail(ENOENT);
}
int NoFolder::fsync(int) {
  return fail(EBADF);
}
int NoFolder::close(int) {
  return fail(EBADF);
}
int NoFolder::rename(const char*, const char*) {
  return fail(ENOENT);
}
int NoFolder::link(const char*, const char*) {
  return fail(ENOENT);
}
int NoFolder::unlink(const char*) {
  return fail(ENOENT);
}
int NoFolder::make_directories(const char*) {
  return fail(ENOTDIR);  // there is no folder to make it in
}
int NoFolder::flock(int, int) {
  return fail(EBADF);
}
int NoFolder::list_directory(const char*, std::vector<std::string>&) {
  return fail(ENOENT);
}

}  // namespace dravelle::desktop
