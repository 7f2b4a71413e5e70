// A FUSE file system that passes everything through to a folder, as sshfs and
// most FUSE file systems do, but refuses every flag of renameat2 (EINVAL) and
// has no unnamed files: the file systems where an update cannot swap two names.
// Built and mounted by no_exchange.sh.
//   no_exchange_fs BACKING MOUNTPOINT [FUSE OPTIONS...]
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

static int backing = -1;

// FUSE paths start with "/"; the backing folder's own are relative to it.
static const char* At(const char* path) { return path[1] == '\0' ? "." : path + 1; }

static int Result(int result) { return result < 0 ? -errno : 0; }

static void* Init(struct fuse_conn_info* connection, struct fuse_config* config) {
  (void)connection;
  config->use_ino = 1;  // the backing files' own numbers, as a real file system shows them
  config->hard_remove = 1;
  config->nullpath_ok = 1;  // an open file is reached by its handle, as sshfs does
  config->attr_timeout = 0;
  config->entry_timeout = 0;
  config->negative_timeout = 0;
  return NULL;
}

static int GetAttr(const char* path, struct stat* info, struct fuse_file_info* file) {
  if (file != NULL) return Result(fstat((int)file->fh, info));
  return Result(fstatat(backing, At(path), info, AT_SYMLINK_NOFOLLOW));
}

static int OpenDir(const char* path, struct fuse_file_info* file) {
  int fd = openat(backing, At(path), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return -errno;
  file->fh = (uint64_t)fd;
  return 0;
}

// An open folder is reached by its handle: with nullpath_ok there is no path.
static int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                   struct fuse_file_info* file, enum fuse_readdir_flags flags) {
  (void)path, (void)offset, (void)flags;
  int fd = dup((int)file->fh);
  DIR* folder = fd < 0 ? NULL : fdopendir(fd);
  if (folder == NULL) {
    if (fd >= 0) close(fd);
    return -errno;
  }
  rewinddir(folder);
  for (struct dirent* entry; (entry = readdir(folder)) != NULL;) {
    fill(buffer, entry->d_name, NULL, 0, 0);
  }
  closedir(folder);
  return 0;
}

static int ReleaseDir(const char* path, struct fuse_file_info* file) {
  (void)path;
  close((int)file->fh);
  return 0;
}

static int Open(const char* path, struct fuse_file_info* file) {
  int fd = openat(backing, At(path), file->flags & ~O_NOFOLLOW);
  if (fd < 0) return -errno;
  file->fh = (uint64_t)fd;
  return 0;
}

static int Create(const char* path, mode_t mode, struct fuse_file_info* file) {
  int fd = openat(backing, At(path), file->flags, mode);
  if (fd < 0) return -errno;
  file->fh = (uint64_t)fd;
  return 0;
}

static int Read(const char* path, char* buffer, size_t size, off_t offset,
                struct fuse_file_info* file) {
  (void)path;
  ssize_t got = pread((int)file->fh, buffer, size, offset);
  return got < 0 ? -errno : (int)got;
}

static int Write(const char* path, const char* buffer, size_t size, off_t offset,
                 struct fuse_file_info* file) {
  (void)path;
  ssize_t put = pwrite((int)file->fh, buffer, size, offset);
  return put < 0 ? -errno : (int)put;
}

static int Release(const char* path, struct fuse_file_info* file) {
  (void)path;
  close((int)file->fh);
  return 0;
}

static int Fsync(const char* path, int dataOnly, struct fuse_file_info* file) {
  (void)path;
  return Result(dataOnly ? fdatasync((int)file->fh) : fsync((int)file->fh));
}

static int Rename(const char* from, const char* to, unsigned int flags) {
  if (flags != 0) return -EINVAL;  // what NFS, sshfs and their kind answer
  return Result(renameat(backing, At(from), backing, At(to)));
}

static int Link(const char* from, const char* to) {
  return Result(linkat(backing, At(from), backing, At(to), 0));
}

static int Unlink(const char* path) { return Result(unlinkat(backing, At(path), 0)); }

static int MakeDir(const char* path, mode_t mode) {
  return Result(mkdirat(backing, At(path), mode));
}

static int RemoveDir(const char* path) { return Result(unlinkat(backing, At(path), AT_REMOVEDIR)); }

static int ChangeMode(const char* path, mode_t mode, struct fuse_file_info* file) {
  if (file != NULL) return Result(fchmod((int)file->fh, mode));
  return Result(fchmodat(backing, At(path), mode, 0));
}

static int ChangeOwner(const char* path, uid_t user, gid_t group, struct fuse_file_info* file) {
  if (file != NULL) return Result(fchown((int)file->fh, user, group));
  return Result(fchownat(backing, At(path), user, group, AT_SYMLINK_NOFOLLOW));
}

static int Truncate(const char* path, off_t size, struct fuse_file_info* file) {
  if (file != NULL) return Result(ftruncate((int)file->fh, size));
  int fd = openat(backing, At(path), O_WRONLY);
  if (fd < 0) return -errno;
  int result = Result(ftruncate(fd, size));
  close(fd);
  return result;
}

static int SetTimes(const char* path, const struct timespec times[2],
                    struct fuse_file_info* file) {
  if (file != NULL) return Result(futimens((int)file->fh, times));
  return Result(utimensat(backing, At(path), times, AT_SYMLINK_NOFOLLOW));
}

static int StatFs(const char* path, struct statvfs* info) {
  (void)path;
  return Result(fstatvfs(backing, info));
}

static const struct fuse_operations kOperations = {
    .init = Init,
    .getattr = GetAttr,
    .opendir = OpenDir,
    .readdir = ReadDir,
    .releasedir = ReleaseDir,
    .open = Open,
    .create = Create,
    .read = Read,
    .write = Write,
    .release = Release,
    .fsync = Fsync,
    .rename = Rename,
    .link = Link,
    .unlink = Unlink,
    .mkdir = MakeDir,
    .rmdir = RemoveDir,
    .chmod = ChangeMode,
    .chown = ChangeOwner,
    .truncate = Truncate,
    .utimens = SetTimes,
    .statfs = StatFs,
};

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s BACKING MOUNTPOINT [FUSE OPTIONS...]\n", argv[0]);
    return 2;
  }
  backing = open(argv[1], O_RDONLY | O_DIRECTORY);
  if (backing < 0) {
    perror(argv[1]);
    return 1;
  }
  argv[1] = argv[0];
  return fuse_main(argc - 1, argv + 1, &kOperations, NULL);
}
