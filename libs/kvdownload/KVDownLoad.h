/* The download library KVDownLoad.so: brings a library file up to date from its master
 * copy. The master copy lives in a folder the host names (local or mounted); a download
 * packs it into a ZIP archive in the temporary folder, and the archive is then unpacked
 * over the local copy.
 *
 * All texts are NUL-terminated UTF-8 paths. Entries return non-zero on success. On
 * failure they write a reason into `message` (at most `messageSize` bytes including the
 * terminating NUL; `message` may be NULL when `messageSize` is 0) and an error code into
 * `*errorCode` when it is not NULL. The entries keep no state and are thread-safe.
 */
#ifndef KVDOWNLOAD_H
#define KVDOWNLOAD_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Room the module gives for a reason. */
#define KVDOWNLOAD_MESSAGE_SIZE 256

/* Error codes. */
#define KVDL_OK 0
#define KVDL_BAD_ARGUMENT 1 /* missing or malformed argument */
#define KVDL_NO_SOURCE 2    /* the master copy or the archive cannot be read */
#define KVDL_WRITE 3        /* the archive or an unpacked file cannot be written */
#define KVDL_BAD_ARCHIVE 4  /* not a ZIP archive, or damaged */
#define KVDL_UNSAFE_ENTRY 5 /* an entry would land outside the destination folder */

/* Non-zero when the master copy stamped `modifyStamp` ("YYYYMMDDHHNNSS" in UTC; only its
 * digits count, "YYYYMMDD" means midnight) is newer than `localFileName`, to the second,
 * or the local file does not exist. 0 when the local file is current or the stamp is not
 * one (an empty stamp: the host knows no master copy). */
typedef int (*KvCompareFileToDownProc)(const char* modifyStamp, const char* localFileName);
int CompareFileToDown(const char* modifyStamp, const char* localFileName);

/* Fetches `remoteZip` into `localZip`.
 * - mode: 0, the master copy is reached as a path; no other mode exists.
 * - server: the server to fetch from; empty or NULL for a path.
 * - agent, timeoutSeconds: who asks and how long to wait ("60"); kept for the callers'
 *   sake, a path is read at once.
 * - remoteZip: a prebuilt archive when that file exists; otherwise remoteZip without its
 *   ".zip" names the master file, which is packed into an archive with its detached
 *   signature "<master file>.sig" when there is one.
 * - localZip: replaced atomically (written to a new file beside it, then renamed), so a
 *   symlink planted under that name is replaced, never followed.
 * - *bytes (when not NULL): the size of the archive written.
 * - flags: 0. */
typedef int (*KvDownLoadFileExProc)(int mode, const char* server, const char* agent,
                                    const char* timeoutSeconds, const char* remoteZip,
                                    const char* localZip, long long* bytes, char* message,
                                    size_t messageSize, int* errorCode, int flags);
int KVDownLoadFileEx(int mode, const char* server, const char* agent, const char* timeoutSeconds,
                     const char* remoteZip, const char* localZip, long long* bytes, char* message,
                     size_t messageSize, int* errorCode, int flags);

/* Unpacks every entry of `zipFile` into the folder `destFolder` (which must exist).
 * Every entry is checked before anything is written: an absolute name, a drive prefix, a
 * backslash or a ".." part refuses the whole archive. Sub-folders are created as needed
 * and never reached through a symlink. Each file is first written in full to a new file
 * beside its target and only when all entries are written are they renamed over their
 * targets (keeping an existing target's mode), so a failed unpack leaves the old files
 * as they were. *fileCount (when not NULL): the number of files unpacked. */
typedef int (*KvUnZipFilesOrDirProc)(const char* zipFile, const char* destFolder, char* message,
                                     size_t messageSize, int* fileCount);
int UnZipFilesOrDir(const char* zipFile, const char* destFolder, char* message, size_t messageSize,
                    int* fileCount);

#ifdef __cplusplus
}
#endif

#endif
