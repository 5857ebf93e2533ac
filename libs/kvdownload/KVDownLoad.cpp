// The entries of the download library: argument checks and the C edge where
// failures become a result, a reason and an error code.
#include "KVDownLoad.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "DlError.h"
#include "FileOps.h"
#include "ZipPack.h"
#include "ZipUnpack.h"

// Gives an entry C linkage and default visibility, so it can be looked up by its plain name even
// in a library built with hidden symbols.
#define KVDL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A reason that does not fit is cut to messageSize - 1 bytes and still NUL-terminated; a null or
// zero-sized buffer is left alone.
void Report(char* message, size_t messageSize, const std::string& reason) {
    if (message && messageSize > 0) std::snprintf(message, messageSize, "%s", reason.c_str());
}

// Runs an entry's work; failures become 0 with a reason and a code.
template <class Work> int Guarded(char* message, size_t messageSize, int* errorCode, Work work) {
    // Clears the caller's buffer first, so a successful call leaves an empty reason and not an old
    // one.
    Report(message, messageSize, "");
    int code = KVDL_OK;
    try {
        work();
    } catch (const kvdl::Failure& f) {
        // Only a Failure carries its own code; the handlers below report anything else, such as
        // std::bad_alloc, as KVDL_WRITE.
        code = f.Code();
        Report(message, messageSize, f.what());
    } catch (const std::exception& e) {
        code = KVDL_WRITE;
        Report(message, messageSize, e.what());
    } catch (...) {
        code = KVDL_WRITE;
        Report(message, messageSize, "unexpected failure");
    }
    if (errorCode) *errorCode = code;
    return code == KVDL_OK;
}

std::string Required(const char* text, const char* what) {
    if (!text || !*text) throw kvdl::Failure(KVDL_BAD_ARGUMENT, std::string("no ") + what);
    return text;
}

// The stamp's digits as "YYYYMMDDHHNNSS"; "" when it is not 8 or 14 digits.
std::string StampDigits(const char* stamp) {
    std::string digits;
    for (const char* p = stamp; p && *p; ++p) {
        // Separators are skipped, so "2024-01-31 10:20:30" gives "20240131102030"; any other
        // character, such as a trailing "Z", rejects the whole stamp.
        if (*p >= '0' && *p <= '9')
            digits += *p;
        else if (!std::strchr("/-:. T", *p))
            return {};
    }
    if (digits.size() == 8) digits += "000000";
    return digits.size() == 14 ? digits : std::string();
}

// Uses the same 14-digit layout as StampDigits, which lets CompareFileToDown compare the two as
// strings.
std::string UtcStamp(time_t t) {
    struct tm tm {};
    char buf[32];
    if (!gmtime_r(&t, &tm) || !std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm)) return {};
    return buf;
}

bool EndsWithZip(const std::string& s) {
    // At least one character must precede the extension, so the master path cut from the name is
    // never empty.
    if (s.size() < 5) return false;
    std::string ext = s.substr(s.size() - 4);
    for (char& c : ext)
        c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".zip";
}

} // namespace

KVDL_EXPORT int CompareFileToDown(const char* modifyStamp, const char* localFileName) {
    std::string master = StampDigits(modifyStamp);
    if (master.empty() || !localFileName || !*localFileName) return 0;
    struct stat st;
    if (::stat(localFileName, &st) != 0) return 1; // nothing local yet
    std::string local = UtcStamp(st.st_mtime);
    // Both strings have fixed width with the year first, so text order is time order:
    // "20240131102030" is newer than "20240131102029", while equal stamps give 0.
    return !local.empty() && master > local;
}

KVDL_EXPORT int KVDownLoadFileEx(int mode, const char* server, const char* agent,
                                 const char* timeoutSeconds, const char* remoteZip,
                                 const char* localZip, long long* bytes, char* message,
                                 size_t messageSize, int* errorCode, int flags) {
    if (bytes) *bytes = 0;
    return Guarded(message, messageSize, errorCode, [&] {
        if (mode != 0 || (server && *server))
            throw kvdl::Failure(KVDL_BAD_ARGUMENT,
                                "only a master copy reached as a path is served");
        std::string remote = Required(remoteZip, "archive name");
        std::string local = Required(localZip, "local archive name");
        struct stat st;
        std::string archive;
        if (::stat(remote.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            archive = kvdl::ReadWholeFile(remote); // a prebuilt archive
        } else {
            // Reached when no regular file has this name, so the name must yield the master's
            // path.
            if (!EndsWithZip(remote))
                throw kvdl::Failure(KVDL_BAD_ARGUMENT, remote + " is not an archive name");
            // Drops the four characters of ".zip": "/m/Lib.so.zip" names the master "/m/Lib.so".
            std::string master = remote.substr(0, remote.size() - 4);
            std::vector<std::pair<std::string, std::string>> files{{master, kvdl::NameOf(master)}};
            // The detached signature travels with its library, so the copy can be checked.
            const std::string sig = master + ".sig";
            if (::stat(sig.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                files.emplace_back(sig, kvdl::NameOf(sig));
            archive = kvdl::PackFiles(files);
        }
        // The archive is complete in memory before the local folder is opened, so an unreadable
        // source leaves the local side untouched.
        kvdl::Fd folder = kvdl::OpenFolder(kvdl::FolderOf(local));
        kvdl::TempFile out(folder.Get(), kvdl::NameOf(local));
        out.Write(archive.data(), archive.size());
        out.Commit(0600);
        // Set only after the commit, so a failed call reports 0 bytes.
        if (bytes) *bytes = static_cast<long long>(archive.size());
    });
}

KVDL_EXPORT int UnZipFilesOrDir(const char* zipFile, const char* destFolder, char* message,
                                size_t messageSize, int* fileCount) {
    if (fileCount) *fileCount = 0;
    // This entry has no error code parameter: the code stays in this local, and the caller sees
    // only the return value and the reason.
    int code = KVDL_OK;
    return Guarded(message, messageSize, &code, [&] {
        // C++ does not fix the order in which arguments are evaluated, so when both are missing
        // the reason may name either one.
        int n = kvdl::UnpackArchive(Required(zipFile, "archive name"),
                                    Required(destFolder, "destination folder"));
        if (fileCount) *fileCount = n;
    });
}
