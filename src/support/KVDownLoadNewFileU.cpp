/*
 * Brings a local file up to date from a zip in a master folder, using entry points of a library
 * loaded at run time. UpdateFromInfo parses a description and passes it to UpdateFile, which
 * checks a registry switch, loads the library and calls Download. Download compares first, then
 * fetches the archive to a temporary file and unpacks it beside the local file. Failures travel as
 * exceptions up to UpdateFile, which turns them into an error text, a log line and false. A
 * switched-off upgrader also returns true, so true does not prove that a file was replaced.
 */
#include "support/KVDownLoadNewFileU.h"

#include <cstring>
#include <functional>

#include "kelm44/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "support/AlertLog.h"

namespace kelm44 {

namespace {

constexpr const char* kLibraryName = "KVDownLoad.dll";
constexpr const char* kLogName = "KVDownLoadNewFileU";
constexpr const char* kUpgraderKey = "Software\\VKPN\\Brelanthos";
constexpr size_t kMessageSize = 256;
// A dialog that nobody answers picks Retry; this keeps such a run from looping forever.
constexpr int kMaxAttempts = 20;

void Log(const std::string& text) {
    WriteAlertLogIn(kv::ExecutableFolder(), kLogName, text, "D");
}

// The text between `open` and the next `close` after it; "" when `close` is missing.
std::string Between(const std::string& s, size_t openAt, size_t openLen, const char* close) {
    // For "<Modify>12</Modify>" openAt is 0 and openLen is 8, so the text runs from 8 up to the
    // closing tag at 10 and gives "12".
    size_t from = openAt + openLen;
    size_t to = s.find(close, from);
    return to == std::string::npos ? std::string() : s.substr(from, to - from);
}

// One value in the tag notation when its tag occurs, else in the quoted notation.
std::string InfoValue(const std::string& info, const std::string& name) {
    const std::string tag = "<" + name + ">";
    // Once the opening tag is found the quoted notation is not tried, even if the closing tag is
    // missing and the result is "".
    if (size_t at = info.find(tag); at != std::string::npos)
        return Between(info, at, tag.size(), ("</" + name + ">").c_str());
    // The spacing must match exactly, as in Modify = '12'.
    const std::string quoted = name + " = '";
    if (size_t at = info.find(quoted); at != std::string::npos)
        return Between(info, at, quoted.size(), "'");
    return {};
}

// Calls `step` until it succeeds; a failure raises "<format with file and reason>",
// after an Abort/Retry dialog when interactive.
void WithRetry(const std::function<bool(std::string&)>& step, const std::string& what,
               const std::string& localFile, bool interactive) {
    for (int attempt = 1;; ++attempt) {
        // Starts empty on each round, so a message never carries the reason of an earlier attempt.
        std::string reason;
        if (step(reason)) return;
        std::string message = what + " new file[" + localFile + "] failed. " + reason;
        // The tests run left to right: without interaction the first failure throws and no dialog
        // appears, and the 20th failure throws without asking again.
        if (!interactive || attempt >= kMaxAttempts ||
            kv::MessageDlg(message, kv::mtError, {kv::mbAbort, kv::mbRetry}) != kv::mrRetry)
            throw kv::Exception(message);
    }
}

// The reason a library entry left in its buffer, even one it did not terminate.
std::string ReasonOf(const char (&buffer)[kMessageSize]) {
    return std::string(buffer, strnlen(buffer, kMessageSize));
}

// Removes the downloaded archive whatever happens.
struct TempZip {
    // The object owns the file at this path, so it must not be copied: each copy would delete the
    // same path again. An empty path means there is nothing to remove.
    std::string Path;
    ~TempZip() {
        if (!Path.empty()) kv::DeleteFile(Path);
    }
};

void Download(TKVDownLoad& dl, const std::string& stamp, const std::string& masterFolder,
              const std::string& localFile, bool interactive) {
    if (!dl.CompareFileToDown)
        throw kv::Exception("function KvDownLoad.CompareFileToDown not found!");
    // Zero means there is nothing to fetch. This comes before the checks on network path and
    // master folder, so a current file passes without either being looked at.
    if (dl.CompareFileToDown(stamp.c_str(), localFile.c_str()) == 0) return;
    if (kv::IsNetworkPath(localFile))
        throw kv::Exception("Net File can't update![" + localFile + "]");

    const std::string name = kv::ExtractFileName(localFile);
    // The folder is normalised and trimmed before the test for an absolute path, and the cleaned
    // form also builds the remote name.
    const std::string folder = kv::Trim(kv::NormalizeDelimiters(masterFolder));
    if (!kv::IsAbsolutePath(folder))
        throw kv::Exception("DownLoad new file[" + localFile + "] failed. No master folder [" +
                            folder + "]");
    // Folder "/pub/bin" and local file "/app/a.dll" give "/pub/bin/a.dll.zip".
    const std::string remoteZip = kv::IncludeTrailingPathDelimiter(folder) + name + ".zip";
    // Declared ahead of both retry loops, so the archive outlives the unpacking and is removed on
    // return as well as on a throw.
    TempZip localZip{kv::CreateTempFileExclusive(kv::GetTempFolder(), name + ".", ".zip")};
    if (localZip.Path.empty())
        throw kv::Exception("DownLoad new file[" + localFile +
                            "] failed. Cannot create a file in " + kv::GetTempFolder());

    WithRetry(
        [&](std::string& reason) {
            // A missing entry is reported like a failed transfer, through the same message and
            // dialog.
            if (!dl.KVDownLoadFileEx) {
                reason = "function KvDownLoad.KVDownLoadFile not found!";
                return false;
            }
            // Zeroed for each attempt, so a call that writes no reason leaves an empty one.
            char buffer[kMessageSize] = {};
            long long bytes = 0;
            int code = 0;
            if (dl.KVDownLoadFileEx(0, dl.Server.c_str(), "VKPN", "60", remoteZip.c_str(),
                                    localZip.Path.c_str(), &bytes, buffer, sizeof buffer, &code, 0))
                return true;
            reason = ReasonOf(buffer);
            return false;
        },
        "DownLoad", localFile, interactive);

    std::string destination = kv::ExtractFilePath(localFile);
    // A bare file name such as "a.dll" has no path part; the archive is then unpacked into the
    // working folder.
    if (destination.empty()) destination = "./";
    // The fallback work folder may not hold the library yet, nor exist.
    kv::ForceDirectories(destination);
    // Read once, before the first unpacking, so every retry is measured against the file as it
    // stood at the start.
    const int64_t oldAge = kv::FileAge(localFile);
    WithRetry(
        [&](std::string& reason) {
            if (!dl.UnZipFilesOrDir) {
                reason = "function KvDownLoad.UnZipFilesOrDir not found!";
                return false;
            }
            char buffer[kMessageSize] = {};
            int files = 0;
            if (!dl.UnZipFilesOrDir(localZip.Path.c_str(), destination.c_str(), buffer,
                                    sizeof buffer, &files)) {
                reason = ReasonOf(buffer);
                return false;
            }
            // An archive without the file would leave the old one in use unnoticed; a
            // replaced file is a new one, stamped now.
            if (kv::FileExists(localFile) && kv::FileAge(localFile) != oldAge) return true;
            reason = "The archive holds no new " + name;
            return false;
        },
        "Unzip", localFile, interactive);
}

} // namespace

TKVDownLoad::TKVDownLoad() {
    Library = kv::LoadLibrary(kLibraryName);
    // A library that does not load raises nothing here. Download tests each entry before calling
    // it, and the error appears there.
    if (!Library) return;
    auto entry = [this](const char* name) { return kv::GetProcAddress(Library, name); };
    // The casts fix the signatures used for the calls. The compiler cannot check them against the
    // library, so the function types must change together with its exports.
    KVDownLoadFileEx = reinterpret_cast<TKVDownLoadFileEx>(entry("KVDownLoadFileEx"));
    UnZipFilesOrDir = reinterpret_cast<TUnZipFilesOrDir>(entry("UnZipFilesOrDir"));
    CompareFileToDown = reinterpret_cast<TCompareFileToDown>(entry("CompareFileToDown"));
    CompareFileToDownEx = entry("CompareFileToDownEx");
    NeedDownLoad = entry("NeedDownLoad");
    UnZipFilesList = entry("UnZipFilesList");
    UnZipFilesXML = entry("UnZipFilesXML");
    GetFileList = entry("GetFileList");
}

TKVDownLoad::~TKVDownLoad() {
    // The entry pointers are dead after this, so the object has to outlive every call made through
    // them.
    if (Library) kv::FreeLibrary(Library);
}

TFileInfo ParseFileInfo(const std::string& Info) {
    TFileInfo r;
    r.ModifyStamp = InfoValue(Info, "Modify");
    std::string path = InfoValue(Info, "Path");
    size_t last = path.find_last_of("/\\");
    // Both kinds of delimiter count, and the last one is kept: "/pub/bin/a.dll" gives "/pub/bin/".
    // A path without any delimiter sets no folder.
    if (last != std::string::npos) r.MasterFolder = path.substr(0, last + 1);
    return r;
}

bool UpgraderSwitchedOn() {
    try {
        kv::TRegistry reg;
        reg.RootKey = kv::HKEY_LOCAL_MACHINE;
        if (!reg.OpenKeyReadOnly(kUpgraderKey)) {
            Log("Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH");
            return false;
        }
        // Only "1", with blanks around it allowed, switches the upgrader on; other text and
        // registry errors count as off.
        return kv::Trim(reg.ReadString("GoAhead")) == "1";
    } catch (const std::exception& e) {
        Log(std::string("Read Upgrader Registry Error: ") + e.what());
        return false;
    }
}

bool UpdateFromInfo(const std::string& Info, const std::string& LocalFileName, bool Interactive,
                    std::string& ErrorText) {
    TFileInfo info = ParseFileInfo(Info);
    return UpdateFile(info.ModifyStamp, info.MasterFolder, LocalFileName, Interactive, ErrorText);
}

bool UpdateFile(const std::string& ModifyStamp, const std::string& MasterFolder,
                const std::string& LocalFileName, bool Interactive, std::string& ErrorText) {
    // Cleared first, so a caller reusing the string sees no old message after a success or when
    // the upgrader is off.
    ErrorText.clear();
    if (!UpgraderSwitchedOn()) return true;
    try {
        // Lives inside the try block, so the library is released before a handler below runs.
        TKVDownLoad dl;
        Download(dl, ModifyStamp, MasterFolder, LocalFileName, Interactive);
        return true;
    } catch (const std::exception& e) {
        ErrorText = e.what();
    } catch (...) {
        ErrorText = "Unknown error while updating [" + LocalFileName + "]";
    }
    // Both handlers arrive here, so a failed update is logged once with the text the caller
    // receives.
    Log(ErrorText);
    return false;
}

} // namespace kelm44
