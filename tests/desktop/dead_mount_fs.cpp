// SPDX-License-Identifier: GPL-3.0-or-later
// A FUSE file system that mounts and then never answers a request, as a network
// mount whose server has gone does: whoever touches it waits until it is unmounted.
// Usage: dead_mount_fs MOUNT-POINT; prints "mounted" once the mount is in place.

#define FUSE_USE_VERSION 35
#include <fuse_lowlevel.h>
#include <cstdio>

namespace {

// Each takes the request and never replies to it.
void Lookup(fuse_req_t, fuse_ino_t, const char*) {}
void GetAttr(fuse_req_t, fuse_ino_t, fuse_file_info*) {}
void OpenDir(fuse_req_t, fuse_ino_t, fuse_file_info*) {}
void StatFs(fuse_req_t, fuse_ino_t) {}
void Access(fuse_req_t, fuse_ino_t, int) {}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  fuse_lowlevel_ops ops{};
  ops.lookup = Lookup;
  ops.getattr = GetAttr;
  ops.opendir = OpenDir;
  ops.statfs = StatFs;
  ops.access = Access;
  char dashO[] = "-o";
  // Named like a disk's device, which a volume list takes for a real file system and asks.
  char options[] = "fsname=/dev/zunela-dead,subtype=dead";
  char* arguments[] = {argv[0], dashO, options, nullptr};
  fuse_args args = FUSE_ARGS_INIT(3, arguments);
  fuse_session* session = fuse_session_new(&args, &ops, sizeof ops, nullptr);
  if (session == nullptr) return 1;
  if (fuse_set_signal_handlers(session) != 0 || fuse_session_mount(session, argv[1]) != 0) return 1;
  std::printf("mounted\n");
  std::fflush(stdout);
  const int status = fuse_session_loop(session);
  fuse_session_unmount(session);
  fuse_remove_signal_handlers(session);
  fuse_session_destroy(session);
  return status == 0 ? 0 : 1;
}
